/*
 * Implements the command tools. Each one reads the call's arguments with the argument readers,
 * hands the work to MCPCommandService or its runtime, and turns the outcome into a one-line text
 * plus structured content. call dispatches on the tool. Run, stop and restart share runtimeAction
 * through a member pointer to the runtime operation. The log tail reads from one start cursor,
 * sleeps on the injected clock between reads, and reports whether it timed out.
 */
#include "mcp/mcp_command_tools.h"

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "mcp/mcp_argument_readers.h"
#include "mcp/mcp_structured_results.h"

namespace tavrin {
namespace {

// The accepted maximumBytes for both log tools. The defaults are 49152 for the full log and 32768
// for the tail.
constexpr MCPUInt64Range kLogBytes{1, 98304};
// Any unsigned 64-bit cursor is accepted; it is not compared with the log's size here.
constexpr MCPUInt64Range kCursor{0, std::numeric_limits<std::uint64_t>::max()};
constexpr MCPUInt64Range kWaitMilliseconds{0, 2000};

// A member that is missing or not a string yields nothing, and no error is raised.
std::optional<std::string> optionalText(const Json& arguments, const char* name) {
    auto member = arguments.find(name);
    if (member == arguments.end() || !member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

MCPToolResult commandResult(const std::string& verb, const SavedCommand& command) {
    return {verb + command.displayTitle() + ".", Json{{"command", jsonObject(command)}}};
}

}  // namespace

MCPCommandTools::MCPCommandTools() : MCPCommandTools(MCPCommandService::makeDefault()) {}

MCPCommandTools::MCPCommandTools(MCPCommandService service, std::shared_ptr<RuntimeClock> clock)
    : service_(std::move(service)), clock_(clock ? std::move(clock) : RuntimeClock::monotonic()) {}

MCPToolResult MCPCommandTools::call(MCPTool tool, const Json& arguments) {
    switch (tool) {
        case MCPTool::listCommands: return listCommands(arguments);
        case MCPTool::createCommand: return createCommand(arguments);
        case MCPTool::editCommand: return editCommand(arguments);
        case MCPTool::deleteCommand: return deleteCommand(arguments);
        case MCPTool::runCommand: return runCommand(arguments);
        case MCPTool::stopCommand: return stopCommand(arguments);
        case MCPTool::restartCommand: return restartCommand(arguments);
        case MCPTool::queryCommandState: return queryCommandState(arguments);
        case MCPTool::getCommandLog: return getCommandLog(arguments);
        case MCPTool::tailCommandLog: return tailCommandLog(arguments);
    }
    // Reached only for an MCPTool value outside the listed cases.
    throw std::logic_error("Unknown tool");
}

MCPToolResult MCPCommandTools::listCommands(const Json& arguments) {
    bool includeRuntime = optionalBoolean("includeRuntime", arguments);
    MCPCommandList list{service_.store->load(), service_.workspaceStore.load()};
    Json content = commandListStructuredContent(list, includeRuntime, service_);
    std::size_t count = list.commands.size();
    // For example, 1 command gives "Listed 1 saved command in workspace order." and 3 give "Listed
    // 3 saved commands in workspace order.".
    std::string text = count == 0 ? "No commands saved."
                                  : "Listed " + std::to_string(count) + " saved command" + (count == 1 ? "" : "s") +
                                        " in workspace order.";
    return {std::move(text), std::move(content)};
}

MCPToolResult MCPCommandTools::createCommand(const Json& arguments) {
    // The fields are checked in this order, so a missing workingDirectory is reported before a
    // missing command. A blank "  " command passes here and is rejected by the service after
    // trimming.
    std::string workingDirectory = requiredString("workingDirectory", arguments);
    std::string command = requiredString("command", arguments);
    auto created = service_.create(optionalText(arguments, "alias"), workingDirectory, command);
    return commandResult("Created ", created);
}

MCPToolResult MCPCommandTools::editCommand(const Json& arguments) {
    Uuid id = requiredUUID("id", arguments);
    // Only presence counts here: with a null or numeric alias, optionalText gives nothing and the
    // edit clears the alias.
    bool aliasWasProvided = arguments.contains("alias");
    auto changed = service_.edit(id, aliasWasProvided, optionalText(arguments, "alias"),
                                 optionalText(arguments, "workingDirectory"), optionalText(arguments, "command"));
    return commandResult("Updated ", changed);
}

MCPToolResult MCPCommandTools::deleteCommand(const Json& arguments) {
    Uuid id = requiredUUID("id", arguments);
    return commandResult("Deleted ", service_.remove(id));
}

MCPToolResult MCPCommandTools::runtimeAction(const Json& arguments, const std::string& verb,
                                             CommandRuntimeState (CommandRuntime::*operation)(const SavedCommand&)) {
    SavedCommand command = service_.command(requiredUUID("id", arguments));
    // Calls the chosen member (run, stop or restart) on the shared runtime; the state it returns
    // is what gets reported.
    CommandRuntimeState state = ((*service_.runtime).*operation)(command);
    return {verb + command.displayTitle() + ".", runtimeStructuredContent(command, state)};
}

MCPToolResult MCPCommandTools::runCommand(const Json& arguments) {
    return runtimeAction(arguments, "Started ", &CommandRuntime::run);
}

MCPToolResult MCPCommandTools::stopCommand(const Json& arguments) {
    return runtimeAction(arguments, "Sent SIGTERM to ", &CommandRuntime::stop);
}

MCPToolResult MCPCommandTools::restartCommand(const Json& arguments) {
    return runtimeAction(arguments, "Restarted ", &CommandRuntime::restart);
}

MCPToolResult MCPCommandTools::queryCommandState(const Json& arguments) {
    SavedCommand command = service_.command(requiredUUID("id", arguments));
    CommandRuntimeState state = service_.runtime->state(command);
    // Any status other than running is described as idle.
    bool running = state.status == CommandRuntimeState::Status::running;
    return {command.displayTitle() + " is " + (running ? "running" : "idle") + ".",
            runtimeStructuredContent(command, state)};
}

MCPToolResult MCPCommandTools::getCommandLog(const Json& arguments) {
    Uuid id = requiredUUID("id", arguments);
    std::uint64_t maximumBytes = boundedUInt64("maximumBytes", arguments, 49152, kLogBytes);
    MCPCommandLog log = service_.log(id, maximumBytes);
    return {"Read " + std::to_string(log.log.text.size()) + " log bytes from " + log.command.displayTitle() + ".",
            logStructuredContent(log)};
}

MCPToolResult MCPCommandTools::tailCommandLog(const Json& arguments) {
    Uuid id = requiredUUID("id", arguments);
    std::optional<std::uint64_t> cursor;
    // A cursor is range-checked only when present. When absent, the start is the log's current
    // cursor below.
    if (arguments.contains("cursor")) cursor = boundedUInt64("cursor", arguments, 0, kCursor);
    std::uint64_t maximumBytes = boundedUInt64("maximumBytes", arguments, 32768, kLogBytes);
    std::uint64_t waitMilliseconds = boundedUInt64("waitMilliseconds", arguments, 750, kWaitMilliseconds);

    SavedCommand command = service_.command(id);
    auto logFile = service_.paths.logFile(command);
    // Without a cursor only what is written from now on counts.
    std::uint64_t start = cursor ? *cursor : CommandLogReader::currentCursor(logFile);
    // Rounds up to whole 50 ms intervals. 750 gives 15 polls, so 16 reads with 15 sleeps; 0 gives
    // a single read with no sleep; 1 gives two reads 50 ms apart.
    std::uint64_t polls = (waitMilliseconds + 49) / 50;

    std::optional<CommandLogReader::Snapshot> changed;
    for (std::uint64_t attempt = 0; attempt <= polls; ++attempt) {
        // Every read starts at the same cursor: a burst larger than the cap
        // gives its newest bytes, never an accumulation.
        auto snapshot = CommandLogReader::read(logFile, start, maximumBytes);
        // A returned cursor that differs from start counts as a change.
        if (snapshot.cursor != start) {
            changed = std::move(snapshot);
            break;
        }
        // There is no sleep after the last read, so the wait lasts at most `polls` intervals.
        if (attempt < polls) clock_->sleep(kTailPollInterval);
    }

    MCPCommandLog result{command, service_.runtime->state(command), {}, {}};
    bool timedOut = !changed;
    // On a timeout the log is read once more from start, and the reported log and cursor come from
    // that final read.
    result.log = changed ? std::move(*changed) : CommandLogReader::read(logFile, start, maximumBytes);
    // Endpoints follow the state read just above.
    result.detectedEndpoints = service_.detectedEndpoints(command, result.state);

    Json content = logStructuredContent(result);
    // Added to the shared log content only for the tail.
    content["timedOut"] = timedOut;
    std::string text = timedOut ? "No new log output from " + command.displayTitle() + " before the bounded wait ended."
                                : "Read new log output from " + command.displayTitle() + ".";
    return {std::move(text), std::move(content)};
}

}  // namespace tavrin
