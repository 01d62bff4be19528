// The JSON-RPC frame of the built server, driven over pipes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "mcp/mcp_process.h"

namespace tavrin::testing {
namespace {

// The exact instructions text of the initialize result, compared byte for byte, so any change to
// the server's wording must be mirrored here.
const std::string kInstructions =
    "Save shell commands with the folders where they run, then list, create, edit, delete, run, stop, restart, "
    "query, or read logs for those shortcuts. Runs use Tavrin's persistent tmux terminal session and interactive "
    "login shell. Log tailing is bounded: each tail call returns after new output arrives or its waitMilliseconds "
    "limit expires; use the returned cursor for the next poll. When creating or editing a command, always provide "
    "an `alias` that is short, easy to skim, and conveys project context (e.g. project + intent like \"acme-api: "
    "dev server\" or \"billing: migrate db\"). Tavrin stores many commands across different projects, so a terse "
    "generic name like \"run\" or \"start\" is hard to distinguish later; prefer a name a user can recognize at a "
    "glance in a crowded list.";
// Appended to kInstructions in the same field; it names the skill's URI and the methods that reach
// it.
const std::string kSkillSentence =
    " The Tavrin agent skill is available at skill://tavrin/SKILL.md; discover it with skills/list or load it with "
    "skills/get and resources/read.";

// True only for a normal exit with status zero; a timeout (no status) or death by a signal gives
// false.
bool exitedWithZero(const std::optional<int>& status) { return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0; }

TEST(MCPProtocol, InitializeNegotiatesTheVersionAndAnnouncesTheSkill) {
    ServerSession server;
    struct Case {
        Json params;
        const char* negotiated;
    };
    // A listed supported version is echoed back. An unknown version, one with a trailing blank, a
    // number, absent params or params given as an array all fall back to the server's default
    // version.
    const std::vector<Case> cases = {
        {{{"protocolVersion", "2025-06-18"}}, "2025-06-18"},
        {{{"protocolVersion", "2025-03-26"}}, "2025-03-26"},
        {{{"protocolVersion", "2024-11-05"}}, "2024-11-05"},
        {{{"protocolVersion", "2025-11-25"}}, "2025-11-25"},
        {{{"protocolVersion", "1999-01-01"}}, "2025-11-25"},
        {{{"protocolVersion", "2025-06-18 "}}, "2025-11-25"},
        {{{"protocolVersion", 20250618}}, "2025-11-25"},
        {nullptr, "2025-11-25"},
        {Json::array({"2025-06-18"}), "2025-11-25"},
    };
    for (const auto& c : cases) {
        Json response = server.request("initialize", c.params, 7);
        EXPECT_EQ(response["result"]["protocolVersion"], c.negotiated) << c.params.dump();
    }

    // A string id, checked to be echoed in the full result.
    Json response = server.request("initialize", Json{{"protocolVersion", "2025-06-18"}}, "init");
    const Json expected = Json::parse(R"({
        "jsonrpc": "2.0", "id": "init",
        "result": {
            "protocolVersion": "2025-06-18",
            "capabilities": {"tools": {"listChanged": false}, "resources": {},
                             "extensions": {"io.modelcontextprotocol/skills": {}}},
            "serverInfo": {"name": "tavrin", "title": "Tavrin", "version": "1.0.0"}
        }})");
    Json withoutInstructions = response;
    // The instructions are checked separately below, so the rest of the result can be compared as
    // one object.
    withoutInstructions["result"].erase("instructions");
    EXPECT_EQ(withoutInstructions, expected);
    EXPECT_EQ(response["result"]["instructions"], kInstructions + kSkillSentence);

