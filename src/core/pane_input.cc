#include "core/pane_input.h"

#include "core/text.h"
#include "core/tmux_calls.h"

namespace tavrin {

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
    if (clearingCurrentInput) sendKey(server, session, "C-u");
    std::string buffer = TmuxCalls::newPasteBufferName();
    server.runChecked(TmuxCalls::setBuffer(buffer, line));
    auto deleteBuffer = [&] {
        try {
            server.run(TmuxCalls::deleteBuffer(buffer));
        } catch (const std::exception&) {
        }
    };
    try {
        auto paste = server.run(TmuxCalls::pasteBuffer(buffer, session));
        if (paste.status != 0) throw TmuxServer::commandFailure(paste);
        sendKey(server, session, "Enter");
    } catch (...) {
        deleteBuffer();
        throw;
    }
    deleteBuffer();  // normally gone already: the paste deletes it
}

}  // namespace tavrin
