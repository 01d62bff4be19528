/*
 * Builds each MCPServerError kind with its fixed message or with a message around the given
 * detail; the constructor is private, so these factories are the only way to create one.
 */
#include "mcp/mcp_server_error.h"

namespace tavrin {

MCPServerError MCPServerError::invalidArguments(const std::string& message) {
    return {Kind::invalidArguments, message};
}

MCPServerError MCPServerError::commandNotFound(const Uuid& id) {
    // For example, "No command exists with ID <id>.", using the Uuid's string form.
    return {Kind::commandNotFound, "No command exists with ID " + id.string() + "."};
}

MCPServerError MCPServerError::invalidWorkingDirectory(const std::string& path) {
    return {Kind::invalidWorkingDirectory, "The working directory does not exist: " + path};
}

MCPServerError MCPServerError::invalidSkill(const std::string& message) { return {Kind::invalidSkill, message}; }

MCPServerError MCPServerError::commandRequired() { return {Kind::commandRequired, "Command must not be empty."}; }

MCPServerError MCPServerError::skillUnavailable() {
    return {Kind::skillUnavailable, "The Tavrin skill is unavailable from this MCP server."};
}

}  // namespace tavrin
