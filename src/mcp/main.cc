// tavrin-mcp: the stdio MCP server. Takes no arguments; ends with status 0 at
// the end of its input.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "mcp/mcp_stdio_server.h"

namespace {

void discardSignal(int) {}

}  // namespace

int main() {
    // A client that goes away must end the server quietly, not kill it: writes
    // then fail with EPIPE. A handler rather than SIG_IGN, because an ignored
    // signal would stay ignored in every program the server starts.
    struct sigaction action = {};
    action.sa_handler = discardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);

    // Keep descriptors 0 to 2 taken, so that no file the server opens later can
    // become its standard output and receive responses.
    bool outputOpen = fcntl(STDOUT_FILENO, F_GETFD) != -1;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) == -1) {
            int null = open("/dev/null", O_RDWR);
            if (null >= 0 && null != fd) {
                dup2(null, fd);
                close(null);
            }
        }
    }
    if (!outputOpen) return 0;  // nobody can read an answer

    tavrin::MCPStdioServer server;
    server.run();
    return 0;
}
