#pragma once

#include <stdexcept>
#include <vector>

#include "core/command_runtime_state.h"
#include "core/json_writer.h"
#include "core/saved_command.h"
#include "core/saved_workspace.h"
#include "mcp/mcp_command_service.h"

namespace tavrin {

// The structured values of the command tools. Each record appears in its own
// JSON form, so a command in a result has exactly the members it has in
// "commands.json".

// What "list_commands" reports on: both lists in stored order.
struct MCPCommandList {
    std::vector<SavedCommand> commands;
    std::vector<SavedWorkspace> workspaces;
};

// A record's JSON form as an object; any other form is refused.
template <class Record>
Json jsonObject(const Record& record) {
    Json json = record.toJson();
    if (!json.is_object()) {
        throw std::invalid_argument("The data couldn\xE2\x80\x99t be written because it isn\xE2\x80\x99t in the correct format.");
    }
    return json;
}

// {"command", "state"}
Json runtimeStructuredContent(const SavedCommand& command, const CommandRuntimeState& state);

// {"command", "state", "log", "detectedEndpoints"}
Json logStructuredContent(const MCPCommandLog& log);

// {"commands": [...], "workspaces": [...]}. Each command carries "workspaceIDs"
// (one entry per listing, workspaces in stored order); with `includeRuntime`
// also "state" and "detectedEndpoints", or "runtimeError" when asking the
// runtime failed for that command alone. Each workspace carries its "order".
Json commandListStructuredContent(const MCPCommandList& list, bool includeRuntime, MCPCommandService& service);

}  // namespace tavrin
