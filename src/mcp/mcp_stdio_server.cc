#include "mcp/mcp_stdio_server.h"

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "mcp/mcp_resource_bundle.h"

namespace tavrin {
namespace {

// False once the descriptor refuses bytes (a closed pipe: EPIPE).
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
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
        if (outputOpen) outputOpen = writeAll(output, line);
    };
    auto answer = [&](std::string_view line) {
        if (!line.empty()) handler_->handle(line, write);
    };

    std::string buffer;
    std::size_t lineStart = 0;  // bytes before it were handled already
    char chunk[65536];
    while (outputOpen) {
        std::size_t end = buffer.find('\n', lineStart);
        if (end != std::string::npos) {
            std::string_view line(buffer.data() + lineStart, end - lineStart);
            if (line.ends_with('\r')) line.remove_suffix(1);
            lineStart = end + 1;
            answer(line);
            continue;
        }
        buffer.erase(0, lineStart);
        lineStart = 0;
        ssize_t count = ::read(input, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            answer(buffer);  // a last line without a line feed
            return;
        }
        buffer.append(chunk, static_cast<std::size_t>(count));
    }
}

}  // namespace tavrin
