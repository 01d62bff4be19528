#include "core/pane_input.h"

#include <algorithm>

#include "core/text.h"
#include "core/tmux_calls.h"

namespace tavrin {
namespace {

// tmux refuses a command message over 16 KiB, so a longer line travels in
// pieces appended to its buffer; pieces end on a character boundary.
constexpr std::size_t kBufferPieceBytes = 8192;

std::size_t pieceEnd(const std::string& line, std::size_t start) {
    std::size_t end = std::min(line.size(), start + kBufferPieceBytes);
    while (end < line.size() && end > start + 1 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    return end;
}

}  // namespace

void sendKey(const TmuxServer& server, const std::string& session, const std::string& keyName) {
    server.runChecked(TmuxCalls::key(session, keyName));
}

void cancelPaneModeIfNeeded(const TmuxServer& server, const std::string& session) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        auto mode = server.runChecked(TmuxCalls::modeTest(session));
        if (trimmed(mode.output) == "0") return;
        server.runChecked(TmuxCalls::modeCancel(session));
    }
    throw CommandRuntimeError::commandFailed("The terminal could not exit tmux copy mode.");
}

void sendLine(const TmuxServer& server, const std::string& session, const std::string& line, bool clearingCurrentInput) {
    cancelPaneModeIfNeeded(server, session);
    std::string buffer = TmuxCalls::newPasteBufferName();
    auto deleteBuffer = [&] {
        try {
            server.run(TmuxCalls::deleteBuffer(buffer));
        } catch (const std::exception&) {
        }
    };
    // As few calls as the line allows: erase the input and fill the buffer in
    // one, append what did not fit, then paste (which deletes the buffer) and
    // press Enter in one more, or all of it in one call for a short line.
    std::size_t end = pieceEnd(line, 0);
    TmuxCalls::Words fill = TmuxCalls::setBuffer(buffer, line.substr(0, end));
    if (clearingCurrentInput) fill = TmuxCalls::sequence({TmuxCalls::key(session, "C-u"), fill});
    auto pasteAndEnter = TmuxCalls::sequence({TmuxCalls::pasteBuffer(buffer, session), TmuxCalls::key(session, "Enter")});
    try {
        if (end == line.size()) {
            auto result = server.run(TmuxCalls::sequence({fill, pasteAndEnter}));
            if (result.status != 0) throw TmuxServer::commandFailure(result);
            return;
        }
        server.runChecked(fill);
        for (std::size_t start = end; start < line.size(); start = end) {
            end = pieceEnd(line, start);
            server.runChecked(TmuxCalls::appendBuffer(buffer, line.substr(start, end - start)));
        }
        server.runChecked(pasteAndEnter);
    } catch (...) {
        deleteBuffer();
        throw;
    }
}

}  // namespace tavrin