    // No state: initialize may be repeated and need not come first.
    EXPECT_EQ(server.request("initialize", nullptr, 8)["result"]["protocolVersion"], "2025-11-25");
}

TEST(MCPProtocol, PingEchoesEveryKindOfIdExactly) {
    ServerSession server;
    // Replies list keys in sorted order whatever the request order, and echo the id with its JSON
    // type kept. Params and extra members are ignored, and a solidus in a string comes back
    // escaped.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"jsonrpc":"2.0","id":null,"method":"ping"})", R"({"id":null,"jsonrpc":"2.0","result":{}})"},
        {R"({"jsonrpc":"2.0","id":"abc","method":"ping"})", R"({"id":"abc","jsonrpc":"2.0","result":{}})"},
        {R"({"jsonrpc":"2.0","id":42,"method":"ping"})", R"({"id":42,"jsonrpc":"2.0","result":{}})"},
        {R"({"jsonrpc":"2.0","id":-3,"method":"ping","params":{"ignored":[1,2]}})",
         R"({"id":-3,"jsonrpc":"2.0","result":{}})"},
        {R"({"jsonrpc":"2.0","id":1.5,"method":"ping"})", R"({"id":1.5,"jsonrpc":"2.0","result":{}})"},
        {R"({"jsonrpc":"2.0","id":"a/b","method":"ping"})", R"({"id":"a\/b","jsonrpc":"2.0","result":{}})"},
        {R"({"jsonrpc":"2.0","id":{"k":[true]},"method":"ping"})", R"({"id":{"k":[true]},"jsonrpc":"2.0","result":{}})"},
        {R"({"method":"ping","extra":1,"id":"x","jsonrpc":"2.0"})", R"({"id":"x","jsonrpc":"2.0","result":{}})"},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(server.exchange(line), expected) << line;
}

TEST(MCPProtocol, ProtocolErrorsCarryTheirCodeAndId) {
    ServerSession server;
    const std::string parseError = R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})";
    auto invalid = [](const std::string& id) {
        return R"({"error":{"code":-32600,"message":"Invalid Request"},"id":)" + id + R"(,"jsonrpc":"2.0"})";
    };
    auto notFound = [](const std::string& id) {
        return R"({"error":{"code":-32601,"message":"Method not found"},"id":)" + id + R"(,"jsonrpc":"2.0"})";
    };
    // Text that is not exactly one JSON value (blank, truncated, trailing garbage, a number beyond
    // double range, a stray byte after the brace) or is a non-object scalar is a parse error with
    // a null id. Arrays, a jsonrpc other than the string "2.0", or a missing or non-string method
    // are invalid requests that echo any id. A valid request naming no known method, matched
    // case-sensitively, is method not found, even a notification method sent with an id.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  ", parseError},
        {"42", parseError},
        {R"("ping")", parseError},
        {"true", parseError},
        {"null", parseError},
        {"{", parseError},
        {R"({"jsonrpc":"2.0","id":1,"method":"ping"} x)", parseError},
        {R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"big":1e400}})", parseError},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\x80", parseError},
        {"[]", invalid("null")},
        {R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])", invalid("null")},
        {R"({"id":7,"method":"ping"})", invalid("7")},
        {R"({"jsonrpc":"1.0","id":7,"method":"ping"})", invalid("7")},
        {R"({"jsonrpc":2.0,"id":"s","method":"ping"})", invalid(R"("s")")},
        {R"({"jsonrpc":2,"id":null,"method":"ping"})", invalid("null")},
        {R"({"jsonrpc":2,"method":"ping"})", invalid("null")},
        {R"({"jsonrpc":"2.0","id":8})", invalid("8")},
        {R"({"jsonrpc":"2.0","id":8,"method":5})", invalid("8")},
        {R"({"jsonrpc":"2.0","method":["ping"]})", invalid("null")},
        {R"({"jsonrpc":"2.0","id":9,"method":"notifications/initialized"})", notFound("9")},
        {R"({"jsonrpc":"2.0","id":9,"method":"Ping"})", notFound("9")},
        {R"({"jsonrpc":"2.0","id":"q","method":"prompts/list"})", notFound(R"("q")")},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(server.exchange(line), expected) << line;
}

