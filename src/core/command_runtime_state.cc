/*
 * Converts a runtime state to and from JSON with the keys "status" and "hasTerminalSession". Only
 * the exact strings "idle" and "running" are accepted back.
 */
#include "core/command_runtime_state.h"

#include "core/json_decoding.h"

namespace tavrin {

std::string_view CommandRuntimeState::rawValue(Status status) {
    // Any value other than running maps to "idle".
    return status == Status::running ? "running" : "idle";
}

std::optional<CommandRuntimeState::Status> CommandRuntimeState::statusFromRawValue(std::string_view raw) {
    // The match is exact and case-sensitive, so "Running" gives nullopt.
    if (raw == "idle") return Status::idle;
    if (raw == "running") return Status::running;
    return std::nullopt;
}

Json CommandRuntimeState::toJson() const {
    return {{"status", std::string(rawValue(status))}, {"hasTerminalSession", hasTerminalSession}};
}

CommandRuntimeState CommandRuntimeState::fromJson(const Json& json) {
    requireObject(json, "a runtime state");
    auto status = statusFromRawValue(requireString(json, "status"));
    // A string value that is not a known state is rejected here. A missing or non-string "status"
    // already fails inside requireString.
    if (!status) throw JsonDecodingError("The data couldn\xE2\x80\x99t be read because \xE2\x80\x9Cstatus\xE2\x80\x9D is not a known state.");
    return CommandRuntimeState{*status, requireBool(json, "hasTerminalSession")};
}

}  // namespace tavrin
