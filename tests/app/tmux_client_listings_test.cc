// The listings the application's tmux client reads and the calls it builds.
#include <gtest/gtest.h>

#include "app/services/tmux_client_calls.h"
#include "app/services/tmux_client_listings.h"
#include "app/services/tmux_error.h"

namespace tavrin {
namespace {

TEST(SessionPane, ParsesLiveBatchPaneLines) {
    struct Case {
        std::string line;
        std::optional<SessionPane> expected;
    };
    // Fields are tab-separated: session, pid, terminal and dead flag. Exactly four are needed, the
    // pid may carry a plus sign but must fit a signed 32-bit int (2147483648 does not), and only a
    // dead flag of 0 gives a pane.
    std::vector<Case> cases{
        {"tavrin-a\t123\t/dev/pts/4\t0", SessionPane{"tavrin-a", {123, "/dev/pts/4"}}},
        {"tavrin-a\t123\t\t0", SessionPane{"tavrin-a", {123, ""}}},  // an empty terminal still counts
        {"tavrin-a\t+7\t/dev/pts/4\t0", SessionPane{"tavrin-a", {7, "/dev/pts/4"}}},
        {"tavrin-a\t123\t/dev/pts/4\t1", std::nullopt},  // dead
        {"tavrin-a\t123\t/dev/pts/4", std::nullopt},
        {"tavrin-a\tabc\t/dev/pts/4\t0", std::nullopt},
        {"tavrin-a\t\t/dev/pts/4\t0", std::nullopt},
        {"tavrin-a\t2147483648\t/dev/pts/4\t0", std::nullopt},
        {"tavrin-a\t123\t/dev/pts/4\t0\textra", std::nullopt},  // the dead field would be "0\textra"
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(SessionPane::parse(line), expected) << line;
}

TEST(ForegroundProcessGroups, ParsesPsLines) {
    // Each line needs a pid and a foreground group as its first two whitespace-separated integers;
    // trailing words and CR are ignored, shorter or non-numeric lines are skipped, a repeated pid
    // keeps its last value (101 maps to 303) and -1 is kept.
    auto groups = parseForegroundProcessGroups("  101   202\n"
                                               "103\t204 extra words\r\n"
                                               "105\n"
                                               "x 5\n"
                                               "106 y\n"
                                               "\n"
                                               "101 303\n"
                                               "107 -1");
    EXPECT_EQ(groups, (std::map<std::int32_t, std::int32_t>{{101, 303}, {103, 204}, {107, -1}}));
    EXPECT_TRUE(parseForegroundProcessGroups("").empty());
}

TEST(TerminalClient, ParsesListingLinesAndPicksTheMostRecentlyActive) {
    // Fields split on a tab only, and the activity must be a number.
    EXPECT_EQ(TerminalClient::parse("/dev/pts/3\t100"), (TerminalClient{"/dev/pts/3", 100}));
    EXPECT_EQ(TerminalClient::parse("/dev/pts/3 100"), std::nullopt);
    EXPECT_EQ(TerminalClient::parse("/dev/pts/3\tsoon"), std::nullopt);
    EXPECT_EQ(TerminalClient::parse("/dev/pts/3\t"), std::nullopt);

    // The highest activity wins and ties go to the earlier client: b and c both have 105, and b is
    // first.
    std::vector<TerminalClient> clients{{"a", 100}, {"b", 105}, {"c", 105}, {"d", 99}};
    EXPECT_EQ(mostRecentlyActiveClient(clients)->terminal, "b");
    EXPECT_EQ(mostRecentlyActiveClient({{"a", 7}, {"b", 7}})->terminal, "a");
    EXPECT_EQ(mostRecentlyActiveClient({}), std::nullopt);
}

TEST(TmuxClientCalls, BuildTheClientsOwnCalls) {
    using Words = TmuxClientCalls::Words;
    // The three options go out as one tmux call, chained with ";" words.
    EXPECT_EQ(TmuxClientCalls::configureTerminal("S"),
              (Words{"set-option", "-t", "S", "status", "off", ";", "set-option", "-g", "mouse", "on", ";", "set-option",
                     "-w", "-t", "S", "window-size", "latest"}));
    // The delayed clear runs through a shell, so tmux path and session are single-quoted; it names
    // the tavrin socket and no configuration file.
    EXPECT_EQ(TmuxClientCalls::scheduleHistoryClear("/opt/my tmux/tmux", "S"),
              (Words{"run-shell", "-b", "sleep 0.15; '/opt/my tmux/tmux' -L 'tavrin' -f /dev/null clear-history -t 'S'"}));
    // Zero steps need no call. Up scrolls enter copy mode with -e first when not already in it;
    // down scrolls happen only inside copy mode; both clamp to 120 lines.
    EXPECT_EQ(TmuxClientCalls::scroll("S", 0), std::nullopt);
    EXPECT_EQ(TmuxClientCalls::scroll("S", 500),
              (Words{"if-shell", "-F", "-t", "S", "#{==:#{pane_mode},copy-mode}", "send-keys -X -t 'S' -N 120 scroll-up",
                     "copy-mode -e -t 'S' ; send-keys -X -t 'S' -N 120 scroll-up"}));
    EXPECT_EQ(TmuxClientCalls::scroll("S", -3),
              (Words{"if-shell", "-F", "-t", "S", "#{==:#{pane_mode},copy-mode}", "send-keys -X -t 'S' -N 3 scroll-down", ""}));
    // The most negative count still clamps to 120 lines down.
    EXPECT_EQ(TmuxClientCalls::scroll("S", INT64_MIN)->at(5), "send-keys -X -t 'S' -N 120 scroll-down");
    // Pids are joined with commas as given, duplicates kept.
    EXPECT_EQ(TmuxClientCalls::foregroundProcessGroups({5, 7, 5}), (Words{"-o", "pid=,tpgid=", "-p", "5,7,5"}));
}

TEST(TmuxError, SharesTheCasesAndTextsOfTheRuntimeError) {
    EXPECT_STREQ(TmuxError::invalidWorkingDirectory("~/missing").what(),
                 "The working directory does not exist or is not a folder: ~/missing");
    EXPECT_STREQ(TmuxError::commandFailed("tmux exited with status 1.").what(),
                 "tmux could not complete the request. tmux exited with status 1.");
    EXPECT_STREQ(TmuxError::signalFailed("No foreground process group was available.").what(),
                 "The command could not be stopped with SIGTERM. No foreground process group was available.");
    EXPECT_STREQ(TmuxError::executableMissing().what(),
                 "tmux is unavailable. Reinstall Tavrin, or install tmux with `sudo apt install tmux`.");
    // A CommandRuntimeError converts with its kind and message intact.
    TmuxError converted(CommandRuntimeError::signalFailed("Operation not permitted"));
    EXPECT_EQ(converted.kind(), TmuxError::Kind::signalFailed);
    EXPECT_EQ(converted, TmuxError::signalFailed("Operation not permitted"));
}

}  // namespace
}  // namespace tavrin
