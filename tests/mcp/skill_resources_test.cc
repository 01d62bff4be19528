// The agent skill as resources and skills, through the built server: the
// shipped skill, private layouts with chosen files, a missing skill folder and
// every frontmatter fault.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "mcp/mcp_process.h"

namespace tavrin::testing {
namespace {

namespace fs = std::filesystem;

// The frontmatter the fixture adds "# Body\n" to, giving 4 + 13 + 37 + 4 + 7 = 65 bytes, the
// SKILL.md size the listing test expects. Its description is the text expected back in listings.
const std::string kFrontmatter = "---\nname: tavrin\ndescription: Saved commands in tmux.\n---\n";

// sha256sum's digest of each file, keyed by the path relative to `folder`.
std::map<std::string, std::string> sha256sums(const fs::path& folder, const std::vector<std::string>& paths) {
    // One argument per path means sha256sum runs once. The parsing below relies on it printing one
    // line per file in argument order.
    std::vector<std::string> arguments;
    for (const auto& path : paths) arguments.push_back((folder / path).string());
    std::istringstream output(runProgram("/usr/bin/sha256sum", arguments));
    std::map<std::string, std::string> digests;
    for (const auto& path : paths) {
        std::string digest, name;
        // The first word of each line is the hex digest, and getline then drops the rest of that
        // line, the printed file name. The map is therefore keyed by the path as given, not by
        // what sha256sum prints.
        output >> digest;
        std::getline(output, name);
        digests[path] = digest;
    }
    return digests;
}


// Uses the installed layout next to the built server, ../share/tavrin/mcp/skills/tavrin. It checks
// that resources/list, resources/read, skills/list and skills/get all describe the same files with
// matching sizes and digests.
TEST(MCPSkillResources, TheShippedSkillIsServedWithItsDigest) {
    fs::path folder = builtServerExecutable().parent_path() / ".." / "share" / "tavrin" / "mcp" / "skills" / "tavrin";
    ServerSession server;

    // Only SKILL.md is pinned to the first slot. Any further shipped files are checked below
    // through their position in this list.
    Json list = server.request("resources/list", nullptr, 1)["result"]["resources"];
    ASSERT_GE(list.size(), 1u);
    EXPECT_EQ(list[0]["uri"], "skill://tavrin/SKILL.md");
    EXPECT_EQ(list[0]["name"], "SKILL.md");
    EXPECT_EQ(list[0]["mimeType"], "text/markdown");
    // The listed size must be the file's byte count on disk.
    EXPECT_EQ(list[0]["size"], fs::file_size(folder / "SKILL.md"));
    EXPECT_TRUE(list[0]["description"].is_string());
    EXPECT_FALSE(list[0]["description"].get<std::string>().empty());

    Json read = server.request("resources/read", Json{{"uri", "skill://tavrin/SKILL.md"}});
    EXPECT_EQ(read["result"], (Json{{"contents", Json::array({Json{{"uri", "skill://tavrin/SKILL.md"},
                                                                     {"mimeType", "text/markdown"},
                                                                     {"text", readTextFile(folder / "SKILL.md")}}})}}));

    // skills/list gives exactly one skill, and its frontmatter description must be the same text
    // that resources/list attached to SKILL.md.
    Json skills = server.request("skills/list")["result"];
    EXPECT_EQ(skills["resultType"], "complete");
    ASSERT_EQ(skills["skills"].size(), 1u);
    const Json& entry = skills["skills"][0];
    EXPECT_EQ(entry["uri"], "skill://tavrin/SKILL.md");
    EXPECT_EQ(entry["frontmatter"]["name"], "tavrin");
    EXPECT_EQ(entry["frontmatter"]["description"], list[0]["description"]);
    std::vector<std::string> paths;
    for (const Json& resource : list) paths.push_back(resource["uri"].get<std::string>().substr(15));
    auto digests = sha256sums(folder, paths);
    // The manifest lists the same resources in the same order as resources/list, each with a
    // "sha256:"-prefixed hex digest and the same size.
    ASSERT_EQ(entry["resources"].size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(entry["resources"][i]["uri"], list[i]["uri"]);
        EXPECT_EQ(entry["resources"][i]["digest"], "sha256:" + digests[paths[i]]);
        EXPECT_EQ(entry["resources"][i]["size"], list[i]["size"]);
    }
    // skills/get on the SKILL.md URI wraps the very entry that skills/list returned.
    EXPECT_EQ(server.request("skills/get", Json{{"uri", "skill://tavrin/SKILL.md"}})["result"],
              (Json{{"resultType", "complete"}, {"skill", entry}}));
}

// Each test gets a private server layout. Its skill folder holds SKILL.md plus names chosen to
// test ordering, hidden and upper-case files, nesting, and text versus binary content.
class MCPSkillLayout : public ::testing::Test {
protected:
    void SetUp() override {
        layout.writeSkillFile("SKILL.md", kFrontmatter + "# Body\n");
        layout.writeSkillFile("references/guide.md", "Guide\n");
        layout.writeSkillFile("nested/deeper/notes.md", "deep\n");
        layout.writeSkillFile(".notes", "hidden\n");
        layout.writeSkillFile("NOTES.MD", "upper\n");
        layout.writeSkillFile("plain.txt", "just text\n");
        // The explicit length of 10 keeps the embedded NUL and the byte after it; built from a
        // plain C string, the content would stop at the NUL.
        layout.writeSkillFile("image.png", std::string("\x89PNG\r\n\x1a\n\x00\xff", 10));
    }

