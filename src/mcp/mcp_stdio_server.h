#pragma once

#include <memory>
#include <string_view>

#include "mcp/mcp_request_handler.h"

namespace tavrin {

// The line loop over standard input and output: one JSON-RPC message per line
// in, one response line out, strictly one line at a time.
class MCPStdioServer {
public:
    // The process's server: the command tools over the default data paths and
    // the skill from the resource folder beside the executable (a failure to
    // load it is the one line on standard error).
    MCPStdioServer();
    explicit MCPStdioServer(std::unique_ptr<MCPRequestHandler> handler) : handler_(std::move(handler)) {}

    // Reads lines from `input` until its end (or a read error) and answers on
    // `output`. Returns early, quietly, once `output` can no longer be written.
    // Lines are cut by MCPLineSplitter; empty lines are skipped, and a line
    // over its cap is answered -32700 "Parse error" without being kept.
    void run(int input = 0, int output = 1);

    MCPRequestHandler& handler() { return *handler_; }

private:
    std::unique_ptr<MCPRequestHandler> handler_;
};

}  // namespace tavrin
