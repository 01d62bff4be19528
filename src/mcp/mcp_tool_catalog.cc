/*
 * Describes the ten command tools for the "tools/list" reply, and maps each tool to its wire name
 * and back. Small helpers build JSON Schema fragments for arguments. definition assembles one tool
 * entry with a closed input schema and behaviour annotations. toolDefinitions lists the entries in
 * catalog order, and serializedToolsListResult writes that list to text once and returns the same
 * string on every later call.
 */
#include "mcp/mcp_tool_catalog.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavrin {
namespace {

// Shared descriptions, so create_command and edit_command describe the same fields in the same
// words.
const char* const kAliasDescription =
    "Optional display name. Pick a short, easy-to-skim name that conveys project context (e.g. \"acme-api: dev "
    "server\"), since many commands across different projects share the list.";
const char* const kWorkingDirectoryDescription = "Absolute folder path where the command runs.";
const char* const kCommandDescription = "Shell command to run.";

Json textArgument(const char* description) { return Json{{"type", "string"}, {"description", description}}; }

// A type union: the argument may be a string or null, which lets edit_command accept a null alias.
Json textOrNullArgument(const char* description) {
    return Json{{"type", Json::array({"string", "null"})}, {"description", description}};
}

Json booleanArgument(const char* description) { return Json{{"type", "boolean"}, {"description", description}}; }

// "minimum" is always emitted, while "maximum" and "default" appear only when given. For example,
// integerArgument(d, 0) yields {"type":"integer","description":d,"minimum":0} with no upper bound.
Json integerArgument(const char* description, std::uint64_t minimum, std::optional<std::uint64_t> maximum = {},
                     std::optional<std::uint64_t> defaultValue = {}) {
    Json schema{{"type", "integer"}, {"description", description}, {"minimum", minimum}};
    if (maximum) schema["maximum"] = *maximum;
    if (defaultValue) schema["default"] = *defaultValue;
    return schema;
}

Json idArgument() { return textArgument("Command UUID."); }

// Filled in field order as {readOnly, destructive, idempotent} and emitted as readOnlyHint,
// destructiveHint and idempotentHint; definition always sets openWorldHint to false.
struct Hints {
    bool readOnly;
    bool destructive;
    bool idempotent;
};

Json definition(MCPTool tool, const char* title, const char* description, Hints hints,
                std::vector<std::pair<const char*, Json>> properties, std::vector<const char*> required) {
    Json propertyObject = Json::object();
    // Schemas are moved into the object; a property name given twice keeps only its last schema.
    for (auto& [name, schema] : properties) propertyObject[name] = std::move(schema);
    Json requiredArray = Json::array();
    // Required names are not checked against the properties listed above.
    for (const char* name : required) requiredArray.push_back(name);
    // "additionalProperties": false makes the schema reject any argument not listed. The title
    // appears both at top level and in the annotations.
    return Json{
        {"name", toolName(tool)},
        {"title", title},
        {"description", description},
        {"inputSchema",
         Json{{"type", "object"},
              {"properties", std::move(propertyObject)},
              {"required", std::move(requiredArray)},
              {"additionalProperties", false}}},
        {"annotations",
         Json{{"title", title},
              {"readOnlyHint", hints.readOnly},
              {"destructiveHint", hints.destructive},
              {"idempotentHint", hints.idempotent},
              {"openWorldHint", false}}},
    };
}

}  // namespace

std::string_view toolName(MCPTool tool) {
    switch (tool) {
        case MCPTool::listCommands: return "list_commands";
        case MCPTool::createCommand: return "create_command";
        case MCPTool::editCommand: return "edit_command";
        case MCPTool::deleteCommand: return "delete_command";
        case MCPTool::runCommand: return "run_command";
        case MCPTool::stopCommand: return "stop_command";
        case MCPTool::restartCommand: return "restart_command";
        case MCPTool::queryCommandState: return "query_command_state";
        case MCPTool::getCommandLog: return "get_command_log";
        case MCPTool::tailCommandLog: return "tail_command_log";
    }
    // Reached only for a value outside the enumerators; the empty name can never equal a real
    // tool's name in toolNamed.
    return {};
}

// A linear, exact, case-sensitive comparison over kMCPTools; "List_Commands" or an unknown name
// gives nullopt.
std::optional<MCPTool> toolNamed(std::string_view name) {
    for (MCPTool tool : kMCPTools) {
        if (toolName(tool) == name) return tool;
    }
    return std::nullopt;
}

