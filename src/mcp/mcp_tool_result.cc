#include "mcp/mcp_tool_result.h"

namespace tavrin {
namespace {

Json textContent(const std::string& text) { return Json::array({Json{{"type", "text"}, {"text", text}}}); }

}  // namespace

Json toolSuccessResult(const MCPToolResult& result) {
    return Json{{"content", textContent(result.text)},
                {"structuredContent", result.structuredContent},
                {"isError", false}};
}

Json toolErrorResult(const std::string& text) { return Json{{"content", textContent(text)}, {"isError", true}}; }

}  // namespace tavrin
