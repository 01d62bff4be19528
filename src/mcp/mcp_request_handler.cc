/*
 * Turns each input line into at most one JSON-RPC response. `handle` decodes and parses the line,
 * rejects malformed envelopes and drops notifications, then passes requests to `dispatch`, which
 * picks a handler by method name. Every handler writes its reply through the writer it receives.
 * `handle` wraps that writer to record whether anything went out, so an exception escaping
 * dispatch still produces one "Internal error" reply unless an answer was already written. The
 * optional skill catalog decides what "initialize" advertises and what the resource and skill
 * methods can return; without it they give empty lists or report unknown URIs.
 */
#include "mcp/mcp_request_handler.h"

#include <exception>
#include <string>

#include "core/text.h"
#include "mcp/mcp_tool_catalog.h"
#include "mcp/mcp_tool_result.h"

namespace tavrin {
namespace {

// Sent as the "instructions" of the initialize result; initializeResult appends kSkillInstructions
// to it only when a skill catalog is loaded.
const char* const kInstructions =
    "Save shell commands with the folders where they run, then list, create, edit, delete, run, stop, "
    "restart, query, or read logs for those shortcuts. Runs use Tavrin's persistent tmux terminal "
    "session and interactive login shell. Log tailing is bounded: each tail call returns after new "
    "output arrives or its waitMilliseconds limit expires; use the returned cursor for the next poll. "
    "When creating or editing a command, always provide an `alias` that is short, easy to skim, and "
    "conveys project context (e.g. project + intent like \"acme-api: dev server\" or \"billing: migrate "
    "db\"). Tavrin stores many commands across different projects, so a terse generic name like \"run\" "
    "or \"start\" is hard to distinguish later; prefer a name a user can recognize at a glance in a "
    "crowded list.";

// Begins with a space because it is appended directly after kInstructions.
const char* const kSkillInstructions =
    " The Tavrin agent skill is available at skill://tavrin/SKILL.md; discover it with skills/list or "
    "load it with skills/get and resources/read.";

// Deeper documents are refused as parse errors: writing one back (an id is
// echoed) would recurse once per level and could exhaust the stack.
constexpr int kMaximumNestingDepth = 512;

// Scans the raw text before parsing and counts opening brackets and braces that lie outside string
// literals. It returns true as soon as the depth passes the limit; for example, 513 consecutive
// "[" characters do so.
bool nestsTooDeeply(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // A backslash skips the next character, so an escaped quote does not end the string
            // and is not taken as markup.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaximumNestingDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The "uri" of an object "params", when it is text.
const std::string* paramsURI(const Json& request) {
    auto params = request.find("params");
    if (params == request.end() || !params->is_object()) return nullptr;
    auto uri = params->find("uri");
    if (uri == params->end() || !uri->is_string()) return nullptr;
    return &uri->get_ref<const std::string&>();
}

}  // namespace

MCPRequestHandler::MCPRequestHandler(std::unique_ptr<MCPCommandTools> tools,
                                     std::optional<MCPSkillCatalog> skillCatalog)
    : tools_(std::move(tools)), skillCatalog_(std::move(skillCatalog)) {}

std::optional<MCPSkillCatalog> MCPRequestHandler::loadSkillCatalog(std::ostream& errors,
                                                                   const std::filesystem::path& resourceDirectory) {
    // Only std::exception is caught; the failure becomes an absent catalog, so the handler is
    // still built with the command tools alone.
    try {
        return MCPSkillCatalog::load(resourceDirectory);
    } catch (const std::exception& error) {
        errors << "Tavrin MCP skill unavailable: " << error.what() << '\n' << std::flush;
    }
    return std::nullopt;
}

void MCPRequestHandler::handle(std::string_view line, const MCPResponseWriter& write) {
    // Syntax errors and numbers beyond the double range alike give "discarded".
    std::string text = decodeUtf8Lenient(line);
    // The depth check runs first, so an overly nested document is never given to the parser.
    // Parsing with exceptions disabled yields a discarded value on failure instead of throwing.
    Json message = nestsTooDeeply(text) ? Json(Json::value_t::discarded) : Json::parse(text, nullptr, false);
    if (message.is_discarded()) {
        writeResponse(errorResponse(std::nullopt, kMCPParseError, "Parse error"), write);
        return;
    }
    // A batch, meaning a top-level array, is refused as a whole with a null id; its elements are
    // not processed one by one.
    if (message.is_array()) {
        writeResponse(errorResponse(std::nullopt, kMCPInvalidRequest, "Invalid Request"), write);
        return;
    }
    // Any other non-object value, such as a bare number or string, is answered as a parse error.
    if (!message.is_object()) {
        writeResponse(errorResponse(std::nullopt, kMCPParseError, "Parse error"), write);
        return;
    }

    std::optional<Json> id;
    // The id is kept as whatever JSON value it holds, including null, so a present "id": null
    // still counts as a request and is echoed back.
    if (auto member = message.find("id"); member != message.end()) id = *member;

    auto version = message.find("jsonrpc");
    auto method = message.find("method");
    // This runs before the notification check, so a malformed message without an id is still
    // answered, with a null id.
    if (version == message.end() || *version != "2.0" || method == message.end() || !method->is_string()) {
        writeResponse(errorResponse(id, kMCPInvalidRequest, "Invalid Request"), write);
        return;
    }
    if (!id) return;  // a notification: nothing runs, nothing is written

    // Whatever fails unexpectedly below still gets an answer.
    bool answered = false;
    // Forwards to the caller's writer and sets the flag, so the catch below never writes a second
    // response after a handler has already answered.
    MCPResponseWriter tracked = [&](std::string_view bytes) {
        answered = true;
        write(bytes);
    };
    try {
        dispatch(message, id, tracked);
    } catch (...) {
        if (!answered) writeResponse(errorResponse(id, kMCPInternalError, "Internal error"), write);
    }
}

void MCPRequestHandler::dispatch(const Json& request, const std::optional<Json>& id,
                                 const MCPResponseWriter& write) {
    // handle already checked that "method" exists and is a string, so this lookup cannot fail.
    const std::string& method = request.at("method").get_ref<const std::string&>();
    if (method == "initialize") {
        writeResponse(successResponse(id, initializeResult(request)), write);
    } else if (method == "ping") {
        writeResponse(successResponse(id, Json::object()), write);
    } else if (method == "tools/list") {
        // The catalog never changes: its text is written once, not per request.
        writeSuccessResponse(id, serializedToolsListResult(), write);
    } else if (method == "tools/call") {
        callTool(request, id, write);
    } else if (method == "resources/list") {
        writeResponse(successResponse(id, resourcesListResult()), write);
    } else if (method == "resources/read") {
        writeResource(request, id, write);
    } else if (method == "skills/list") {
        writeResponse(successResponse(id, skillsListResult()), write);
    } else if (method == "skills/get") {
        writeSkill(request, id, write);
    } else {
        writeResponse(errorResponse(id, kMCPMethodNotFound, "Method not found"), write);
    }
}

Json MCPRequestHandler::initializeResult(const Json& request) const {
    // Starts from the first supported version and switches only on an exact string match. A
    // request for "2025-06-18" is answered with "2025-06-18"; an unknown or non-string version
    // gets "2025-11-25".
    std::string_view negotiated = kSupportedProtocolVersions.front();
    auto params = request.find("params");
    if (params != request.end() && params->is_object()) {
        auto requested = params->find("protocolVersion");
        if (requested != params->end() && requested->is_string()) {
            for (std::string_view version : kSupportedProtocolVersions) {
                if (requested->get_ref<const std::string&>() == version) negotiated = version;
            }
        }
    }

    Json capabilities{{"tools", Json{{"listChanged", false}}}};
    std::string instructions = kInstructions;
    // The resources capability, the skills extension and the extra instructions appear only with a
    // loaded catalog, which matches what resources/list and skills/list can return.
    if (skillCatalog_) {
        capabilities["resources"] = Json::object();
        capabilities["extensions"] = Json{{"io.modelcontextprotocol/skills", Json::object()}};
        instructions += kSkillInstructions;
    }
    return Json{{"protocolVersion", negotiated},
                {"capabilities", std::move(capabilities)},
                {"serverInfo", Json{{"name", "tavrin"}, {"title", "Tavrin"}, {"version", "1.0.0"}}},
                {"instructions", std::move(instructions)}};
}

// Qualified with the namespace so that the free function is called rather than this member.
Json MCPRequestHandler::toolDefinitions() const { return tavrin::toolDefinitions(); }

void MCPRequestHandler::callTool(const Json& request, const std::optional<Json>& id, const MCPResponseWriter& write) {
    auto params = request.find("params");
    const Json* name = nullptr;
    if (params != request.end() && params->is_object()) {
        auto member = params->find("name");
        if (member != params->end() && member->is_string()) name = &*member;
    }
    if (!name) {
        writeResponse(errorResponse(id, kMCPInvalidParams, "Tool name is required"), write);
        return;
    }
    const std::string& toolText = name->get_ref<const std::string&>();

    // A shared empty object is used when "arguments" is missing or not an object, so a tool always
    // receives an object.
    static const Json kNoArguments = Json::object();
    const Json* arguments = &kNoArguments;
    if (auto member = params->find("arguments"); member != params->end() && member->is_object()) arguments = &*member;

    // An unknown tool is a protocol error (invalid params), not a tool error result.
    auto tool = toolNamed(toolText);
    if (!tool) {
        writeResponse(errorResponse(id, kMCPInvalidParams, "Unknown tool: " + toolText), write);
        return;
    }

    // Exceptions raised by the tool become an error result inside a successful response, so the
    // agent reads their message. Only exceptions not derived from std::exception reach handle's
    // "Internal error".
    Json result;
    try {
        result = toolSuccessResult(tools_->call(*tool, *arguments));
    } catch (const std::exception& error) {
        result = toolErrorResult(error.what());
    }
    writeResponse(successResponse(id, std::move(result)), write);
}

Json MCPRequestHandler::resourcesListResult() const {
    // Without a catalog the list is an empty array.
    return Json{{"resources", skillCatalog_ ? skillCatalog_->resourceMetadata() : Json::array()}};
}

void MCPRequestHandler::writeResource(const Json& request, const std::optional<Json>& id,
                                      const MCPResponseWriter& write) const {
    const std::string* uri = paramsURI(request);
    if (!uri) {
        writeResponse(errorResponse(id, kMCPInvalidParams, "Resource URI is required"), write);
        return;
    }
    std::optional<Json> content;
    // Without a catalog every URI counts as unknown.
    if (skillCatalog_) content = skillCatalog_->resourceContent(*uri);
    if (!content) {
        writeResponse(errorResponse(id, kMCPInvalidParams, "Unknown resource URI: " + *uri), write);
        return;
    }
    // "contents" is a one-element array holding the single requested file.
    writeResponse(successResponse(id, Json{{"contents", Json::array({std::move(*content)})}}), write);
}

Json MCPRequestHandler::skillsListResult() const {
    Json skills = Json::array();
    // Holds at most one entry; entry() hashes every skill file on each call.
    if (skillCatalog_) skills.push_back(skillCatalog_->entry());
    return Json{{"resultType", "complete"}, {"skills", std::move(skills)}};
}

void MCPRequestHandler::writeSkill(const Json& request, const std::optional<Json>& id,
                                   const MCPResponseWriter& write) const {
    const std::string* uri = paramsURI(request);
    if (!uri) {
        writeResponse(errorResponse(id, kMCPInvalidParams, "Skill URI is required"), write);
        return;
    }
    // Only the exact entry URI names the skill; the skill's other files are reached through
    // resources/read.
    if (!skillCatalog_ || *uri != kSkillEntryURI) {
        writeResponse(errorResponse(id, kMCPInvalidParams, "Unknown skill URI: " + *uri), write);
        return;
    }
    writeResponse(successResponse(id, Json{{"resultType", "complete"}, {"skill", skillCatalog_->entry()}}), write);
}

}  // namespace tavrin
