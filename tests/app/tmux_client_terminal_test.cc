// The terminal operations of the application's tmux client against real tmux:
// clear, scroll, capture, attach configurations and switching a real attached
// terminal client between sessions.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "app/services/tmux_client_listings.h"
#include "support/attached_tmux_client.h"
#include "app/tmux_client_fixture.h"
#include "core/text.h"
#include "core/tmux_output.h"

// Drives the application's TmuxClient against a real tmux server set up by the TmuxClientTest
// fixture, and checks each result by asking tmux directly (capture-pane, list-clients,
// show-options) rather than through the client itself. The TerminalOperationsTest helpers read
// pane text, map each attached client's terminal to its session, and build a command whose session
// already holds numbered scrollback. The switching tests attach real terminal clients through
// AttachedClient. They tell those clients apart by tmux's client activity, which counts whole
// seconds, so they wait for a second boundary before attaching the next one.
extern char** environ;

namespace tavrin {
namespace {

using testing::AttachedClient;
using testing::eventually;
using testing::thrown;
using testing::TmuxClientTest;

class TerminalOperationsTest : public TmuxClientTest {
protected:
    // A start of "0" captures from the first visible line and "-" from the oldest history line; -J
    // joins wrapped lines so each numbered line from seq stays whole for the searches below.
    std::string screen(const SavedCommand& c, const std::string& start = "0") const {
        return world.tmux({"capture-pane", "-p", "-J", "-S", start, "-t", c.sessionName()}).output;
    }
    // The terminal each attached client shows, by session.
    std::map<std::string, std::string> sessionOfClients() const {
        std::map<std::string, std::string> sessions;
        // Each line is the client's tty and its session, separated by a tab; a line that does not
        // split into two fields is skipped, and if a tty were listed twice the last session would
        // win.
        for (const auto& line : listingLines(world.tmux({"list-clients", "-F", "#{client_tty}\t#{session_name}"}).output)) {
            auto fields = tabFields(line, 2);
            if (fields.size() == 2) sessions[std::string(fields[0])] = std::string(fields[1]);
        }
        return sessions;
    }
    std::vector<TerminalClient> clientsOf(const SavedCommand& c) const {
        std::vector<TerminalClient> clients;
        // Lines that TerminalClient::parse rejects are dropped; the tests rely on tmux listing the
        // earlier-attached client first and compare the activity field between entries.
        auto listing = world.tmux({"list-clients", "-t", c.sessionName(), "-F", "#{client_tty}\t#{client_activity}"}).output;
        for (const auto& line : listingLines(listing)) {
            if (auto client = TerminalClient::parse(line)) clients.push_back(*client);
        }
        return clients;
    }
    // True once the terminal's tty appears in list-clients for any session, so it serves both for
    // waiting on an attach and for a check on the source session.
    bool attached(const AttachedClient& terminal) const { return sessionOfClients().contains(terminal.terminal()); }
    // A command whose session has scrolled `lines` numbered lines and waits at its prompt.
    SavedCommand commandWithHistory(int lines) {
        // seq prints 1 through `lines`; waiting for the last number framed by CRLF means all
        // output has reached the log, and waiting for idle means the prompt is back before the
        // test acts.
        auto c = command("seq 1 " + std::to_string(lines));
        client.start(c);
        EXPECT_TRUE(logContains(c, "\r\n" + std::to_string(lines) + "\r\n"));
        EXPECT_TRUE(eventuallyIdle(c));
        return c;
    }
};

TEST_F(TerminalOperationsTest, ClearTerminalEmptiesTheScreenAndLaterTheScrollBack) {
    auto c = commandWithHistory(300);
    // More than 200 lines of history are required so the later check can show that the scrollback,
    // and not only the screen, was emptied.
    ASSERT_GT(std::stoi(pane(c, "#{history_size}")), 200);

    client.clearTerminal(c);
    EXPECT_EQ(trimmed(screen(c)), "") << "the reset blanks the screen at once";
    EXPECT_TRUE(eventually([&] { return pane(c, "#{history_size}") == "0"; })) << "the history is cleared in the background";
    // A start of "-" covers the whole history, so an empty result means no old line survived the
    // clear.
    EXPECT_EQ(trimmed(screen(c, "-")), "");
    // Clearing keeps the session alive; it does not kill and recreate it.
    EXPECT_TRUE(world.hasSession(c.sessionName()));
}

TEST_F(TerminalOperationsTest, ScrollingMovesAtMost120LinesAndUsesCopyModeOnlyWhileScrolledBack) {
    auto c = commandWithHistory(400);

    // A zero scroll spawns no process at all, while a downward scroll still makes one tmux call
    // even though the pane is not in copy mode.
    EXPECT_EQ(childrenSpawnedBy([&] { client.scrollTerminal(0, c); }), 0u);
    EXPECT_EQ(childrenSpawnedBy([&] { client.scrollTerminal(-3, c); }), 1u);
    EXPECT_EQ(pane(c, "#{pane_in_mode}"), "0") << "scrolling down outside copy mode does nothing";

    // A request of 500 is clamped to 120 lines; the next +5 gives 125, so the limit applies to
    // each call and not to the total, and -200 is clamped to -120, so 125 - 120 = 5.
    EXPECT_EQ(childrenSpawnedBy([&] { client.scrollTerminal(500, c); }), 1u);
    EXPECT_EQ(pane(c, "#{pane_mode}"), "copy-mode");
    EXPECT_EQ(pane(c, "#{scroll_position}"), "120");
    client.scrollTerminal(5, c);
    EXPECT_EQ(pane(c, "#{scroll_position}"), "125");
    client.scrollTerminal(-200, c);
    EXPECT_EQ(pane(c, "#{scroll_position}"), "5");
    // From position 5, scrolling 10 down passes the bottom.
    client.scrollTerminal(-10, c);
    EXPECT_EQ(pane(c, "#{pane_in_mode}"), "0") << "reaching the bottom leaves copy mode";

    // A scroll makes no session set-up: without a session tmux's message comes back.
    auto never = command("true");
    // The command was never started, so this checks that scrolling reports tmux's failure, with
    // the session name in its detail, instead of creating the session.
    auto error = thrown<TmuxError>([&] { client.scrollTerminal(3, never); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TmuxError::Kind::commandFailed);
    EXPECT_NE(error->detail().find(never.sessionName()), std::string::npos) << error->what();
    EXPECT_FALSE(world.hasSession(never.sessionName()));
}

TEST_F(TerminalOperationsTest, CapturesAreReturnedRaw) {
    auto c = commandWithHistory(400);
    std::string recent = client.captureTerminal(c);
    // The recent capture must match capture-pane -S -200 byte for byte, so no trimming or decoding
    // happens in the client.
    EXPECT_EQ(recent, world.tmux({"capture-pane", "-p", "-J", "-S", "-200", "-t", c.sessionName()}).output);
    EXPECT_EQ(recent.back(), '\n');
    EXPECT_NE(recent.find("\n400\n"), std::string::npos);
    // With 400 numbered lines and only 200 history lines captured above the screen, the early
    // numbers fall outside the capture.
    EXPECT_EQ(recent.find("\n5\n"), std::string::npos) << "only 200 lines above the screen";

    std::string all = client.captureAllTerminal(c);
    EXPECT_EQ(all, world.tmux({"capture-pane", "-p", "-J", "-S", "-", "-t", c.sessionName()}).output);
    EXPECT_NE(all.find("\n1\n2\n3\n"), std::string::npos);
    EXPECT_NE(all.find("\n400\n"), std::string::npos);
}

TEST_F(TerminalOperationsTest, CapturingACommandWithoutASessionStartsItWithoutWaiting) {
    auto c = command("true");
    // A capture of a command with no session creates that session with its runner file, its log
    // file and pane piping on. It records no sleep on the fake clock and does not mark the session
    // as configured.
    client.captureTerminal(c);
    EXPECT_TRUE(world.hasSession(c.sessionName()));
    EXPECT_TRUE(std::filesystem::exists(paths.runnerFile(c)));
    EXPECT_TRUE(std::filesystem::exists(paths.logFile(c)));
    EXPECT_EQ(pane(c, "#{pane_pipe}"), "1");
    EXPECT_TRUE(clock->sleeps().empty()) << "no readiness wait";
    EXPECT_TRUE(client.configuredTerminalSessionNames().empty());
}

TEST_F(TerminalOperationsTest, ShowingTheTerminalOfAnEndedSessionKeepsItsLog) {
    // Each of the four operations is run on a session killed after its command ran, to show that
    // it brings the session back while appending to the old log.
    std::vector<std::pair<std::string, std::function<void(const SavedCommand&)>>> operations{
        {"clearTerminal", [&](const SavedCommand& c) { client.clearTerminal(c); }},
        {"captureTerminal", [&](const SavedCommand& c) { client.captureTerminal(c); }},
        {"captureAllTerminal", [&](const SavedCommand& c) { client.captureAllTerminal(c); }},
        {"terminalConfiguration", [&](const SavedCommand& c) { client.terminalConfiguration(c); }},
    };
    for (const auto& [name, operation] : operations) {
        auto c = command("echo last-run-output");
        client.start(c);
        ASSERT_TRUE(logContains(c, "last-run-output\r\n")) << name;
        // A kill status of 0 ensures the session is really gone before the operation, so the
        // operation has to create it again.
        ASSERT_EQ(world.tmux({"kill-session", "-t", c.sessionName()}).status, 0);
        std::string before = log(c);

        operation(c);
        EXPECT_TRUE(world.hasSession(c.sessionName())) << name;
        // Comparing the prefix proves the earlier bytes were neither truncated nor rewritten.
        EXPECT_EQ(log(c).substr(0, before.size()), before) << name << ": the old bytes are still there";
        EXPECT_TRUE(eventually([&] { return log(c).size() > before.size(); })) << name << ": the new shell appends";

        // Only a run discards them, when it has to start the session.
        ASSERT_EQ(world.tmux({"kill-session", "-t", c.sessionName()}).status, 0);
        // The copy keeps the id, so the session name and log file stay the same and only the typed
        // command changes.
        auto next = c;
        next.command = "echo next-run-output";
        client.start(next);
        // The log is read through `c` because `next` shares its log file.
        ASSERT_TRUE(logContains(c, "next-run-output\r\n")) << name;
        EXPECT_EQ(log(c).find("last-run-output"), std::string::npos) << name;
    }
}

TEST_F(TerminalOperationsTest, TerminalConfigurationSetsUpEachSessionOnceUntilItIsForgotten) {
    auto c = command("true");
    auto configuration = client.terminalConfiguration(c);
    // Expected: tmux at /usr/bin/tmux on the tavrin socket with no config file, attaching to the
    // command's session, in the command's working directory; the comparison covers the whole
    // structure.
    EXPECT_EQ(configuration, (TmuxTerminalConfiguration{c.id, c.sessionName(), "/usr/bin/tmux",
                                                        {"-L", "tavrin", "-f", "/dev/null", "attach-session", "-t", c.sessionName()},
                                                        c.workingDirectory}));
    // The set-up turns the status line off for the session, turns mouse on globally and sets
    // window-size to latest for the window.
    EXPECT_EQ(world.tmux({"show-options", "-v", "-t", c.sessionName(), "status"}).output, "off\n");
    EXPECT_EQ(world.tmux({"show-options", "-g", "-v", "mouse"}).output, "on\n");
    EXPECT_EQ(world.tmux({"show-options", "-w", "-v", "-t", c.sessionName(), "window-size"}).output, "latest\n");
    EXPECT_EQ(client.configuredTerminalSessionNames(), std::set<std::string>{c.sessionName()});

    // Configured once: a second request leaves the (changed) option alone.
    world.tmux({"set-option", "-t", c.sessionName(), "status", "on"});
    EXPECT_EQ(client.terminalConfiguration(c), configuration);
    EXPECT_EQ(world.tmux({"show-options", "-v", "-t", c.sessionName(), "status"}).output, "on\n");

    // A session no listed command owns is forgotten, then configured again.
    EXPECT_EQ(client.existingSessionCommandIDs({command("true")}), std::set<Uuid>{});
    EXPECT_TRUE(client.configuredTerminalSessionNames().empty());
    client.terminalConfiguration(c);
    EXPECT_EQ(world.tmux({"show-options", "-v", "-t", c.sessionName(), "status"}).output, "off\n");

    // An outdated session is shown as it is, never respawned here.
    world.tmux({"set-option", "-t", c.sessionName(), "@tavrin-runner-version", "1"});
    std::string shell = pane(c, "#{pane_pid}");
    client.captureTerminal(c);
    client.clearTerminal(c);
    client.terminalConfiguration(c);
    EXPECT_EQ(pane(c, "#{pane_pid}"), shell);
    EXPECT_EQ(world.tmux({"show-options", "-t", c.sessionName(), "-v", "@tavrin-runner-version"}).output, "1\n");
}

TEST_F(TerminalOperationsTest, AMissingFolderFailsTheTerminalConfigurationBeforeAnyTmuxCall) {
    // The folder "gone" under the root does not exist.
    auto c = command("true", (world.root() / "gone").string());
    std::optional<TmuxError> error;
    EXPECT_EQ(childrenSpawnedBy([&] { error = thrown<TmuxError>([&] { client.terminalConfiguration(c); }); }), 0u);
    ASSERT_TRUE(error);
    EXPECT_EQ(std::string(error->what()), "The working directory does not exist or is not a folder: " + c.workingDirectory);
    // The client without tmux reports the folder and not the missing executable, so the folder
    // check comes before the executable check.
    EXPECT_TRUE(thrown<TmuxError>([&] { clientWithoutTmux().terminalConfiguration(c); })->kind() ==
                TmuxError::Kind::invalidWorkingDirectory);

    // The attach configuration tests nothing and calls nothing.
    TmuxTerminalConfiguration attach;
    // Unlike terminalConfiguration, attachConfiguration accepts the missing folder, only copies
    // it, and creates no session.
    EXPECT_EQ(childrenSpawnedBy([&] { attach = client.attachConfiguration(c); }), 0u);
    EXPECT_EQ(attach.workingDirectory, c.workingDirectory);
    EXPECT_FALSE(world.hasSession(c.sessionName()));
}

TEST_F(TerminalOperationsTest, AttachConfigurationsAreKeyedByCommandAndComparedWhole) {
    auto a = command("true");
    auto b = command("true");
    // bLater shares b's id and differs only in its working directory.
    auto bLater = b;
    bLater.workingDirectory = world.root().string();
    std::map<Uuid, TmuxTerminalConfiguration> configurations;
    EXPECT_EQ(childrenSpawnedBy([&] { configurations = client.attachConfigurations({a, b, bLater}); }), 0u);
    // Three inputs but two ids give two entries.
    ASSERT_EQ(configurations.size(), 2u);
    EXPECT_EQ(configurations.at(a.id), client.attachConfiguration(a));
    EXPECT_EQ(configurations.at(b.id), client.attachConfiguration(bLater)) << "a later command with the same id wins";
    EXPECT_NE(client.attachConfiguration(b), client.attachConfiguration(bLater)) << "they differ only in the folder";
    // An empty list yields an empty map.
    EXPECT_TRUE(client.attachConfigurations({}).empty());
}

TEST_F(TerminalOperationsTest, SwitchingMovesTheMostRecentlyActiveAttachedTerminal) {
    auto source = command("true");
    auto target = command("true");
    auto from = client.terminalConfiguration(source);
    auto to = client.terminalConfiguration(target);

    AttachedClient older(source.sessionName());
    ASSERT_TRUE(eventually([&] { return attached(older); }));
    // Activity is counted in whole seconds: attach the second one a second later.
    std::time_t attachedAt = std::time(nullptr);
    ASSERT_TRUE(eventually([&] { return std::time(nullptr) > attachedAt; }, std::chrono::seconds(3)));
    AttachedClient newer(source.sessionName());
    ASSERT_TRUE(eventually([&] { return attached(newer); }));
    auto clients = clientsOf(source);
    ASSERT_EQ(clients.size(), 2u);
    // The assertions fix the starting order: older is listed first with less activity, so a move
    // of newer shows that the choice followed activity and not list order.
    ASSERT_EQ(clients[0].terminal, older.terminal());
    ASSERT_LT(clients[0].activity, clients[1].activity);

    // With no terminal named, the most recently active client on the source session is moved, and
    // the other one stays.
    client.switchTerminalClient(from, to);
    EXPECT_EQ(sessionOfClients()[newer.terminal()], target.sessionName());
    EXPECT_EQ(sessionOfClients()[older.terminal()], source.sessionName());
}

TEST_F(TerminalOperationsTest, SwitchingANamedTerminalMovesOnlyThatOne) {
    auto source = command("true");
    auto target = command("true");
    auto from = client.terminalConfiguration(source);
    auto to = client.terminalConfiguration(target);

    AttachedClient ours(source.sessionName());
    ASSERT_TRUE(eventually([&] { return attached(ours); }));
    std::time_t attachedAt = std::time(nullptr);
    ASSERT_TRUE(eventually([&] { return std::time(nullptr) > attachedAt; }, std::chrono::seconds(3)));
    AttachedClient users(source.sessionName());
    ASSERT_TRUE(eventually([&] { return attached(users); }));
    auto clients = clientsOf(source);
    ASSERT_EQ(clients.size(), 2u);
    // Here the named terminal is the less active one, so moving it shows the name overrides the
    // activity rule.
    ASSERT_LT(clients[0].activity, clients[1].activity) << "the user's terminal is the more active one";

    client.switchTerminalClient(from, to, ours.terminal());
    EXPECT_EQ(sessionOfClients()[ours.terminal()], target.sessionName());
    EXPECT_EQ(sessionOfClients()[users.terminal()], source.sessionName());

    // Ours is no longer on the source session: nothing moves, the caller rebuilds.
    auto error = thrown<TmuxError>([&] { client.switchTerminalClient(from, to, ours.terminal()); });
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), "tmux could not complete the request. The terminal client is no longer attached.");
    EXPECT_EQ(sessionOfClients()[users.terminal()], source.sessionName());
}

TEST_F(TerminalOperationsTest, SwitchingPicksTheFirstListedAmongEquallyActiveTerminals) {
    auto source = command("true");
    auto target = command("true");
    auto from = client.terminalConfiguration(source);
    auto to = client.terminalConfiguration(target);

    // Attach both within one second, right after a second begins.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::time_t now = std::time(nullptr);
        ASSERT_TRUE(eventually([&] { return std::time(nullptr) > now; }, std::chrono::seconds(3)));
        auto first = std::make_unique<AttachedClient>(source.sessionName());
        ASSERT_TRUE(eventually([&] { return attached(*first); }));
        auto second = std::make_unique<AttachedClient>(source.sessionName());
        ASSERT_TRUE(eventually([&] { return attached(*second); }));
        auto clients = clientsOf(source);
        ASSERT_EQ(clients.size(), 2u);
        // Different activity values mean a second boundary fell between the two attaches, so this
        // try cannot test a tie.
        if (clients[0].activity != clients[1].activity) continue;  // crossed a second: try again

        // With equal activity, the client listed first is the one that moves.
        client.switchTerminalClient(from, to);
        auto sessions = sessionOfClients();
        EXPECT_EQ(sessions[clients[0].terminal], target.sessionName());
        EXPECT_EQ(sessions[clients[1].terminal], source.sessionName());
        return;
    }
    FAIL() << "could not attach two terminals within one second";
}

TEST_F(TerminalOperationsTest, SwitchingWithoutAnAttachedTerminalFails) {
    auto source = command("true");
    auto target = command("true");
    auto from = client.terminalConfiguration(source);
    auto to = client.terminalConfiguration(target);

    // Both sessions exist, but no client is attached to the source.
    auto error = thrown<TmuxError>([&] { client.switchTerminalClient(from, to); });
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), "tmux could not complete the request. The terminal client is no longer attached.");

    // Without the source session, tmux's own message.
    auto gone = client.attachConfiguration(command("true"));
    error = thrown<TmuxError>([&] { client.switchTerminalClient(gone, to); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TmuxError::Kind::commandFailed);
    EXPECT_NE(error->detail().find(gone.sessionName), std::string::npos) << error->what();
}

}  // namespace
}  // namespace tavrin
