#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

#include "core/json_writer.h"
#include "mcp/mcp_command_tools.h"
#include "mcp/mcp_envelopes.h"
#include "mcp/mcp_skill_catalog.h"

namespace tavrin {

// Answers one JSON-RPC line at a time: the message checks, the method table,
// "initialize", the tool catalog, the tool-call frame and the skill methods.
// Holds no protocol state; every method works at any time. Single-threaded:
// `handle` returns only after the line's response (if any) was written.
class MCPRequestHandler {
public:
    // Negotiable versions; the first is the fallback.
    static constexpr std::array<std::string_view, 4> kSupportedProtocolVersions = {"2025-11-25", "2025-06-18",
                                                                                   "2025-03-26", "2024-11-05"};

    // Uses the tools and the catalog as given; an absent catalog means the
    // server runs with the command tools only.
    MCPRequestHandler(std::unique_ptr<MCPCommandTools> tools, std::optional<MCPSkillCatalog> skillCatalog);

    // Loads the skill from the resource folder. On any failure writes the one
    // line "Tavrin MCP skill unavailable: <description>" to `errors` and
    // returns none.
    static std::optional<MCPSkillCatalog> loadSkillCatalog(
        std::ostream& errors, const std::filesystem::path& resourceDirectory);

    // Handles one input line (its bytes; ill-formed UTF-8 becomes U+FFFD) and
    // writes at most one response line through `write`. Notifications get none.
    void handle(std::string_view line, const MCPResponseWriter& write);

    Json initializeResult(const Json& request) const;
    Json toolDefinitions() const;

    // "tools/call": checks the tool name, then runs the tool through
    // MCPCommandTools; writes exactly one response.
    void callTool(const Json& request, const std::optional<Json>& id, const MCPResponseWriter& write);

    Json resourcesListResult() const;
    void writeResource(const Json& request, const std::optional<Json>& id, const MCPResponseWriter& write) const;
    Json skillsListResult() const;
    void writeSkill(const Json& request, const std::optional<Json>& id, const MCPResponseWriter& write) const;

    const std::optional<MCPSkillCatalog>& skillCatalog() const { return skillCatalog_; }
    MCPCommandTools& tools() { return *tools_; }

private:
    void dispatch(const Json& request, const std::optional<Json>& id, const MCPResponseWriter& write);

    std::unique_ptr<MCPCommandTools> tools_;
    std::optional<MCPSkillCatalog> skillCatalog_;
};

}  // namespace tavrin
