// The tool catalog as "tools/list" sends it, the argument readers and the
// server's error texts.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "mcp/mcp_argument_readers.h"
#include "mcp/mcp_process.h"
#include "mcp/mcp_request_handler.h"
#include "mcp/mcp_tool_catalog.h"
#include "mcp/mcp_server_error.h"

namespace tavrin {
namespace {

// The exact tools/list payload: ten tools in this order, each with name, title, description, a
// closed object schema and annotations. The integer bounds and defaults given for maximumBytes,
// cursor and waitMilliseconds match the limits the argument readers are tested against below.
const char* const kExpectedTools = R"([
  {"name": "list_commands", "title": "List commands",
   "description": "List saved one-click commands, their workspace memberships, and the ordered workspace tree.",
   "inputSchema": {"type": "object", "required": [], "additionalProperties": false, "properties": {
     "includeRuntime": {"type": "boolean", "description": "Include runtime state and detected endpoints for each command."}}},
   "annotations": {"title": "List commands", "readOnlyHint": true, "destructiveHint": false, "idempotentHint": true, "openWorldHint": false}},
  {"name": "create_command", "title": "Create command",
   "description": "Create a one-click shortcut that runs any shell command in a chosen folder.",
   "inputSchema": {"type": "object", "required": ["workingDirectory", "command"], "additionalProperties": false, "properties": {
     "alias": {"type": "string", "description": "Optional display name. Pick a short, easy-to-skim name that conveys project context (e.g. \"acme-api: dev server\"), since many commands across different projects share the list."},
     "workingDirectory": {"type": "string", "description": "Absolute folder path where the command runs."},
     "command": {"type": "string", "description": "Shell command to run."}}},
   "annotations": {"title": "Create command", "readOnlyHint": false, "destructiveHint": false, "idempotentHint": false, "openWorldHint": false}},
  {"name": "edit_command", "title": "Edit command",
   "description": "Change the command, folder, or display name of an existing one-click shortcut. Pass an empty or null alias to remove its display name.",
   "inputSchema": {"type": "object", "required": ["id"], "additionalProperties": false, "properties": {
     "id": {"type": "string", "description": "Command UUID."},
     "alias": {"type": ["string", "null"], "description": "Optional display name. Pick a short, easy-to-skim name that conveys project context (e.g. \"acme-api: dev server\"), since many commands across different projects share the list."},
     "workingDirectory": {"type": "string", "description": "Absolute folder path where the command runs."},
     "command": {"type": "string", "description": "Shell command to run."}}},
   "annotations": {"title": "Edit command", "readOnlyHint": false, "destructiveHint": true, "idempotentHint": true, "openWorldHint": false}},
  {"name": "delete_command", "title": "Delete command",
   "description": "Delete a saved one-click command shortcut by UUID.",
   "inputSchema": {"type": "object", "required": ["id"], "additionalProperties": false, "properties": {
     "id": {"type": "string", "description": "Command UUID."}}},
   "annotations": {"title": "Delete command", "readOnlyHint": false, "destructiveHint": true, "idempotentHint": false, "openWorldHint": false}},
  {"name": "run_command", "title": "Run command",
   "description": "Run a saved command in its Tavrin terminal session and project folder.",
   "inputSchema": {"type": "object", "required": ["id"], "additionalProperties": false, "properties": {
     "id": {"type": "string", "description": "Command UUID."}}},
   "annotations": {"title": "Run command", "readOnlyHint": false, "destructiveHint": false, "idempotentHint": false, "openWorldHint": false}},
  {"name": "stop_command", "title": "Stop command",
   "description": "Stop a running saved command by sending SIGTERM to its foreground process group.",
   "inputSchema": {"type": "object", "required": ["id"], "additionalProperties": false, "properties": {
     "id": {"type": "string", "description": "Command UUID."}}},
   "annotations": {"title": "Stop command", "readOnlyHint": false, "destructiveHint": true, "idempotentHint": true, "openWorldHint": false}},
  {"name": "restart_command", "title": "Restart command",
   "description": "Stop a saved command if it is running, then run it again in the same project folder.",
   "inputSchema": {"type": "object", "required": ["id"], "additionalProperties": false, "properties": {
     "id": {"type": "string", "description": "Command UUID."}}},
   "annotations": {"title": "Restart command", "readOnlyHint": false, "destructiveHint": true, "idempotentHint": false, "openWorldHint": false}},
  {"name": "query_command_state", "title": "Query command state",
   "description": "Report whether a saved command is running and whether its Tavrin terminal session exists.",
   "inputSchema": {"type": "object", "required": ["id"], "additionalProperties": false, "properties": {
     "id": {"type": "string", "description": "Command UUID."}}},
   "annotations": {"title": "Query command state", "readOnlyHint": true, "destructiveHint": false, "idempotentHint": true, "openWorldHint": false}},
  {"name": "get_command_log", "title": "Get command log",
   "description": "Read the most recent command log output and Tavrin's detected endpoints for this command run. The response is capped at maximumBytes and returns a cursor for incremental tail polls.",
   "inputSchema": {"type": "object", "required": ["id"], "additionalProperties": false, "properties": {
     "id": {"type": "string", "description": "Command UUID."},
     "maximumBytes": {"type": "integer", "description": "Maximum log bytes to return. Defaults to 49152; capped at 98304.", "minimum": 1, "maximum": 98304, "default": 49152}}},
   "annotations": {"title": "Get command log", "readOnlyHint": true, "destructiveHint": false, "idempotentHint": true, "openWorldHint": false}},
  {"name": "tail_command_log", "title": "Tail command log once",
   "description": "Poll for log output and Tavrin's detected endpoints for this command run after cursor, then return. This never streams indefinitely: it returns when output arrives or waitMilliseconds expires (maximum 2000 ms). To stop tailing, do not make another call.",
   "inputSchema": {"type": "object", "required": ["id"], "additionalProperties": false, "properties": {
     "id": {"type": "string", "description": "Command UUID."},
     "cursor": {"type": "integer", "description": "Byte cursor returned by get_command_log or a previous tail_command_log call. Omit to watch only output written after this call begins.", "minimum": 0},
     "maximumBytes": {"type": "integer", "description": "Maximum log bytes to return. Defaults to 32768; capped at 98304.", "minimum": 1, "maximum": 98304, "default": 32768},
     "waitMilliseconds": {"type": "integer", "description": "Bounded wait for new output. Defaults to 750 ms and never exceeds 2000 ms. Use 0 for an immediate poll.", "minimum": 0, "maximum": 2000, "default": 750}}},
   "annotations": {"title": "Tail command log once", "readOnlyHint": true, "destructiveHint": false, "idempotentHint": true, "openWorldHint": false}}
])";