    // The URI itself serves as the request id, so each error response can be matched to the URI
    // that caused it.
    Json read(ServerSession& server, const std::string& uri) {
        return server.request("resources/read", Json{{"uri", uri}}, uri);
    }

    ServerLayout layout;
};

// The listing is sorted by full relative path in byte order, so ".notes" and upper-case names come
// before lower-case ones, and nested files sort by their folder. The name is the last path
// component. Both .md and .MD count as markdown while .txt does not, and only SKILL.md carries a
// description.
TEST_F(MCPSkillLayout, EveryFileIsListedInPathOrderWithItsType) {
    ServerSession server(layout.executable());
    Json resources = server.request("resources/list")["result"]["resources"];
    const Json expected = Json::parse(R"([
        {"uri": "skill://tavrin/.notes", "name": ".notes", "mimeType": "application/octet-stream", "size": 7},
        {"uri": "skill://tavrin/NOTES.MD", "name": "NOTES.MD", "mimeType": "text/markdown", "size": 6},
        {"uri": "skill://tavrin/SKILL.md", "name": "SKILL.md", "mimeType": "text/markdown", "size": 65,
         "description": "Saved commands in tmux."},
        {"uri": "skill://tavrin/image.png", "name": "image.png", "mimeType": "application/octet-stream", "size": 10},
        {"uri": "skill://tavrin/nested/deeper/notes.md", "name": "notes.md", "mimeType": "text/markdown", "size": 5},
        {"uri": "skill://tavrin/plain.txt", "name": "plain.txt", "mimeType": "application/octet-stream", "size": 10},
        {"uri": "skill://tavrin/references/guide.md", "name": "guide.md", "mimeType": "text/markdown", "size": 6}
    ])");
    EXPECT_EQ(resources, expected);

