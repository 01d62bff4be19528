/*
 * Parses ps output into per-pid metadata, then walks lsof's field lines. A 'p' line sets the
 * current pid, a 'c' line sets its command, and each 'n' line yields a listener record joined with
 * that metadata. An index map keeps one record per pid and port, in the slot of its first line
 * with the content of its last, before the records are sorted by port and localized name.
 */
#include "app/utilities/system_port_output_parser.h"

#include <algorithm>

#include "app/utilities/localized_standard_comparison.h"
#include "core/decimal_integer.h"
#include "core/standardized_path.h"
#include "core/text.h"
#include "core/tmux_output.h"

namespace tavrin {
namespace {

// Pieces between separators, empty ones dropped; after `maximumSplits` pieces
// the rest is one last piece.
std::vector<std::string_view> splitOmittingEmpty(std::string_view text, char separator, std::size_t maximumSplits) {
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    // Cutting stops once maximumSplits pieces exist: "3-01:02:03" split once at '-' gives "3" and
    // "01:02:03". Leading, doubled and trailing separators yield no empty pieces.
    for (std::size_t i = 0; i < text.size() && pieces.size() < maximumSplits; ++i) {
        if (text[i] != separator) continue;
        if (i > begin) pieces.push_back(text.substr(begin, i - begin));
        begin = i + 1;
    }
    if (text.size() > begin) pieces.push_back(text.substr(begin));
    return pieces;
}

// One record per pid and port; a later name line for the same pair replaces
// the earlier record.
std::uint64_t listenerKey(std::int32_t processID, std::int64_t port) {
    // The pid's 32 bits, taken as unsigned, fill the high half and the port fills the low half;
    // ports are checked to be at most 65535 first, so distinct pairs never collide.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(processID)) << 32) | static_cast<std::uint64_t>(port);
}

}  // namespace

std::optional<double> SystemPortOutputParser::parseElapsedTime(std::string_view text) {
    const std::vector<std::string_view> dayParts = splitOmittingEmpty(text, '-', 1);
    std::int64_t days = 0;
    std::string_view clock;
    // Two pieces mean a day count before the dash, and one means no days; empty text gives no
    // pieces and is malformed.
    if (dayParts.size() == 2) {
        auto parsed = parseDecimalInt64(dayParts[0]);
        if (!parsed) return std::nullopt;
        days = *parsed;
        clock = dayParts[1];
    } else if (dayParts.size() == 1) {
        clock = dayParts[0];
    } else {
        return std::nullopt;
    }

    std::vector<std::int64_t> numbers;
    for (std::string_view piece : splitOmittingEmpty(clock, ':', std::string_view::npos)) {
        // Pieces that are not decimal numbers are dropped, so the count of what remains, two or
        // three, decides the layout.
        if (auto number = parseDecimalInt64(piece)) numbers.push_back(*number);
    }
    std::int64_t hours = 0, minutes = 0, seconds = 0;
    if (numbers.size() == 2) {
        minutes = numbers[0];
        seconds = numbers[1];
    } else if (numbers.size() == 3) {
        hours = numbers[0];
        minutes = numbers[1];
        seconds = numbers[2];
    } else {
        return std::nullopt;
    }

    // Components ps cannot print (beyond the range of seconds) count as malformed.
    std::int64_t total = 0, part = 0;
    // Each component is multiplied by its unit and added with overflow checks: "2-03:04:05" gives
    // 2·86400 + 3·3600 + 4·60 + 5 = 183845 seconds.
    for (auto [value, unit] : {std::pair{days, 86400}, {hours, 3600}, {minutes, 60}, {seconds, 1}}) {
        if (__builtin_mul_overflow(value, std::int64_t{unit}, &part) || __builtin_add_overflow(total, part, &total)) {
            return std::nullopt;
        }
    }
    return static_cast<double>(total);
}

std::unordered_map<std::int32_t, SystemPortOutputParser::ProcessMetadata> SystemPortOutputParser::parseProcessMetadata(
    std::string_view processOutput) {
    std::unordered_map<std::int32_t, ProcessMetadata> metadata;
    forEachListingLine(processOutput, [&](std::string_view line) {
        // The pid, the elapsed time, and the path with any further leading white space.
        const std::vector<std::string_view> pieces = whitespaceSeparated(line, 2);
        // Lines without three pieces are skipped, but a malformed elapsed time still keeps the
        // entry, with no duration.
        if (pieces.size() != 3) return;
        auto processID = parseDecimalInt32(pieces[0]);
        if (!processID) return;
        ProcessMetadata entry{parseElapsedTime(pieces[1]), std::nullopt};
        if (pieces[2] != "-") entry.path = std::string(pieces[2]);
        metadata.insert_or_assign(*processID, std::move(entry));
    });
    return metadata;
}

std::vector<SystemListeningPort> SystemPortOutputParser::parse(std::string_view lsofOutput, std::string_view processOutput) {
    const auto metadata = parseProcessMetadata(processOutput);

    std::unordered_map<std::uint64_t, std::size_t> indexByKey;
    std::vector<SystemListeningPort> records;
    std::optional<std::int32_t> processID;
    std::string_view command;
    forEachListingLine(lsofOutput, [&](std::string_view line) {
        const char tag = line.front();
        const std::string_view value = line.substr(1);
        if (tag == 'p') {
            // A new process clears the command, so a 'c' value never carries over. An empty or
            // unparsable pid makes later 'n' lines be ignored until the next valid 'p'.
            processID = value.empty() ? std::nullopt : parseDecimalInt32(value);
            command = {};
        } else if (tag == 'c') {
            command = value;
        } else if (tag == 'n' && processID) {
            // The port follows the last colon, so "[::1]:8080" splits into "[::1]" and "8080". A
            // non-numeric or out-of-range port drops the line.
            const std::size_t colon = value.rfind(':');
            if (colon == std::string_view::npos) return;
            auto port = parseDecimalInt64(value.substr(colon + 1));
            if (!port || *port < 1 || *port > 65535) return;

            SystemListeningPort record;
            record.processID = *processID;
            record.port = *port;
            record.address = std::string(value.substr(0, colon));
            auto entry = metadata.find(*processID);
            const ProcessMetadata* known = entry == metadata.end() ? nullptr : &entry->second;
            const std::string_view path = known && known->path ? std::string_view(*known->path) : std::string_view();
            // The name prefers lsof's command and falls back to the executable's last path
            // component; the path prefers ps's executable and falls back to the command.
            record.processName = std::string(command.empty() ? lastPathComponent(path) : command);
            record.executablePath = std::string(known && known->path ? path : command);
            if (known) record.runningDuration = known->duration;

            // The first record of a pair claims its slot; a repeat overwrites it in place, keeping
            // the order of first appearance.
            auto [slot, inserted] = indexByKey.try_emplace(listenerKey(*processID, *port), records.size());
            if (inserted) {
                records.push_back(std::move(record));
            } else {
                records[slot->second] = std::move(record);
            }
        }
    });

    std::sort(records.begin(), records.end(), [](const SystemListeningPort& a, const SystemListeningPort& b) {
        if (a.port != b.port) return a.port < b.port;
        // std::sort is not stable, so records with the same port and equivalent names end up in an
        // unspecified order.
        return LocalizedStandardComparison::compare(a.processName, b.processName) < 0;
    });
    return records;
}

}  // namespace tavrin
