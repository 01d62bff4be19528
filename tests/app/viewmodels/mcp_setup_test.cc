// The MCP client configuration, the agent prompt built around it, and the
// copy states of the set-up popover and the empty state, headless.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

#include "app/viewmodels/command_empty_state_model.h"
#include "app/viewmodels/mcp_install_configuration.h"
#include "app/viewmodels/mcp_setup_popover_state.h"
#include "mcp/mcp_process.h"

namespace tavrin {
namespace {

using namespace testing;

// The prompt's fixed text before the configuration. It ends by opening the json fence.
const std::string kLeadIn =
    "Connect Tavrin to this MCP client and use its MCP-served agent skill. Add the MCP server using the client's "
    "native configuration format, verify that the server is enabled, and tell me whether the client must restart."
    "\n\nMCP server configuration:\n\n```json\n";
// The fixed text after the configuration. It closes the fence and has no trailing newline.
const std::string kTail =
    "\n```\n\nAfter the connection is ready, discover the skill with `skills/list`. Load `skill://tavrin/SKILL.md` "
    "through the MCP client's skill-loading path, using `skills/get` to refresh its manifest and `resources/read` to "
    "fetch its files when needed. Keep the skill associated with this Tavrin server so its origin remains visible.";

// The expected install code: pretty-printed with two-space indents and " : " separators. The
// argument is the path as escaped inside its quotes.
std::string expectedCode(const std::string& writtenPath) {
    return "{\n  \"mcpServers\" : {\n    \"tavrin\" : {\n      \"command\" : \"" + writtenPath + "\"\n    }\n  }\n}";
}

TEST(MCPInstallConfiguration, InstallCodeWritesThePathSoItParsesBack) {
    struct Case {
        std::string path;
        std::string written;  // between the quotes
    };
    const std::vector<Case> cases{
        {"/opt/tavrin/bin/tavrin-mcp", "/opt/tavrin/bin/tavrin-mcp"},
        {"/Users/a b/My Tools/tavrin-mcp", "/Users/a b/My Tools/tavrin-mcp"},
        {"/opt/Über/tavrin-mcp", "/opt/Über/tavrin-mcp"},
        {"/tmp/say \"hi\"\\there/tavrin-mcp", "/tmp/say \\\"hi\\\"\\\\there/tavrin-mcp"},
        {"/tmp/two\nlines/tavrin-mcp", "/tmp/two\\nlines/tavrin-mcp"},
        {"/tmp/bell\x07tab\tdel\x7f/tavrin-mcp", "/tmp/bell\\u0007tab\\tdel\x7f/tavrin-mcp"},
        {"tavrin-mcp", "tavrin-mcp"},
    };
    for (const auto& [path, written] : cases) {
        SCOPED_TRACE(path);
        const auto code = MCPInstallConfiguration(path).installCode();
        EXPECT_EQ(code, expectedCode(written));
        // A slash is never escaped.
        EXPECT_EQ(code.find("\\/"), std::string::npos);
        // Parsing the code gives back exactly the original path.
        const auto parsed = nlohmann::json::parse(code);
        EXPECT_EQ(parsed, (nlohmann::json{{"mcpServers", {{"tavrin", {{"command", path}}}}}}));
        EXPECT_EQ(parsed["mcpServers"]["tavrin"]["command"].get<std::string>(), path);
    }
}

TEST(MCPInstallConfiguration, APathThatIsNotUTF8GivesNoCodeAndAnEmptyBlock) {
    // The path's bytes are not valid UTF-8, so no code is made and the prompt has nothing between
    // its two halves.
    MCPInstallConfiguration configuration(std::string("/opt/\xff\xfe/tavrin-mcp"));
    EXPECT_EQ(configuration.installCode(), "");
    EXPECT_EQ(configuration.setupPrompt(), kLeadIn + kTail);
}

TEST(MCPInstallConfiguration, PromptEmbedsTheCodeBetweenTheFences) {
    MCPInstallConfiguration configuration("/opt/tavrin/bin/tavrin-mcp");
    const auto prompt = configuration.setupPrompt();
    EXPECT_EQ(prompt, kLeadIn + configuration.installCode() + kTail);
    EXPECT_NE(prompt.find("the client's native"), std::string::npos);
    EXPECT_NE(prompt.find("the MCP client's skill-loading"), std::string::npos);
    // The code starts right after the opening fence, and its closing brace sits just before the
    // closing fence.
    EXPECT_NE(prompt.find("```json\n{\n"), std::string::npos);
    EXPECT_NE(prompt.find("\n}\n```\n\nAfter"), std::string::npos);
    // The prompt ends on the tail's last sentence, with no newline.
    EXPECT_NE(prompt.back(), '\n');
    EXPECT_EQ(prompt.substr(prompt.size() - 16), "remains visible.");
}

TEST(MCPInstallConfiguration, TheDefaultLiesBesideTheRunningProgram) {
    // No folder gives the bare name, and a folder gives the name inside it.
    EXPECT_EQ(MCPInstallConfiguration::executableBeside(std::nullopt), std::filesystem::path("tavrin-mcp"));
    EXPECT_EQ(MCPInstallConfiguration::executableBeside(std::filesystem::path("/opt/t/bin")),
              std::filesystem::path("/opt/t/bin/tavrin-mcp"));
    // The running program's path on Linux. The default server sits beside it.
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(MCPInstallConfiguration().executableURL, self.parent_path() / "tavrin-mcp");
}

// A program in the build tree's bin folder, as the desktop application is,
// points its clients at the server built beside it: that program answers.
TEST(MCPInstallConfiguration, TheDefaultInTheBuildTreeIsTheBuiltServer) {
    // A probe program in the build tree prints its default install code. The command it names must
    // be the server built beside it, must be present, and must answer.
    const auto code = runProgram(TAVRIN_INSTALL_CODE_PROBE, {});
    const std::filesystem::path command = nlohmann::json::parse(code)["mcpServers"]["tavrin"]["command"].get<std::string>();
    EXPECT_EQ(command, std::filesystem::path(TAVRIN_INSTALL_CODE_PROBE).parent_path() / "tavrin-mcp");
    EXPECT_TRUE(MCPInstallConfiguration(command).isExecutablePresent());

    ServerSession server(command);
    // The first request's reply carries id 1 and a result.
    const auto reply = server.request("initialize", {{"protocolVersion", "2025-06-18"},
                                                     {"capabilities", nlohmann::json::object()},
                                                     {"clientInfo", {{"name", "test"}, {"version", "1"}}}});
    EXPECT_EQ(reply["id"], 1);
    EXPECT_TRUE(reply.contains("result")) << reply.dump();
}

TEST(MCPInstallConfiguration, OnlyAnExecutableFileCountsAsPresent) {
    TempDir dir;
    // A missing path, a folder, a plain file and a file with the owner's execute bit: only the
    // last counts.
    std::filesystem::create_directories(dir / "tavrin-mcp-folder");
    { std::ofstream(dir / "plain") << "#!/bin/sh\n"; }
    { std::ofstream(dir / "runnable") << "#!/bin/sh\n"; }
    std::filesystem::permissions(dir / "runnable", std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    EXPECT_FALSE(MCPInstallConfiguration(dir / "missing").isExecutablePresent());
    EXPECT_FALSE(MCPInstallConfiguration(dir / "tavrin-mcp-folder").isExecutablePresent());
    EXPECT_FALSE(MCPInstallConfiguration(dir / "plain").isExecutablePresent());
    EXPECT_TRUE(MCPInstallConfiguration(dir / "runnable").isExecutablePresent());
}

class RecordingClipboard : public Clipboard {
public:
    std::vector<std::string> writes;
    bool failing = false;
    // Records the text before it may throw, so a failed write still shows in writes.
    void setText(const std::string& text) override {
        writes.push_back(text);
        if (failing) throw std::runtime_error("no clipboard");
    }
};

class MCPSetupCopying : public ::testing::Test {
protected:
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    std::string path = "/opt/tavrin/bin/tavrin-mcp";
    // Builds the configuration from the current path on each call, so changing path mid-test
    // changes what is copied.
    MCPInstallConfigurationSource source = [this] { return MCPInstallConfiguration(path); };
};

TEST_F(MCPSetupCopying, TheMarkFollowsTheLastCopyAndNotTheSelection) {
    MCPSetupPopoverState state(clipboard, source);
    // A new state starts on Skill with nothing marked, and both buttons show their copy labels.
    EXPECT_EQ(state.selectedTab().get(), MCPSetupTab::skill);
    EXPECT_EQ(state.copiedTab().get(), std::nullopt);
    EXPECT_EQ(state.content(MCPSetupTab::skill).copyButton(), (SetupCopyButtonLabel{"Copy Setup Prompt", "doc.on.doc"}));
    EXPECT_EQ(state.content(MCPSetupTab::mcp).copyButton(), (SetupCopyButtonLabel{"Copy Configuration", "doc.on.doc"}));

    // Copying writes the setup prompt and marks the Skill tab alone.
    state.copy(MCPSetupTab::skill);
    EXPECT_EQ(clipboard->writes, std::vector<std::string>{MCPInstallConfiguration(path).setupPrompt()});
    EXPECT_EQ(state.content(MCPSetupTab::skill).copyButton(), (SetupCopyButtonLabel{"Copied", "checkmark"}));
    EXPECT_EQ(state.content(MCPSetupTab::mcp).copyButton().title, "Copy Configuration");

    // Selecting another tab neither moves the mark nor writes anything.
    state.select(MCPSetupTab::mcp);
    EXPECT_EQ(state.copiedTab().get(), MCPSetupTab::skill);
    EXPECT_EQ(clipboard->writes.size(), 1u);

    // The text of the moment: a moved server is copied where it is now.
    path = "/usr/local/bin/tavrin-mcp";
    // The source is read when copying, so the text uses the moved path.
    state.copy(MCPSetupTab::mcp);
    EXPECT_EQ(clipboard->writes.back(), MCPInstallConfiguration(path).installCode());
    EXPECT_TRUE(state.content(MCPSetupTab::mcp).copied);
    EXPECT_EQ(state.content(MCPSetupTab::skill).copyButton().title, "Copy Setup Prompt");

    state.select(MCPSetupTab::skill);
    // Copying a tab that is not selected still writes, and the mark moves to that tab.
    state.copy(MCPSetupTab::mcp);
    EXPECT_EQ(clipboard->writes.size(), 3u);
    EXPECT_EQ(state.copiedTab().get(), MCPSetupTab::mcp);

    // Each opening makes a new state: Skill, nothing marked.
    MCPSetupPopoverState reopened(clipboard, source);
    EXPECT_EQ(reopened.selectedTab().get(), MCPSetupTab::skill);
    EXPECT_EQ(reopened.content(MCPSetupTab::skill).copyButton().title, "Copy Setup Prompt");
}

TEST_F(MCPSetupCopying, TabsCarryTheirTexts) {
    MCPSetupPopoverState state(clipboard, source);
    const auto skill = state.content(MCPSetupTab::skill);
    EXPECT_EQ(skill.title, "Skill");
    EXPECT_EQ(skill.symbol, "sparkles");
    EXPECT_EQ(skill.instruction, "Paste this into your agent to connect the MCP server and load its skill.");
    EXPECT_EQ(skill.code, MCPInstallConfiguration(path).setupPrompt());
    EXPECT_EQ(skill.footnote, "Recommended: the client keeps the skill tied to its Tavrin server.");
    const auto mcp = state.content(MCPSetupTab::mcp);
    EXPECT_EQ(mcp.title, "MCP");
    EXPECT_EQ(mcp.symbol, "point.3.connected.trianglepath.dotted");
    EXPECT_EQ(mcp.instruction, "Add this local server to your MCP client to configure it manually.");
    EXPECT_EQ(mcp.code, MCPInstallConfiguration(path).installCode());
    EXPECT_EQ(mcp.footnote, "The server edits the same local command list as the app.");
}

TEST_F(MCPSetupCopying, AnEmptyConfigurationAndAFailedWriteStillMarkTheTab) {
    // An invalid UTF-8 path gives empty code, and the clipboard throws after recording. Copy is
    // expected to return normally and still mark the tab.
    path = "/opt/\xff/tavrin-mcp";
    clipboard->failing = true;
    MCPSetupPopoverState state(clipboard, source);
    EXPECT_EQ(state.content(MCPSetupTab::mcp).code, "");
    state.copy(MCPSetupTab::mcp);
    EXPECT_EQ(clipboard->writes, std::vector<std::string>{""});
    EXPECT_EQ(state.content(MCPSetupTab::mcp).copyButton().title, "Copied");
}

TEST_F(MCPSetupCopying, TheHintFollowsTheServerFileAndChangesNoText) {
    TempDir dir;
    path = (dir / "tavrin-mcp").string();
    MCPSetupPopoverState state(clipboard, source);
    const auto before = state.content(MCPSetupTab::skill).code;
    // With no file yet, the hint shows.
    EXPECT_TRUE(state.isExecutableMissing());
    { std::ofstream(dir / "tavrin-mcp") << "#!/bin/sh\n"; }
    std::filesystem::permissions(dir / "tavrin-mcp", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    // The check runs again on each call, so the file created after construction clears the hint,
    // while the texts stay as they were.
    EXPECT_FALSE(state.isExecutableMissing());
    EXPECT_EQ(state.content(MCPSetupTab::skill).code, before);
}

TEST_F(MCPSetupCopying, TheEmptyStateStaysCopiedForItsLifetime) {
    // The empty state's copy button shows Copied once it has copied.
    CommandEmptyStateModel model(clipboard, source);
    EXPECT_EQ(model.copyButton(), (SetupCopyButtonLabel{"Copy Setup Prompt", "doc.on.doc"}));
    model.copySkillSetup();
    EXPECT_EQ(clipboard->writes, std::vector<std::string>{MCPInstallConfiguration(path).setupPrompt()});
    EXPECT_EQ(model.copyButton(), (SetupCopyButtonLabel{"Copied", "checkmark"}));
    clipboard->failing = true;
    // A failing second write is still recorded, and the copied mark stays on.
    model.copySkillSetup();
    EXPECT_EQ(clipboard->writes.size(), 2u);
    EXPECT_TRUE(model.copied().get());
    EXPECT_EQ(std::string(CommandEmptyStateModel::kDescription),
              "Copy this setup prompt into your coding agent. It connects Tavrin\u2019s MCP server and uses its "
              "MCP-served skill.");
}

}  // namespace
}  // namespace tavrin