TEST(MCPProtocol, DeeplyNestedDocumentsAreParseErrorsNotCrashes) {
    ServerSession server;
    // Opens and closes `depth` arrays; for example, nested(2) is "[[]]".
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // 511 levels inside the request object: still echoed.
    std::string id = nested(511);
    // The echo must reproduce the deep id byte for byte.
    EXPECT_EQ(server.exchange(R"({"jsonrpc":"2.0","method":"ping","id":)" + id + "}"),
              R"({"id":)" + id + R"(,"jsonrpc":"2.0","result":{}})");
    const std::string parseError = R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})";
    // At 200000 levels the id is a parse error and the server keeps running, as the next exchange
    // shows; depth inside params is refused the same way.
    EXPECT_EQ(server.exchange(R"({"jsonrpc":"2.0","method":"ping","id":)" + nested(200000) + "}"), parseError);
    EXPECT_EQ(server.exchange(R"({"jsonrpc":"2.0","method":"ping","id":1,"params":{"a":)" + nested(200000) + "}}"),
              parseError);
    // Brackets inside texts do not count.
    EXPECT_EQ(server.exchange(R"({"jsonrpc":"2.0","method":"ping","id":")" + std::string(2000, '[') + R"(\"{"})"),
              R"({"id":")" + std::string(2000, '[') + R"(\"{","jsonrpc":"2.0","result":{}})");
}

TEST(MCPProtocol, NotificationsAndEmptyLinesGetNoAnswer) {
    ServerSession server;
    // Blank lines with or without CR, and messages without an id, get no reply even when they
    // would be errors; only the ping with id 99 is answered.
    server.process().write(
        "\n"
        "\r\n"
        R"({"jsonrpc":"2.0","method":"notifications/initialized"})" "\n"
        R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"list_commands"}})" "\n"
        R"({"jsonrpc":"2.0","method":"no/such/method"})" "\n"
        R"({"jsonrpc":"2.0","method":"ping"})" "\n"
        R"({"jsonrpc":"2.0","id":99,"method":"ping"})" "\n");
    EXPECT_EQ(server.process().readLine(), R"({"id":99,"jsonrpc":"2.0","result":{}})");
    // Closing input and waiting for the exit shows nothing else was written before the server
    // ended.
    server.process().closeInput();
    EXPECT_TRUE(exitedWithZero(server.process().waitForExit()));
    EXPECT_EQ(server.process().pendingOutput(), "");
}

TEST(MCPProtocol, IllFormedUtf8InsideTextRunsWithReplacementCharacters) {
    ServerSession server;
    // The lone byte 0x80 inside a string comes back as the three bytes of the replacement
    // character.
    EXPECT_EQ(server.exchange("{\"jsonrpc\":\"2.0\",\"id\":\"a\x80z\",\"method\":\"ping\"}"),
              "{\"id\":\"a\xEF\xBF\xBDz\",\"jsonrpc\":\"2.0\",\"result\":{}}");
    // A cut multi-byte sequence is one replacement character, and the call goes on.
    Json response = Json::parse(
        server.exchange("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"x\xE2\x82\"}}"));
    // The repaired name still reaches the tool lookup, which answers with an unknown tool error.
    EXPECT_EQ(response["error"]["message"], "Unknown tool: x\xEF\xBF\xBD");
}

TEST(MCPProtocol, BurstsAreAnsweredInOrderOneLineEach) {
    ServerSession server;
    std::string burst;
    // Ids 0 to 199 cycle through tools/list, resources/list and ping, sent in one write, so
    // requests arrive back to back before any reply is read.
    for (int i = 0; i < 200; ++i) {
        burst += R"({"jsonrpc":"2.0","id":)" + std::to_string(i) + R"(,"method":")" +
                 (i % 3 == 0 ? "tools/list" : i % 3 == 1 ? "resources/list" : "ping") + "\"}\n";
    }
    server.process().write(burst);
    for (int i = 0; i < 200; ++i) {
        // Replies must come in sending order, one line each; a missing line fails with its index.
        auto line = server.process().readLine();
        ASSERT_TRUE(line) << i;
        Json response = Json::parse(*line);
        EXPECT_EQ(response["id"], i);
        EXPECT_TRUE(response.contains("result"));
        // Solidus is always escaped; nothing but the line feed ends the line.
        for (std::size_t at = line->find('/'); at != std::string::npos; at = line->find('/', at + 1)) {
            // Position 0 would leave no byte before the solidus to check.
            ASSERT_GT(at, 0u);
            EXPECT_EQ((*line)[at - 1], '\\') << *line;
        }
        EXPECT_EQ(line->find('\r'), std::string::npos);
    }
}