Json toolDefinitions() {
    Json tools = Json::array();
    // Read-only and idempotent, with one optional boolean and no required arguments.
    tools.push_back(definition(
        MCPTool::listCommands, "List commands",
        "List saved one-click commands, their workspace memberships, and the ordered workspace tree.",
        {true, false, true},
        {{"includeRuntime", booleanArgument("Include runtime state and detected endpoints for each command.")}}, {}));
    // Not idempotent: each call makes a new command. alias is optional because only
    // workingDirectory and command are required.
    tools.push_back(definition(
        MCPTool::createCommand, "Create command",
        "Create a one-click shortcut that runs any shell command in a chosen folder.", {false, false, false},
        {{"alias", textArgument(kAliasDescription)},
         {"workingDirectory", textArgument(kWorkingDirectoryDescription)},
         {"command", textArgument(kCommandDescription)}},
        {"workingDirectory", "command"}));
    // Only id is required; each other field is optional, and alias alone also accepts null.
    tools.push_back(definition(
        MCPTool::editCommand, "Edit command",
        "Change the command, folder, or display name of an existing one-click shortcut. Pass an empty or null alias "
        "to remove its display name.",
        {false, true, true},
        {{"id", idArgument()},
         {"alias", textOrNullArgument(kAliasDescription)},
         {"workingDirectory", textArgument(kWorkingDirectoryDescription)},
         {"command", textArgument(kCommandDescription)}},
        {"id"}));
    // Marked destructive but not idempotent, unlike edit and stop.
    tools.push_back(definition(MCPTool::deleteCommand, "Delete command",
                               "Delete a saved one-click command shortcut by UUID.", {false, true, false},
                               {{"id", idArgument()}}, {"id"}));
    tools.push_back(definition(MCPTool::runCommand, "Run command",
                               "Run a saved command in its Tavrin terminal session and project folder.",
                               {false, false, false}, {{"id", idArgument()}}, {"id"}));
    tools.push_back(definition(MCPTool::stopCommand, "Stop command",
                               "Stop a running saved command by sending SIGTERM to its foreground process group.",
                               {false, true, true}, {{"id", idArgument()}}, {"id"}));
    tools.push_back(definition(MCPTool::restartCommand, "Restart command",
                               "Stop a saved command if it is running, then run it again in the same project folder.",
                               {false, true, false}, {{"id", idArgument()}}, {"id"}));
    tools.push_back(definition(
        MCPTool::queryCommandState, "Query command state",
        "Report whether a saved command is running and whether its Tavrin terminal session exists.",
        {true, false, true}, {{"id", idArgument()}}, {"id"}));
    // maximumBytes is bounded 1 to 98304 with default 49152; these bounds live only in the schema
    // text.
    tools.push_back(definition(
        MCPTool::getCommandLog, "Get command log",
        "Read the most recent command log output and Tavrin's detected endpoints for this command run. The response "
        "is capped at maximumBytes and returns a cursor for incremental tail polls.",
        {true, false, true},
        {{"id", idArgument()},
         {"maximumBytes",
          integerArgument("Maximum log bytes to return. Defaults to 49152; capped at 98304.", 1, 98304, 49152)}},
        {"id"}));
    // cursor has minimum 0 but no maximum or default. waitMilliseconds allows 0 to 2000 with
    // default 750, and maximumBytes defaults to 32768 here, not 49152.
    tools.push_back(definition(
        MCPTool::tailCommandLog, "Tail command log once",
        "Poll for log output and Tavrin's detected endpoints for this command run after cursor, then return. This "
        "never streams indefinitely: it returns when output arrives or waitMilliseconds expires (maximum 2000 ms). To "
        "stop tailing, do not make another call.",
        {true, false, true},
        {{"id", idArgument()},
         {"cursor", integerArgument("Byte cursor returned by get_command_log or a previous tail_command_log call. "
                                    "Omit to watch only output written after this call begins.",
                                    0)},
         {"maximumBytes",
          integerArgument("Maximum log bytes to return. Defaults to 32768; capped at 98304.", 1, 98304, 32768)},
         {"waitMilliseconds",
          integerArgument("Bounded wait for new output. Defaults to 750 ms and never exceeds 2000 ms. Use 0 for an "
                          "immediate poll.",
                          0, 2000, 750)}},
        {"id"}));
    return tools;
}

// A function-local static is initialised once, on the first call, and that initialisation is
// thread-safe; every later call returns the same text.
const std::string& serializedToolsListResult() {
    static const std::string text = writeCompactJson(Json{{"tools", toolDefinitions()}});
    return text;
}

}  // namespace tavrin
