/*
 * Parses tavrin deep links in stages. The raw text is checked for length and characters, then the
 * scheme and host are split off. The path is percent-decoded and split into segments, and its
 * single segment is read, according to the host, as a UUID or as a section's raw value.
 */
#include "app/viewmodels/command_palette_link.h"

#include <string>
#include <vector>

#include "core/text.h"

namespace tavrin {
namespace {

constexpr std::size_t kMaximumLength = 2048;
constexpr std::string_view kScheme = "tavrin://";

// Unreserved, reserved and "%": the characters a URL may hold.
bool isUrlCharacter(char c) {
    if (isAsciiAlphanumeric(c)) return true;
    return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // A percent needs two more characters: for "%4" at the end, i + 2 equals the size, so the
        // text is refused before anything is read past its end.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Decoding goes byte by byte, so a multi-byte sequence can be checked only here, once it is
    // complete.
    if (!isValidUtf8(decoded)) return std::nullopt;
    for (char c : decoded) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    }
    return decoded;
}

}  // namespace

std::optional<CommandPaletteLink> CommandPaletteLink::parse(std::string_view url) {
    if (url.size() > kMaximumLength) return std::nullopt;
    for (char c : url) {
        if (!isUrlCharacter(c)) return std::nullopt;
    }
    // Scheme and an authority: "tavrin:open/..." has no host.
    if (!url.starts_with(kScheme)) return std::nullopt;
    const std::string_view rest = url.substr(kScheme.size());
    // A query or fragment, even an empty one, is refused.
    if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    // "@" brings a user (and password), ":" a port; "%" an encoded host.
    if (host.empty() || host.find_first_of("@:%[]") != std::string_view::npos) return std::nullopt;

    const std::optional<std::string> decoded = percentDecoded(path);
    if (!decoded) return std::nullopt;
    std::vector<std::string_view> segments;
    const std::string_view decodedPath = *decoded;
    // The <= bound lets the piece after the last slash be read. Empty pieces from leading, doubled
    // or trailing slashes are skipped, so "//ABC/" yields the single segment "ABC".
    for (std::size_t begin = 0; begin <= decodedPath.size();) {
        std::size_t end = decodedPath.find('/', begin);
        if (end == std::string_view::npos) end = decodedPath.size();
        if (end > begin) segments.push_back(decodedPath.substr(begin, end - begin));
        begin = end + 1;
    }
    if (segments.size() != 1) return std::nullopt;
    const std::string_view segment = segments.front();

    if (host == "open" || host == "edit") {
        const std::optional<Uuid> id = Uuid::parse(segment);
        if (!id) return std::nullopt;
        if (host == "open") return CommandPaletteLink{Open{*id}};
        return CommandPaletteLink{Edit{*id}};
    }
    if (host == "tab") {
        const std::optional<CommandListFilter> section = fromRawValue<CommandListFilter>(segment);
        // A raw value naming the detail section parses but is refused here, so only the other
        // sections reach a Tab link.
        if (!section || *section == CommandListFilter::detail) return std::nullopt;
        return CommandPaletteLink{Tab{*section}};
    }
    return std::nullopt;
}

}  // namespace tavrin