// Sends a raw request line with a cursor. The full list still comes back in one response, with no
// result member other than tools.
TEST(MCPToolCatalog, ToolsListGivesTheTenToolsExactly) {
    testing::ServerSession server;
    // The numeric id 3 must come back as the number 3 in the envelope.
    std::string line = server.exchange(R"({"jsonrpc":"2.0","id":3,"method":"tools/list","params":{"cursor":"x"}})");
    Json response = Json::parse(line);
    const Json expected = Json::parse(kExpectedTools);
    // Comparing tool by tool first names the failing tool. The whole-response comparison then also
    // checks the envelope.
    ASSERT_EQ(response["result"]["tools"].size(), 10u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(response["result"]["tools"][i], expected[i]) << expected[i]["name"];
    }
    EXPECT_EQ(response, (Json{{"jsonrpc", "2.0"}, {"id", 3}, {"result", Json{{"tools", expected}}}}));
    // Integers in the schemas are written as JSON integers.
    EXPECT_NE(line.find(R"("maximum":98304)"), std::string::npos);
    // Only the raw text shows whether a number was written in integer form, so the line is
    // searched directly.
    EXPECT_EQ(line.find("98304.0"), std::string::npos);
}

// A handler with the command tools and no skill must write, for each request id, the same bytes
// writeResponse produces from successResponse and toolDefinitions. The ids cover a number, null, a
// string with a slash, a negative fraction and an object, so the id must be echoed in exactly the
// form the envelope writer gives it.
TEST(MCPToolCatalog, TheWrittenOnceListIsTheLineTheEnvelopeWouldGive) {
    MCPRequestHandler handler(std::make_unique<MCPCommandTools>(), std::nullopt);
    for (const char* id : {"1", "null", "\"a/b\"", "-2.5", "{\"k\":[1]}"}) {
        std::string written;
        handler.handle(std::string(R"({"jsonrpc":"2.0","method":"tools/list","id":)") + id + "}",
                       [&](std::string_view line) { written += line; });
        std::string expected;
        writeResponse(successResponse(Json::parse(id), Json{{"tools", toolDefinitions()}}),
                      [&](std::string_view line) { expected += line; });
        EXPECT_EQ(written, expected) << id;
    }
}

