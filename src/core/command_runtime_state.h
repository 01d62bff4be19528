#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/json_writer.h"

namespace tavrin {

// Whether a command's tmux session exists and whether a program other than the
// session's shell runs in its foreground.
struct CommandRuntimeState {
    enum class Status { idle, running };

    Status status = Status::idle;
    bool hasTerminalSession = false;

    static std::string_view rawValue(Status status);
    static std::optional<Status> statusFromRawValue(std::string_view raw);

    Json toJson() const;
    static CommandRuntimeState fromJson(const Json& json);  // throws JsonDecodingError

    friend bool operator==(const CommandRuntimeState&, const CommandRuntimeState&) = default;
};

}  // namespace tavrin
