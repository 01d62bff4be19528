#pragma once

#include "core/json_writer.h"
#include "mcp/mcp_tool_catalog.h"
#include "mcp/mcp_tool_result.h"

namespace tavrin {

// The ten command tools behind "tools/call". The request handler has already
// checked the tool name; each tool gets the call's "arguments" (always an
// object, empty when the call gave none or a non-object) and returns its
// success result, or throws: the exception's what() becomes the text of the
// error result, so a tool never produces a JSON-RPC error.
//
// Runs on the server's one thread; a tool may block (the log tail waits) and
// every later request waits for it.
class MCPCommandTools {
public:
    MCPCommandTools() = default;
    MCPCommandTools(const MCPCommandTools&) = delete;
    MCPCommandTools& operator=(const MCPCommandTools&) = delete;
    ~MCPCommandTools() = default;

    MCPToolResult call(MCPTool tool, const Json& arguments);

    MCPToolResult listCommands(const Json& arguments);
    MCPToolResult createCommand(const Json& arguments);
    MCPToolResult editCommand(const Json& arguments);
    MCPToolResult deleteCommand(const Json& arguments);
    MCPToolResult runCommand(const Json& arguments);
    MCPToolResult stopCommand(const Json& arguments);
    MCPToolResult restartCommand(const Json& arguments);
    MCPToolResult queryCommandState(const Json& arguments);
    MCPToolResult getCommandLog(const Json& arguments);
    MCPToolResult tailCommandLog(const Json& arguments);
};

}  // namespace tavrin
