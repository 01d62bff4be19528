#pragma once

#include <string>

#include "core/json_writer.h"

namespace tavrin {

// What a command tool returns when it succeeds: a sentence for the agent and a
// structured value (an object) for programs.
struct MCPToolResult {
    std::string text;
    Json structuredContent = Json::object();
};

// {"content": [{"type": "text", "text": ...}], "structuredContent": ..., "isError": false}
Json toolSuccessResult(MCPToolResult result);

// {"content": [{"type": "text", "text": text}], "isError": true}
Json toolErrorResult(const std::string& text);

}  // namespace tavrin
