#include "mcp/mcp_tool_result.h"

namespace tavrin {
namespace {

Json textContent(const std::string& text) { return Json::array({Json{{"type", "text"}, {"text", text}}}); }

}  // namespace

// Taken by value: a listing's structured value is large and moved, not copied.
Json toolSuccessResult(MCPToolResult result) {
    Json json = Json::object();
    json["content"] = textContent(result.text);
    json["structuredContent"] = std::move(result.structuredContent);
    json["isError"] = false;
    return json;
}

Json toolErrorResult(const std::string& text) { return Json{{"content", textContent(text)}, {"isError", true}}; }

}  // namespace tavrin
