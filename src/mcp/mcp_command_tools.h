#pragma once

#include <memory>

#include "core/json_writer.h"
#include "core/runtime_clock.h"
#include "mcp/mcp_command_service.h"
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
    static constexpr std::chrono::milliseconds kTailPollInterval{50};

    // Over the process's default service.
    MCPCommandTools();
    // Over a given service; `clock` sleeps between the tail's polls (the
    // monotonic clock when absent).
    explicit MCPCommandTools(MCPCommandService service, std::shared_ptr<RuntimeClock> clock = nullptr);
    MCPCommandTools(const MCPCommandTools&) = delete;
    MCPCommandTools& operator=(const MCPCommandTools&) = delete;
    ~MCPCommandTools() = default;

    MCPCommandService& service() { return service_; }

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
    // Polls the log every 50 ms from the cursor (or the log's current end)
    // until it changes or waitMilliseconds runs out; never streams.
    MCPToolResult tailCommandLog(const Json& arguments);

private:
    // Looks the command up, applies one runtime operation, reports the state.
    MCPToolResult runtimeAction(const Json& arguments, const std::string& verb,
                                CommandRuntimeState (CommandRuntime::*operation)(const SavedCommand&));

    MCPCommandService service_;
    std::shared_ptr<RuntimeClock> clock_;
};

}  // namespace tavrin