// Passes only when read throws an MCPServerError of kind invalidArguments whose what() equals
// message. Returning normally is a failure, and any other exception escapes and fails the test.
void expectInvalidArguments(const std::function<void()>& read, const std::string& message) {
    try {
        read();
        ADD_FAILURE() << "expected: " << message;
    } catch (const MCPServerError& error) {
        EXPECT_EQ(error.kind(), MCPServerError::Kind::invalidArguments);
        EXPECT_STREQ(error.what(), message.c_str());
    }
}

// Any non-empty string is returned as is, even a single space. Empty strings, null, other JSON
// types, an absent member, and an arguments value that is not an object all give "<name> is
// required.".
TEST(MCPArgumentReaders, RequiredStringTakesOnlyNonEmptyText) {
    const Json arguments = Json::parse(R"({"blank": " ", "text": "npm run dev", "empty": "", "null": null,
        "number": 4, "flag": true, "list": ["a"], "object": {"a": 1}})");
    EXPECT_EQ(requiredString("blank", arguments), " ");
    EXPECT_EQ(requiredString("text", arguments), "npm run dev");
    for (const char* name : {"empty", "null", "number", "flag", "list", "object", "workingDirectory"}) {
        expectInvalidArguments([&] { requiredString(name, arguments); }, std::string(name) + " is required.");
    }
    expectInvalidArguments([&] { requiredString("text", Json::array()); }, "text is required.");
}

