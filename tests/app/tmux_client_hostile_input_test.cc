// Outside input at the application's tmux client: folders whose names tmux
// would read as formats, a data root holding one, and stored commands that
// cannot be typed into a shell.
#include "app/tmux_client_fixture.h"
#include "support/hostile_names.h"

namespace tavrin {
namespace {

using testing::eventually;
using testing::thrown;
using testing::TmuxClientTest;

TEST_F(TmuxClientTest, FoldersAndADataRootHoldingTmuxFormatsAreUsedAsTheyAre) {
    // The data root's name holds tmux formats and a #() command that would create the marker in
    // HOME; the check at the end that no marker exists shows no path was expanded as a format.
    ApplicationPaths hostilePaths(world.root() / "data #H #(touch \"$HOME/format-marker\") #[x]");
    TmuxClient hostileClient{std::nullopt, hostilePaths, std::filesystem::path("/bin/zsh"), 65536, tmuxCandidates(), clock};
    for (const auto& name : testing::hostileTmuxNames()) {
        SCOPED_TRACE(name);
        auto folder = world.root() / "folders" / name;
        std::filesystem::create_directories(folder);
        auto c = command("pwd", folder.string());

        hostileClient.start(c);
        auto logFile = hostilePaths.logFile(c);
        // pwd prints the folder, so the log must show it as a whole line.
        EXPECT_TRUE(eventually([&] {
            std::error_code error;
            return std::filesystem::exists(logFile, error) &&
                   testing::printedLine(testing::readTextFile(logFile), folder.string());
        })) << testing::readTextFile(logFile);
        // tmux's own view of the pane's folder must equal the name exactly.
        EXPECT_EQ(world.display(c.sessionName(), "#{pane_current_path}"), folder.string());

        auto configuration = hostileClient.terminalConfiguration(c);
        EXPECT_EQ(configuration.workingDirectory, folder.string());
        EXPECT_NE(hostileClient.captureTerminal(c).find("\n" + folder.string() + "\n"), std::string::npos);
        EXPECT_NO_THROW(hostileClient.clearTerminal(c));
    }
    EXPECT_FALSE(std::filesystem::exists(world.home() / testing::kFormatMarkerName));
}

TEST_F(TmuxClientTest, AStoredCommandThatCannotBeTypedFailsStartAndRestartBeforeAnyTmuxCall) {
    std::filesystem::create_directories(world.workingDirectory());
    // A tab is rejected as a control character too; "echo " plus 16380 x is 16385 bytes, one over
    // the limit.
    for (auto [text, message] : std::vector<std::pair<std::string, std::string>>{
             {"echo a\x01" "b", "The command contains a control character (U+0001), which cannot be typed into a shell."},
             {"echo a\tb", "The command contains a control character (U+0009), which cannot be typed into a shell."},
             {"echo " + std::string(16380, 'x'),
              "The command is longer than 16384 bytes, the most that can be typed into a shell."}}) {
        auto c = command(text);
        // Start and restart must both reject the text before any process is launched, so no child
        // is counted and no session exists.
        auto children = childrenSpawnedBy([&] {
            auto error = thrown<TmuxError>([&] { client.start(c); });
            ASSERT_TRUE(error);
            EXPECT_EQ(std::string(error->what()), message);
            auto restartError = thrown<TmuxError>([&] { client.restart(c); });
            ASSERT_TRUE(restartError);
            EXPECT_EQ(std::string(restartError->what()), message);
        });
        EXPECT_EQ(children, 0u);
        EXPECT_FALSE(world.hasSession(c.sessionName()));
    }
}

}  // namespace
}  // namespace tavrin
