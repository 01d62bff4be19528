/*
 * Turns an executable path into the two set-up texts. The default path is worked out from the
 * running executable's folder on every call. installCode passes only the path through
 * nlohmann::json and writes the rest of the JSON by hand. setupPrompt puts whatever installCode
 * returns between a fixed lead-in and tail. orDefaultConfiguration swaps an empty source for one
 * that builds the default configuration.
 */
#include "app/viewmodels/mcp_install_configuration.h"

#include <nlohmann/json.hpp>

#include "core/executable_directory.h"
#include "core/executable_file.h"

namespace tavrin {
namespace {

constexpr std::string_view kExecutableName = "tavrin-mcp";

// The lead-in ends by opening a fenced json block and the tail starts by closing it, so
// installCode's text sits alone inside the fences.
constexpr std::string_view kPromptLeadIn =
    "Connect Tavrin to this MCP client and use its MCP-served agent skill. Add the MCP server using the client's "
    "native configuration format, verify that the server is enabled, and tell me whether the client must restart."
    "\n\nMCP server configuration:\n\n```json\n";

constexpr std::string_view kPromptTail =
    "\n```\n\nAfter the connection is ready, discover the skill with `skills/list`. Load `skill://tavrin/SKILL.md` "
    "through the MCP client's skill-loading path, using `skills/get` to refresh its manifest and `resources/read` to "
    "fetch its files when needed. Keep the skill associated with this Tavrin server so its origin remains visible.";

}  // namespace

std::filesystem::path MCPInstallConfiguration::defaultExecutableURL() {
    return executableBeside(executableDirectory());
}

std::filesystem::path MCPInstallConfiguration::executableBeside(
    const std::optional<std::filesystem::path>& executableDirectory) {
    // With no folder known, the result is the bare relative name.
    if (!executableDirectory) return std::filesystem::path(kExecutableName);
    return *executableDirectory / kExecutableName;
}

std::string MCPInstallConfiguration::installCode() const {
    // The library's pretty printer writes `"key": value`; this text wants a
    // blank on both sides of the colon, so only the path goes through it. Its
    // escaping keeps UTF-8 as is and never writes "\/".
    std::string command;
    try {
        // dump of a JSON string adds the enclosing quotes and escapes quotes and backslashes, so a
        // path holding a quote cannot break the object. It throws on invalid UTF-8.
        command = nlohmann::json(executableURL.string()).dump();
    } catch (const nlohmann::json::exception&) {
        return "";
    }
    return "{\n  \"mcpServers\" : {\n    \"tavrin\" : {\n      \"command\" : " + command + "\n    }\n  }\n}";
}

std::string MCPInstallConfiguration::setupPrompt() const {
    std::string prompt(kPromptLeadIn);
    // When installCode fails it is empty, and the prompt still goes out, with an empty json block.
    prompt += installCode();
    prompt += kPromptTail;
    return prompt;
}

bool MCPInstallConfiguration::isExecutablePresent() const { return isExecutableFile(executableURL); }

MCPInstallConfigurationSource orDefaultConfiguration(MCPInstallConfigurationSource source) {
    if (source) return source;
    // The lambda builds a new configuration on each call, so the default path is worked out again
    // on every read.
    return [] { return MCPInstallConfiguration(); };
}

}  // namespace tavrin