// boundedUInt64 takes the member name, the arguments, a default and an inclusive range. A number
// passes when its value is integral and inside the range, whatever its spelling: 750.0, 1e3 and -0
// all pass. 9007199254740993 is 2^53 + 1, which a double cannot hold, so getting it back exactly
// shows large integers are not read through floating point. The uint64 maximum is accepted at the
// top of the cursor range.
TEST(MCPArgumentReaders, BoundedIntegersAreCheckedNeverClamped) {
    const MCPUInt64Range bytes{1, 98304};
    const MCPUInt64Range wait{0, 2000};
    const MCPUInt64Range cursor{0, std::numeric_limits<std::uint64_t>::max()};
    struct Accepted {
        const char* json;
        MCPUInt64Range range;
        std::uint64_t value;
    };
    for (const Accepted& c : std::vector<Accepted>{
             {"1", bytes, 1}, {"98304", bytes, 98304}, {"0", wait, 0}, {"2000", wait, 2000},
             {"750.0", wait, 750}, {"1e3", wait, 1000}, {"-0", wait, 0}, {"9007199254740993", cursor, 9007199254740993u},
             {"18446744073709551615", cursor, 18446744073709551615u}}) {
        Json arguments{{"n", Json::parse(c.json)}};
        EXPECT_EQ(boundedUInt64("n", arguments, 5, c.range), c.value) << c.json;
    }
    // An absent member gives the default, which is not checked against the range.
    EXPECT_EQ(boundedUInt64("maximumBytes", Json::object(), 49152, bytes), 49152u);
    // Even a default of 0, below the range minimum of 1, comes back unchanged.
    EXPECT_EQ(boundedUInt64("n", Json::object(), 0, bytes), 0u);

    struct Rejected {
        const char* name;
        const char* json;
        MCPUInt64Range range;
        const char* message;
    };
    // Numbers outside the range or with a fractional part get a message naming both bounds.
    // 1.8446744073709552e19 is 2^64 as a double, one above the uint64 maximum, and 1e300 is far
    // beyond it. Non-number types, including numeric strings, booleans, null and an array, get the
    // shorter "must be an integer." text.
    for (const Rejected& c : std::vector<Rejected>{
             {"maximumBytes", "98305", bytes, "maximumBytes must be an integer from 1 to 98304."},
             {"maximumBytes", "0", bytes, "maximumBytes must be an integer from 1 to 98304."},
             {"waitMilliseconds", "2001", wait, "waitMilliseconds must be an integer from 0 to 2000."},
             {"waitMilliseconds", "750.5", wait, "waitMilliseconds must be an integer from 0 to 2000."},
             {"cursor", "-1", cursor, "cursor must be an integer from 0 to 18446744073709551615."},
             {"cursor", "-0.5", cursor, "cursor must be an integer from 0 to 18446744073709551615."},
             {"cursor", "1.8446744073709552e19", cursor, "cursor must be an integer from 0 to 18446744073709551615."},
             {"cursor", "1e300", cursor, "cursor must be an integer from 0 to 18446744073709551615."},
             {"maximumBytes", "\"5\"", bytes, "maximumBytes must be an integer."},
             {"maximumBytes", "true", bytes, "maximumBytes must be an integer."},
             {"maximumBytes", "false", bytes, "maximumBytes must be an integer."},
             {"maximumBytes", "null", bytes, "maximumBytes must be an integer."},
             {"cursor", "\"12\"", cursor, "cursor must be an integer."},
             {"cursor", "[1]", cursor, "cursor must be an integer."},
         }) {
        Json arguments{{c.name, Json::parse(c.json)}};
        // The default of 1 never applies here, since every case sets the member.
        expectInvalidArguments([&] { boundedUInt64(c.name, arguments, 1, c.range); }, c.message);
    }
}

// An absent member reads as false. Only JSON true and false are accepted, so numbers, the string
// "true", null and an empty array are all refused.
TEST(MCPArgumentReaders, BooleansMustBeJsonBooleans) {
    EXPECT_FALSE(optionalBoolean("includeRuntime", Json::object()));
    EXPECT_TRUE(optionalBoolean("includeRuntime", Json{{"includeRuntime", true}}));
    EXPECT_FALSE(optionalBoolean("includeRuntime", Json{{"includeRuntime", false}}));
    for (const char* json : {"1", "0", "\"true\"", "null", "[]"}) {
        Json arguments{{"includeRuntime", Json::parse(json)}};
        expectInvalidArguments([&] { optionalBoolean("includeRuntime", arguments); },
                               "includeRuntime must be a boolean.");
    }
}

// Pins the exact texts agents see. A UUID parsed from lower case is printed in upper case, and the
// working-directory text appends the path after a colon. invalidSkill and invalidArguments pass
// their message through unchanged.
TEST(MCPServerErrors, DescriptionsAreTheAgentsTexts) {
    auto id = Uuid::parse("7d44a1b2-0c3e-4f5a-9b6c-12d3e4f5a6b7");
    ASSERT_TRUE(id);
    EXPECT_STREQ(MCPServerError::commandNotFound(*id).what(),
                 "No command exists with ID 7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7.");
    EXPECT_STREQ(MCPServerError::invalidWorkingDirectory("/tmp/x").what(),
                 "The working directory does not exist: /tmp/x");
    EXPECT_STREQ(MCPServerError::commandRequired().what(), "Command must not be empty.");
    // The same text the skill tests expect after "Tavrin MCP skill unavailable: " on standard
    // error.
    EXPECT_STREQ(MCPServerError::skillUnavailable().what(), "The Tavrin skill is unavailable from this MCP server.");
    EXPECT_STREQ(MCPServerError::invalidSkill("SKILL.md must be UTF-8.").what(), "SKILL.md must be UTF-8.");
    EXPECT_STREQ(MCPServerError::invalidArguments("id is required.").what(), "id is required.");
}

}  // namespace
}  // namespace tavrin
