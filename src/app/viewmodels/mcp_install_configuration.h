#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tavrin {

// Where the MCP server program lies, and the two texts that connect an AI
// coding agent to it: the MCP client configuration and the agent set-up
// prompt. A plain value; the texts are built afresh on every read.
struct MCPInstallConfiguration {
    std::filesystem::path executableURL;

    // The default location: `tavrin-mcp` beside the running executable.
    MCPInstallConfiguration() : executableURL(defaultExecutableURL()) {}
    explicit MCPInstallConfiguration(std::filesystem::path executable) : executableURL(std::move(executable)) {}

    // "tavrin-mcp" in the folder of the given executable file; the relative
    // "tavrin-mcp" when there is none.
    static std::filesystem::path executableBeside(const std::optional<std::filesystem::path>& executableDirectory);

    // The client configuration: {"mcpServers": {"tavrin": {"command": path}}},
    // two blanks per level, a blank on both sides of each colon, no final line
    // feed, "/" never escaped. Empty when the path cannot be written as JSON
    // (not valid UTF-8).
    std::string installCode() const;

    // The request to the agent that embeds `installCode` in a JSON block.
    std::string setupPrompt() const;

    // Whether an executable file (not a folder) is at `executableURL`.
    bool isExecutablePresent() const;

private:
    // Read again on every call: nothing is cached.
    static std::filesystem::path defaultExecutableURL();
};

// Gives the configuration of the moment to the views that show it.
using MCPInstallConfigurationSource = std::function<MCPInstallConfiguration()>;

// The source of the default configuration when `source` is empty.
MCPInstallConfigurationSource orDefaultConfiguration(MCPInstallConfigurationSource source);

}  // namespace tavrin
