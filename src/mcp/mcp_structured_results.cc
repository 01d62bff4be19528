/*
 * Builds the structured JSON values the command tools return, converting each record through
 * jsonObject so that a record whose JSON form is not an object throws. The list builder first
 * turns workspace membership into a map from command ID to workspace IDs. When runtime data is
 * asked for, it queries the runtime for every command's state in one call, and addRuntime then
 * attaches state and endpoints to each command. A failure becomes a "runtimeError" string on the
 * affected entry instead of failing the whole listing. Each workspace gets its stored position as
 * "order".
 */
#include "mcp/mcp_structured_results.h"

#include <exception>
#include <unordered_map>
#include <variant>

namespace tavrin {
namespace {

// Each endpoint must convert to an object or jsonObject throws invalid_argument; addRuntime
// catches that, logStructuredContent lets it propagate.
Json endpointArray(const std::vector<DetectedEndpoint>& endpoints) {
    Json array = Json::array();
    for (const auto& endpoint : endpoints) array.push_back(jsonObject(endpoint));
    return array;
}

// Adds "state" and "detectedEndpoints", or "runtimeError" for the first failure
// (`state` holds the state or the failure of asking for it).
void addRuntime(Json& entry, const SavedCommand& command, const std::variant<CommandRuntimeState, std::string>& state,
                MCPCommandService& service) {
    // A string alternative means the one bulk state query failed, so the entry gets only the error
    // and no "state".
    if (const auto* error = std::get_if<std::string>(&state)) {
        entry["runtimeError"] = *error;
        return;
    }
    std::vector<DetectedEndpoint> endpoints;
    // "state" is written only after detectedEndpoints and the state's own conversion both succeed,
    // so a throw here leaves runtimeError alone, with no state.
    try {
        endpoints = service.detectedEndpoints(command, std::get<CommandRuntimeState>(state));
        entry["state"] = jsonObject(std::get<CommandRuntimeState>(state));
    } catch (const std::exception& error) {
        entry["runtimeError"] = error.what();
        return;
    }
    // Endpoint conversion is caught separately, so if it throws, "state" stays on the entry next
    // to "runtimeError".
    try {
        entry["detectedEndpoints"] = endpointArray(endpoints);
    } catch (const std::exception& error) {
        entry["runtimeError"] = error.what();
    }
}

}  // namespace

Json runtimeStructuredContent(const SavedCommand& command, const CommandRuntimeState& state) {
    Json content = Json::object();
    content["command"] = jsonObject(command);
    content["state"] = jsonObject(state);
    return content;
}

Json logStructuredContent(const MCPCommandLog& log) {
    Json content = Json::object();
    content["command"] = jsonObject(log.command);
    content["state"] = jsonObject(log.state);
    content["log"] = jsonObject(log.log);
    content["detectedEndpoints"] = endpointArray(log.detectedEndpoints);
    return content;
}

Json commandListStructuredContent(const MCPCommandList& list, bool includeRuntime, MCPCommandService& service) {
    // Each command ID collects the IDs of the workspaces that list it, in workspace stored order;
    // a command listed twice in one workspace gets that workspace's ID twice.
    std::unordered_map<Uuid, Json> membership;
    for (const auto& workspace : list.workspaces) {
        std::string workspaceID = workspace.id.string();
        for (const auto& commandID : workspace.commandIDs) {
            auto [entry, inserted] = membership.try_emplace(commandID, Json::array());
            entry->second.push_back(workspaceID);
        }
    }

    // All states at once: one tmux listing instead of two calls per command.
    std::vector<std::variant<CommandRuntimeState, std::string>> states;
    if (includeRuntime) {
        try {
            // States are matched to commands by position, so states[index] below belongs to
            // list.commands[index].
            for (auto& state : service.runtime->states(list.commands)) states.emplace_back(state);
        } catch (const std::exception& error) {
            // assign discards anything already appended and gives every command the same message,
            // which addRuntime then reports as its runtimeError.
            states.assign(list.commands.size(), std::string(error.what()));
        }
    }

    Json commands = Json::array();
    for (std::size_t index = 0; index < list.commands.size(); ++index) {
        const auto& command = list.commands[index];
        Json entry = jsonObject(command);
        auto member = membership.find(command.id);
        // Commands in no workspace still get "workspaceIDs", as an empty array.
        entry["workspaceIDs"] = member == membership.end() ? Json::array() : member->second;
        if (includeRuntime) addRuntime(entry, command, states[index], service);
        commands.push_back(std::move(entry));
    }

    Json workspaces = Json::array();
    // Positions count from 0 in stored order, so the third workspace gets "order": 2.
    std::int64_t order = 0;
    for (const auto& workspace : list.workspaces) {
        Json entry = jsonObject(workspace);
        entry["order"] = order++;
        workspaces.push_back(std::move(entry));
    }
    return Json{{"commands", std::move(commands)}, {"workspaces", std::move(workspaces)}};
}

}  // namespace tavrin