    std::vector<std::string> paths;
    for (const Json& resource : expected) paths.push_back(resource["uri"].get<std::string>().substr(15));
    // Digests come from the fixture's own folder, so the manifest check also covers the hidden,
    // binary and nested files.
    auto digests = sha256sums(layout.skillFolder(), paths);
    Json manifests = server.request("skills/list")["result"]["skills"][0]["resources"];
    ASSERT_EQ(manifests.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Each manifest entry holds exactly uri, digest and size, without the listing's name or
        // mimeType.
        EXPECT_EQ(manifests[i], (Json{{"uri", expected[i]["uri"]},
                                      {"digest", "sha256:" + digests[paths[i]]},
                                      {"size", expected[i]["size"]}}));
    }
}

// How a file is returned depends on its bytes, not its MIME type. plain.txt is
// application/octet-stream yet comes back as "text", while the binary image bytes come back
// base64-encoded under "blob".
TEST_F(MCPSkillLayout, ResourcesReadGivesTextOrBase64ByContent) {
    ServerSession server(layout.executable());
    auto content = [&](const std::string& uri) { return read(server, uri)["result"]["contents"]; };
    EXPECT_EQ(content("skill://tavrin/image.png"),
              Json::array({Json{{"uri", "skill://tavrin/image.png"},
                                {"mimeType", "application/octet-stream"},
                                {"blob", "iVBORw0KGgoA/w=="}}}));
    EXPECT_EQ(content("skill://tavrin/plain.txt"),
              Json::array({Json{{"uri", "skill://tavrin/plain.txt"},
                                {"mimeType", "application/octet-stream"},
                                {"text", "just text\n"}}}));
    // An upper-case .MD extension still maps to text/markdown.
    EXPECT_EQ(content("skill://tavrin/NOTES.MD")[0]["mimeType"], "text/markdown");
    EXPECT_EQ(content("skill://tavrin/references/guide.md")[0]["text"], "Guide\n");
    // SKILL.md is served whole, frontmatter included.
    EXPECT_EQ(content("skill://tavrin/SKILL.md")[0]["text"], kFrontmatter + "# Body\n");
}

// Only a URI naming a stored file exactly is accepted. Dot segments, doubled or trailing slashes,
// folders, a differently cased name, another skill, a bare path and another scheme are all refused
// rather than normalized, each with -32602 and the URI echoed in the message.
TEST_F(MCPSkillLayout, UrisOutsideTheStoredFilesAreRefused) {
    ServerSession server(layout.executable());
    for (const char* uri : {"skill://tavrin/../SKILL.md", "skill://tavrin//SKILL.md", "skill://tavrin/references/./guide.md",
                            "skill://tavrin/references//guide.md", "skill://tavrin/references/../SKILL.md",
                            "skill://tavrin/./SKILL.md", "skill://tavrin/", "skill://tavrin", "skill://other/SKILL.md",
                            "SKILL.md", "skill://tavrin/skill.md", "skill://tavrin/references", "skill://tavrin/SKILL.md/",
                            "file:///etc/passwd"}) {
        EXPECT_EQ(read(server, uri), (Json{{"jsonrpc", "2.0"}, {"id", uri},
                                           {"error", Json{{"code", -32602}, {"message", std::string("Unknown resource URI: ") + uri}}}}));
    }
    // For both methods, null params, an object without uri, a non-string uri and an array of
    // params all count as having no URI. Each method gives its own text.
    for (const Json& params : {Json(nullptr), Json::object(), Json{{"uri", 5}}, Json::array({"skill://tavrin/SKILL.md"})}) {
        EXPECT_EQ(server.request("resources/read", params)["error"],
                  (Json{{"code", -32602}, {"message", "Resource URI is required"}}));
        EXPECT_EQ(server.request("skills/get", params)["error"],
                  (Json{{"code", -32602}, {"message", "Skill URI is required"}}));
    }
    // skills/get accepts only the skill's SKILL.md URI. Another stored file such as guide.md is
    // not a skill URI.
    for (const char* uri : {"skill://tavrin/references/guide.md", "skill://tavrin//SKILL.md", "skill://tavrin/"}) {
        EXPECT_EQ(server.request("skills/get", Json{{"uri", uri}})["error"],
                  (Json{{"code", -32602}, {"message", std::string("Unknown skill URI: ") + uri}}));
    }
}

// Without a skill folder the server still starts and serves its ten tools. It advertises only the
// tools capability, keeps skill URIs out of its instructions, lists nothing and refuses every
// skill URI.
TEST(MCPSkillUnavailable, AMissingSkillFolderLeavesOneLineAndOnlyTools) {
    ServerLayout layout;  // no share/ folder at all
    ServerSession server(layout.executable());
    Json initialize = server.request("initialize", Json{{"protocolVersion", "2025-06-18"}})["result"];
    EXPECT_EQ(initialize["capabilities"], (Json{{"tools", Json{{"listChanged", false}}}}));
    std::string instructions = initialize["instructions"];
    EXPECT_EQ(instructions.find("skill://"), std::string::npos);
    EXPECT_TRUE(instructions.ends_with("recognize at a glance in a crowded list.")) << instructions;

    EXPECT_EQ(server.request("resources/list")["result"], (Json{{"resources", Json::array()}}));
    EXPECT_EQ(server.request("skills/list")["result"], (Json{{"resultType", "complete"}, {"skills", Json::array()}}));
    EXPECT_EQ(server.request("resources/read", Json{{"uri", "skill://tavrin/SKILL.md"}})["error"]["message"],
              "Unknown resource URI: skill://tavrin/SKILL.md");
    EXPECT_EQ(server.request("skills/get", Json{{"uri", "skill://tavrin/SKILL.md"}})["error"]["message"],
              "Unknown skill URI: skill://tavrin/SKILL.md");
    EXPECT_EQ(server.request("tools/list")["result"]["tools"].size(), 10u);

    // Closing standard input ends the session. The server must then exit with status 0, having
    // written exactly one line to standard error saying why the skill is off.
    server.process().closeInput();
    auto status = server.process().waitForExit();
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(server.process().standardError(),
              "Tavrin MCP skill unavailable: The Tavrin skill is unavailable from this MCP server.\n");
}

// Each case gets a fresh layout. Every broken or absent SKILL.md must leave the tools working,
// shrink the capabilities to one, list no skills and print its own message once on standard error,
// while the server still exits 0.
TEST(MCPSkillUnavailable, EveryFrontmatterFaultIsReportedAndToolsStillServe) {
    struct Case {
        std::map<std::string, std::string> files;
        std::string message;
    };
    const std::string unavailable = "The Tavrin skill is unavailable from this MCP server.";
    // The cases cover invalid UTF-8, text before the opening ---, a missing closing ---, an empty
    // file and an empty key. A line without a colon is reported trimmed, so "  description d  "
    // prints as "description d". Also covered are a missing description, non-string values such as
    // 42, null and true, and names other than exact lower-case tavrin, including one followed by
    // "# the skill", which is not read as tavrin. A folder without a top-level SKILL.md gives only
    // the generic text.
    const std::vector<Case> cases = {
        {{{"SKILL.md", "---\nname: tavrin\ndescription: d\xff\n---\n"}}, "SKILL.md must be UTF-8."},
        {{{"SKILL.md", "# Tavrin\n---\nname: tavrin\ndescription: d\n---\n"}}, "SKILL.md must begin with YAML frontmatter."},
        {{{"SKILL.md", "---\nname: tavrin\ndescription: d\n"}}, "SKILL.md must begin with YAML frontmatter."},
        {{{"SKILL.md", ""}}, "SKILL.md must begin with YAML frontmatter."},
        {{{"SKILL.md", "---\nname: tavrin\n  description d  \n---\n"}}, "Invalid YAML frontmatter line: description d"},
        {{{"SKILL.md", "---\nname: tavrin\n : d\n---\n"}}, "YAML frontmatter keys must not be empty."},
        {{{"SKILL.md", "---\nname: tavrin\n---\n"}}, "SKILL.md frontmatter requires name and description."},
        {{{"SKILL.md", "---\nname: tavrin\ndescription: 42\n---\n"}}, "SKILL.md frontmatter requires name and description."},
        {{{"SKILL.md", "---\nname: tavrin\ndescription: null\n---\n"}}, "SKILL.md frontmatter requires name and description."},
        {{{"SKILL.md", "---\nname: true\ndescription: d\n---\n"}}, "SKILL.md frontmatter requires name and description."},
        {{{"SKILL.md", "---\nname: other\ndescription: d\n---\n"}}, "The Tavrin skill name must be tavrin."},
        {{{"SKILL.md", "---\nname: tavrin # the skill\ndescription: d\n---\n"}}, "The Tavrin skill name must be tavrin."},
        {{{"SKILL.md", "---\nname: Tavrin\ndescription: d\n---\n"}}, "The Tavrin skill name must be tavrin."},
        {{{"guide.md", "no skill here\n"}}, unavailable},
        {{{"nested/SKILL.md", kFrontmatter}}, unavailable},
    };
    for (const auto& c : cases) {
        ServerLayout layout;
        for (const auto& [path, bytes] : c.files) layout.writeSkillFile(path, bytes);
        ServerSession server(layout.executable());
        EXPECT_EQ(server.request("tools/list")["result"]["tools"].size(), 10u);
        // One capability here, against three when the skill loads.
        EXPECT_EQ(server.request("initialize")["result"]["capabilities"].size(), 1u);
        EXPECT_EQ(server.request("skills/list")["result"]["skills"], Json::array());
        server.process().closeInput();
        auto status = server.process().waitForExit();
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
        // On failure the first file's text is printed to show which case broke.
        EXPECT_EQ(server.process().standardError(), "Tavrin MCP skill unavailable: " + c.message + "\n")
            << c.files.begin()->second;
    }
}

// Frontmatter that parses but holds -inf and NaN makes both skill methods answer with a JSON-RPC
// internal error instead of a result. The raw line from exchange is compared, so the exact
// envelope text is checked, keys in sorted order. Both requests carry a uri param, which
// skills/get needs.
TEST(MCPSkillFrontmatter, ANonFiniteValueIsAnsweredWithAnInternalError) {
    ServerLayout layout;
    layout.writeSkillFile("SKILL.md", "---\nname: tavrin\ndescription: d\nratio: -inf\nscale: NaN\n---\n");
    ServerSession server(layout.executable());
    for (const char* method : {"skills/list", "skills/get"}) {
        std::string line = server.exchange(std::string(R"({"jsonrpc":"2.0","id":"n","method":")") + method +
                                           R"(","params":{"uri":"skill://tavrin/SKILL.md"}})");
        EXPECT_EQ(line, R"({"error":{"code":-32603,"message":"Internal error"},"id":"n","jsonrpc":"2.0"})");
    }
    // Everything that does not carry the value still works.
    EXPECT_EQ(server.request("resources/list")["result"]["resources"][0]["description"], "d");
    // Three capabilities and an empty standard error show that the skill still counts as
    // available.
    EXPECT_EQ(server.request("initialize")["result"]["capabilities"].size(), 3u);
    server.process().closeInput();
    server.process().waitForExit();
    EXPECT_EQ(server.process().standardError(), "");
}

}  // namespace
}  // namespace tavrin::testing