TEST(MCPProtocol, ALastLineWithoutLineFeedIsAnsweredThenTheServerExits) {
    ServerSession server;
    // The first line ends in CR LF and the second has no line feed; closing input makes the second
    // the final line.
    server.process().write(R"({"jsonrpc":"2.0","id":1,"method":"ping"})" "\r\n"
                           R"({"jsonrpc":"2.0","id":2,"method":"ping"})");
    server.process().closeInput();
    auto status = server.process().waitForExit();
    EXPECT_TRUE(exitedWithZero(status));
    // Both replies end in a line feed, including the reply to the unterminated line.
    EXPECT_EQ(server.process().pendingOutput(),
              R"({"id":1,"jsonrpc":"2.0","result":{}})" "\n" R"({"id":2,"jsonrpc":"2.0","result":{}})" "\n");
    EXPECT_EQ(server.process().standardError(), "");
}

TEST(MCPProtocol, AClosedStandardOutputEndsTheServerQuietly) {
    ServerSession server;
    // Only the parent's read end existed, so the server's next write to standard output hits a
    // broken pipe.
    server.process().closeOutput();
    // The input stays open: the failed write alone must end the process.
    for (int i = 0; i < 3; ++i) server.process().write(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})" "\n");
    EXPECT_TRUE(exitedWithZero(server.process().waitForExit()));
    EXPECT_EQ(server.process().standardError(), "");
}

TEST(MCPProtocol, StartingWithoutStandardOutputEndsQuietly) {
    TempDir home;
    ChildProcess::Options options;
    options.environment = serverEnvironment(home);
    // The child starts with descriptor 1 closed, and the parent's output end reads end of file at
    // once.
    options.closeStandardOutput = true;
    ChildProcess server(builtServerExecutable(), options);
    server.write(R"({"jsonrpc":"2.0","id":1,"method":"ping"})" "\n");
    EXPECT_TRUE(exitedWithZero(server.waitForExit()));
    EXPECT_EQ(server.standardError(), "");
}

TEST(MCPToolCallFrame, ToolNameFaultsAreProtocolErrorsAndKnownToolsAnswerWithAResult) {
    ServerSession server;
    struct Case {
        Json params;
        const char* message;
    };
    // A missing, array-shaped or non-string name counts as no name; a string matching no tool,
    // with case compared exactly, is an unknown tool. Both are invalid-params errors that keep the
    // request's id.
    const std::vector<Case> cases = {
        {nullptr, "Tool name is required"},
        {Json::array({"list_commands"}), "Tool name is required"},
        {Json{{"arguments", Json::object()}}, "Tool name is required"},
        {Json{{"name", 5}}, "Tool name is required"},
        {Json{{"name", ""}}, "Unknown tool: "},
        {Json{{"name", "List_Commands"}}, "Unknown tool: List_Commands"},
        {Json{{"name", "rm -rf/"}}, "Unknown tool: rm -rf/"},
    };
    for (const auto& c : cases) {
        Json response = server.request("tools/call", c.params, "t");
        EXPECT_EQ(response["error"], (Json{{"code", -32602}, {"message", c.message}})) << c.params.dump();
        EXPECT_EQ(response["id"], "t");
    }

    // A known tool, whatever its arguments, answers with a tool result (an
    // ordinary result, never a protocol error).
    for (const Json& arguments : {Json::object(), Json::array(), Json("x"), Json(nullptr)}) {
        // The id defaults to 1 here.
        Json response = server.request("tools/call", Json{{"name", "query_command_state"}, {"arguments", arguments}});
        ASSERT_TRUE(response.contains("result")) << response.dump();
        EXPECT_TRUE(response["result"]["isError"].is_boolean());
        ASSERT_EQ(response["result"]["content"].size(), 1u);
        EXPECT_EQ(response["result"]["content"][0]["type"], "text");
    }
}

}  // namespace
}  // namespace tavrin::testing
