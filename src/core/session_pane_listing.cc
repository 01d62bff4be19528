/*
 * Reads every pane of the tmux server in one call and answers, per session, what has-session plus
 * the foreground test would answer. read runs the listing and passes successful output to parse,
 * which files each well-formed line under its session name, keeps only active-window panes, and
 * sets aside lines it cannot read. state declines any session those lines might mention, resolves
 * the name the way a -t target does, then probes that session's panes.
 */
#include "core/session_pane_listing.h"

#include "core/tmux_calls.h"
#include "core/tmux_output.h"

namespace tavrin {
namespace {

// These texts in tmux's error output mean no server is listening, so the listing stands for an
// empty server rather than a failure.
bool isServerNotRunning(const CommandRuntimeProcessResult& result) {
    return result.error.find("no server running on ") != std::string::npos ||
           result.error.find("error connecting to ") != std::string::npos;
}

}  // namespace

std::optional<SessionPaneListing> SessionPaneListing::read(const TmuxServer& server) {
    CommandRuntimeProcessResult listing;
    try {
        listing = server.run(TmuxCalls::listAllPanesWithWindow());
    } catch (const CommandRuntimeError& error) {
        // A missing tmux executable propagates to the caller; any other failure to run the listing
        // leaves it absent.
        if (error.kind() == CommandRuntimeError::Kind::executableMissing) throw;
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (listing.status == 0) return parse(listing.output);
    // No server means no sessions, so an empty listing gives every session the default state.
    if (isServerNotRunning(listing)) return SessionPaneListing{};
    return std::nullopt;
}

SessionPaneListing SessionPaneListing::parse(std::string_view output) {
    SessionPaneListing listing;
    for (const auto& line : listingLines(output)) {
        // The name goes last, so whatever it holds stays in its own field.
        auto fields = tabFields(line, 5);
        // A line needs five fields, a nonempty name and an active-window flag of exactly "0" or
        // "1". Anything else is kept unread, so state can decline sessions it might belong to.
        if (fields.size() != 5 || fields[4].empty() || (fields[3] != "0" && fields[3] != "1")) {
            listing.unreadLines_.push_back(line);
            continue;
        }
        // The entry is made even for a "0" line, so a session whose panes all sit in other windows
        // is still found, with no panes.
        auto& panes = listing.activeWindowPanes_[std::string(fields[4])];
        if (fields[3] == "1") {
            panes.push_back(std::string(fields[0]) + "\t" + std::string(fields[1]) + "\t" + std::string(fields[2]));
        }
    }
    return listing;
}

const std::vector<std::string>* SessionPaneListing::panesOfTarget(const std::string& session) const {
    if (auto exact = activeWindowPanes_.find(session); exact != activeWindowPanes_.end()) return &exact->second;
    const std::vector<std::string>* found = nullptr;
    // Names that sort at or after the target and start with it lie together in the map, so the
    // scan stops at the first name without the prefix. A second match is ambiguous: "web" with
    // "web1" and "web2" gives nullptr.
    for (auto it = activeWindowPanes_.lower_bound(session); it != activeWindowPanes_.end(); ++it) {
        if (!it->first.starts_with(session)) break;
        if (found) return nullptr;
        found = &it->second;
    }
    return found;
}

std::optional<CommandRuntimeState> SessionPaneListing::state(const std::string& session, const TmuxServer& server,
                                                             ForegroundGroupProbe probe) const {
    for (const auto& line : unreadLines_) {
        // This is a plain substring test: an unread line holding the name anywhere may belong to
        // this session, so only tmux itself can answer.
        if (line.find(session) != std::string::npos) return std::nullopt;
    }
    // A target with tmux's own syntax in it means more than a session name.
    if (session.empty() || session.find_first_of(":.$%@*?[=") != std::string::npos) return std::nullopt;
    const auto* panes = panesOfTarget(session);
    // A name that is not found, or is ambiguous, gets the default-constructed state.
    if (!panes) return CommandRuntimeState{};
    auto status = anyLivePaneHasForegroundProcess(*panes, server, probe) ? CommandRuntimeState::Status::running
                                                                          : CommandRuntimeState::Status::idle;
    return CommandRuntimeState{status, true};
}

}  // namespace tavrin
