#include "mcp/mcp_structured_results.h"

#include <exception>
#include <unordered_map>

namespace tavrin {
namespace {

Json endpointArray(const std::vector<DetectedEndpoint>& endpoints) {
    Json array = Json::array();
    for (const auto& endpoint : endpoints) array.push_back(jsonObject(endpoint));
    return array;
}

// Adds "state" and "detectedEndpoints", or "runtimeError" for the first failure.
void addRuntime(Json& entry, const SavedCommand& command, MCPCommandService& service) {
    CommandRuntimeState state;
    std::vector<DetectedEndpoint> endpoints;
    try {
        state = service.runtime->state(command);
        endpoints = service.detectedEndpoints(command, state);
        entry["state"] = jsonObject(state);
    } catch (const std::exception& error) {
        entry["runtimeError"] = error.what();
        return;
    }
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
    std::unordered_map<Uuid, Json> membership;
    for (const auto& workspace : list.workspaces) {
        std::string workspaceID = workspace.id.string();
        for (const auto& commandID : workspace.commandIDs) {
            auto [entry, inserted] = membership.try_emplace(commandID, Json::array());
            entry->second.push_back(workspaceID);
        }
    }

    Json commands = Json::array();
    for (const auto& command : list.commands) {
        Json entry = jsonObject(command);
        auto member = membership.find(command.id);
        entry["workspaceIDs"] = member == membership.end() ? Json::array() : member->second;
        if (includeRuntime) addRuntime(entry, command, service);
        commands.push_back(std::move(entry));
    }

    Json workspaces = Json::array();
    std::int64_t order = 0;
    for (const auto& workspace : list.workspaces) {
        Json entry = jsonObject(workspace);
        entry["order"] = order++;
        workspaces.push_back(std::move(entry));
    }
    return Json{{"commands", std::move(commands)}, {"workspaces", std::move(workspaces)}};
}

}  // namespace tavrin
