/*
 * Runs the server over two file descriptors. Reads fill an MCPLineSplitter, each complete line
 * goes to the request handler, and every response is written whole to the output. The loop ends at
 * end of input or on a read error, after answering a final unterminated line, or as soon as a
 * write fails.
 */
#include "mcp/mcp_stdio_server.h"

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "mcp/mcp_line_splitter.h"
#include "mcp/mcp_resource_bundle.h"

namespace tavrin {
namespace {

// False once the descriptor refuses bytes (a closed pipe: EPIPE).
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A short write continues from where it stopped, and EINTR retries the call.
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

MCPStdioServer::MCPStdioServer()
    : handler_(std::make_unique<MCPRequestHandler>(
          std::make_unique<MCPCommandTools>(),
          MCPRequestHandler::loadSkillCatalog(std::cerr, resourceBundleDirectory()))) {}

void MCPStdioServer::run(int input, int output) {
    bool outputOpen = true;
    const MCPResponseWriter write = [&](std::string_view line) {
        // After the first failed write, later responses are dropped and the loop condition ends
        // the server.
        if (outputOpen) outputOpen = writeAll(output, line);
    };
    auto answer = [&](const MCPLineSplitter::Line& line) {
        if (line.tooLong) {
            // The line was never kept, so its id is unknown: a null id answers it.
            writeResponse(errorResponse(std::nullopt, kMCPParseError, "Parse error"), write);
        } else if (!line.text.empty()) {
            handler_->handle(line.text, write);
        }
    };

    MCPLineSplitter lines;
    char chunk[65536];
    while (outputOpen) {
        // Buffered lines are answered before the next read, so a chunk holding several lines gets
        // a response for each one.
        if (auto line = lines.next()) {
            answer(*line);
            continue;
        }
        ssize_t count = ::read(input, chunk, sizeof chunk);
        // An interrupted read is retried; zero bytes or any other error ends the input.
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            if (auto last = lines.finish()) answer(*last);
            return;
        }
        lines.append(std::string_view(chunk, static_cast<std::size_t>(count)));
    }
}

}  // namespace tavrin
