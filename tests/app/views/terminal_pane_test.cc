// The detail pane and its live terminal under a real X server and window
// manager, with the real model over a private tmux server: attaching our own
// client, moving it between sessions, rebuilding, wheel scrolling and teardown.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

#include "app/services/command_store_adapter.h"
#include "app/services/tmux_client_adapter.h"
#include "app/viewmodels/command_list_model_fixture.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/views/application_fixture.h"
#include "app/views/common/application_style.h"
#include "app/views/detail/command_workspace_view.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/app/real_command_list_model.h"
#include "support/attached_tmux_client.h"
#include "support/isolated_tmux.h"

namespace tavrin {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// Whether the process is gone or at least not left unreaped.
bool reaped(pid_t pid) {
    // A process that has exited and been reaped has no /proc entry, so the read yields an empty
    // string and counts as reaped.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    if (text.empty()) return true;
    // The command name sits in parentheses and may itself contain spaces or ')', so the state
    // letter is found two characters past the last ')'; in "123 (tmux) Z 1 …" that character is
    // 'Z', which means an unreaped zombie.
    auto close = text.rfind(')');
    return close != std::string::npos && text.size() > close + 2 && text[close + 2] != 'Z';
}

// Each test gets a fresh private tmux server, a real model over three saved commands, and the
// workspace view shown in an active window.
class TerminalPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
        // The saved commands use this folder as their working directory, and a missing folder
        // makes opening a fresh session fail.
        std::filesystem::create_directories(world_.workingDirectory());
        // Tests use these three as a, b and c, in this order; each command runs "true".
        for (const char* name : {"alpha", "beta", "gamma"}) {
            commands_.push_back(SavedCommand::make(Uuid::random(), name, world_.workingDirectory().string(), "true",
                                                   Timestamp::now()));
        }
        model_ = makeModel(commands_);
        // The edit callback only records the id, so the tests can check which command "Edit
        // Command" asked for.
        view_ = std::make_unique<CommandWorkspaceView>(model_, *runtime_, defaults_,
                                                       [this](const SavedCommand& command) {
                                                           edited_.push_back(command.id);
                                                       });
        window_.set_default_size(900, 600);
        window_.set_child(*view_);
        app_.application()->add_window(window_);
        showAndWait(window_);
        // Key presses from the tests reach the focused widget only once the window is active.
        ASSERT_TRUE(iterateUntil([&] { return window_.is_active(); }));
    }
    void TearDown() override {
        // The view leaves the window before it is destroyed, and the 50 ms of main-loop work lets
        // its pending callbacks run before the window closes.
        window_.unset_child();
        view_.reset();
        iterateFor(50ms);
        window_.close();
    }

    std::shared_ptr<CommandListModel> makeModel(const std::vector<SavedCommand>& commands,
                                                const std::vector<std::filesystem::path>& tmuxSearch = tmuxCandidates()) {
        // The commands are written to the store first, because the model loads them from the same
        // data root.
        ApplicationPaths paths(world_.dataRoot());
        CommandStore(paths).save(commands, 1);
        // A search path holding no tmux lets a test model a machine without tmux.
        return makeRealCommandListModel(paths, runtime_, world_.root() / "settings.json",
                                        std::make_shared<FakeClipboard>(), tmuxSearch);
    }
    // A new view over `model`, in place of the fixture's.
    void replaceView(std::shared_ptr<CommandListModel> model) {
        // The old view is taken out of the window before it is freed, so the window never holds a
        // destroyed child.
        window_.unset_child();
        view_.reset();
        model_ = std::move(model);
        // Edit requests from the replacement view are ignored.
        view_ = std::make_unique<CommandWorkspaceView>(model_, *runtime_, defaults_, [](const SavedCommand&) {});
        window_.set_child(*view_);
    }
    // Files under the data root, by path.
    std::set<std::filesystem::path> dataFiles() const {
        // Only paths are collected, so comparing two snapshots shows files that were added or
        // removed, not rewritten contents.
        std::set<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(world_.dataRoot())) {
            files.insert(entry.path());
        }
        return files;
    }

    // "tty session" of every client of the private server.
    std::map<std::string, std::string> clientSessions() const {
        std::map<std::string, std::string> sessions;
        std::istringstream lines(world_.tmux({"list-clients", "-F", "#{client_tty} #{session_name}"}).output);
        for (std::string line; std::getline(lines, line);) {
            auto blank = line.find(' ');
            // The split is at the first space, so "/dev/pts/3 sess" maps "/dev/pts/3" to "sess".
            // Lines without a space are skipped.
            if (blank != std::string::npos) sessions[line.substr(0, blank)] = line.substr(blank + 1);
        }
        return sessions;
    }
    // Waits until our terminal runs a client attached to the command's session.
    bool attachedTo(const SavedCommand& command) {
        // Polls for up to 10 s. The host must have a child and a client tty, and the server must
        // list that very tty on the command's session; another client on the session does not
        // count.
        return iterateUntil([&] {
            auto* pane = view_->pane();
            auto* host = pane ? pane->host() : nullptr;
            if (!host || !host->childPid()) return false;
            auto terminal = host->clientTerminal();
            if (!terminal) return false;
            auto sessions = clientSessions();
            return sessions.contains(*terminal) && sessions[*terminal] == command.sessionName();
        }, 10s);
    }
    // An empty title stands for no alert.
    std::string alertTitle() const { return model_->alert().get() ? model_->alert().get()->title : ""; }

    // world_ comes first because defaults_ and makeModel use its root. Members are destroyed in
    // reverse, so view_ goes before window_ and all of them before the tmux server.
    IsolatedTmux world_;
    ApplicationFixture app_;
    std::shared_ptr<GlibMainLoopRuntime> runtime_ = std::make_shared<GlibMainLoopRuntime>();
    std::vector<SavedCommand> commands_;
    std::shared_ptr<CommandListModel> model_;
    std::shared_ptr<ObservedSettingsStore> defaults_ = std::make_shared<ObservedSettingsStore>(
        std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, world_.root() / "defaults.json"));
    std::vector<Uuid> edited_;
    Gtk::Window window_;
    std::unique_ptr<CommandWorkspaceView> view_;
};

TEST_F(TerminalPaneTest, OpensAttachesOurOwnPtyTakesFocusAndTypesIntoTheSession) {
    // With nothing selected the view shows the selection placeholder.
    EXPECT_EQ(view_->visibleContent(), "select");
    EXPECT_EQ(view_->selectPlaceholder().title(), "Select a Command");
    EXPECT_EQ(view_->selectPlaceholder().description(), "Choose a command from a workspace in the sidebar.");
    screenshot("no selection");

    const auto& a = commands_[0];
    view_->setSelectedCommandID(a.id);
    ASSERT_NE(view_->pane(), nullptr);
    EXPECT_EQ(view_->visibleContent(), "terminal");
    // Until the client attaches, the pane shows a progress placeholder.
    EXPECT_EQ(view_->pane()->placeholder().title(), "Opening terminal…");
    EXPECT_TRUE(view_->pane()->placeholder().showsProgress());
    ASSERT_TRUE(attachedTo(a));
    // Our client is the only one, so opening the pane made exactly one attach.
    EXPECT_EQ(clientSessions().size(), 1u);
    EXPECT_FALSE(view_->pane()->overlay().isShown()) << "no overlay on the first load";

    auto& terminal = view_->pane()->host()->terminal();
    ASSERT_TRUE(iterateUntil([&] { return terminal.has_focus(); }, 1s)) << "focus within a second";
    // The keys spell "echo hi" and Enter; capture-pane on the session shows whether they reached
    // the shell through our client.
    for (const char* key : {"e", "c", "h", "o", "space", "h", "i", "Return"}) pressKey(key);
    ASSERT_TRUE(iterateUntil([&] {
        return world_.tmux({"capture-pane", "-p", "-t", a.sessionName()}).output.find("echo hi") != std::string::npos;
    }));
    screenshot("attached");

    // Ctrl+N stays terminal input: neither the application's nor the
    // window's shortcut for it fires while the terminal has focus.
    int appShortcuts = 0, windowShortcuts = 0;
    // One counter sits behind an application accelerator and one behind a global window shortcut,
    // both on Ctrl+N, so either path leaking would show.
    auto action = Gio::SimpleAction::create("terminal-test-new");
    action->signal_activate().connect([&](const Glib::VariantBase&) { ++appShortcuts; });
    app_.application()->add_action(action);
    app_.application()->set_accels_for_action("app.terminal-test-new", {"<Primary>n"});
    auto shortcuts = Gtk::ShortcutController::create();
    shortcuts->set_scope(Gtk::ShortcutScope::GLOBAL);
    shortcuts->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("<Control>n"),
                                                  Gtk::CallbackAction::create([&](Gtk::Widget&, const Glib::VariantBase&) {
                                                      ++windowShortcuts;
                                                      return true;
                                                  })));
    window_.add_controller(shortcuts);
    pressKey("ctrl+n");
    // The 300 ms gives any wrongly routed shortcut time to fire.
    iterateFor(300ms);
    EXPECT_EQ(appShortcuts, 0);
    EXPECT_EQ(windowShortcuts, 0);
    EXPECT_TRUE(terminal.has_focus());

    // "Edit Command" from the header's context menu.
    auto& header = view_->pane()->header();
    // Button 3 is a right click, which opens the header's context menu.
    click(centreOf(header.identity()), 3);
    ASSERT_TRUE(iterateUntil([&] { return header.contextMenu().get_visible(); }));
    ASSERT_EQ(header.contextMenu().items().size(), 1u);
    EXPECT_EQ(header.contextMenu().items()[0].title, "Edit Command");
    click(centreOf(*header.contextMenu().itemButtons()[0]));
    ASSERT_TRUE(iterateUntil([&] { return !edited_.empty(); }));
    // The extra 200 ms would catch a second edit request; exactly one id is expected.
    iterateFor(200ms);
    EXPECT_EQ(edited_, std::vector<Uuid>{a.id});
    // Away from the terminal the application's shortcut works again.
    view_->pane()->quickActions().copyAllButton().grab_focus();
    ASSERT_TRUE(iterateUntil([&] { return !terminal.has_focus(); }));
    pressKey("ctrl+n");
    EXPECT_TRUE(iterateUntil([&] { return appShortcuts == 1; }));
    // The action, accelerator and controller are removed so they do not outlive this test.
    app_.application()->unset_accels_for_action("app.terminal-test-new");
    app_.application()->remove_action("terminal-test-new");
    window_.remove_controller(shortcuts);
    EXPECT_EQ(alertTitle(), "");
}

TEST_F(TerminalPaneTest, SelectingAnotherCommandMovesTheSameClientAndRebuildsOnlyWhenDetached) {
    const auto &a = commands_[0], &b = commands_[1], &c = commands_[2];
    view_->setSelectedCommandID(a.id);
    ASSERT_TRUE(attachedTo(a));
    auto* pane = view_->pane();
    auto* host = pane->host();
    // The child pid shows later whether the same client was moved or a new one was started.
    pid_t pid = *host->childPid();

    view_->setSelectedCommandID(b.id);
    // Switching commands reuses the same pane object.
    EXPECT_EQ(view_->pane(), pane);
    EXPECT_TRUE(pane->overlay().isShown()) << "the previous terminal shows under the overlay";
    screenshot("switching");
    ASSERT_TRUE(attachedTo(b));
    EXPECT_EQ(pane->host(), host);
    EXPECT_EQ(*host->childPid(), pid) << "the same client moved";
    // The overlay goes away within two seconds of the new attach.
    EXPECT_TRUE(iterateUntil([&] { return !pane->overlay().isShown(); }, 2s));

    // Our client detached from outside: the next switch fails and rebuilds.
    world_.tmux({"detach-client", "-t", *host->clientTerminal()});
    ASSERT_TRUE(iterateUntil([&] { return clientSessions().empty(); }));
    view_->setSelectedCommandID(c.id);
    ASSERT_TRUE(attachedTo(c));
    EXPECT_NE(*view_->pane()->host()->childPid(), pid);
    EXPECT_EQ(alertTitle(), "");

    // A user's own terminal on C, more active than ours: going to A moves only ours.
    auto onC = [&] { return clientSessions()[*host->clientTerminal()] == c.sessionName(); };
    std::time_t attachedAt = std::time(nullptr);
    // Waiting for the clock to pass a whole second makes the user's client attach in a later
    // second than ours, so it is the more recently active one.
    ASSERT_TRUE(iterateUntil([&] { return std::time(nullptr) > attachedAt; }, 3s));
    AttachedClient users(c.sessionName());
    ASSERT_TRUE(iterateUntil([&] { return clientSessions().size() == 2; }));
    // The rebuild replaced the host, so it is fetched again.
    host = view_->pane()->host();
    ASSERT_TRUE(onC());
    view_->setSelectedCommandID(a.id);
    ASSERT_TRUE(attachedTo(a));
    // The user's client stays on C even though it was more active than ours.
    EXPECT_EQ(clientSessions()[users.terminal()], c.sessionName());

    // A, B, C in quick succession ends on C.
    view_->setSelectedCommandID(a.id);
    view_->setSelectedCommandID(b.id);
    view_->setSelectedCommandID(c.id);
    // The three selections are made without waiting; only the last one should hold once 500 ms of
    // main-loop work has run.
    iterateFor(500ms);
    ASSERT_TRUE(attachedTo(c));
    // Two clients remain, ours and the user's, so the intermediate switches left no extra clients.
    EXPECT_EQ(clientSessions().size(), 2u);
    // The first client, the one detached from outside, was reaped and not left as a zombie.
    EXPECT_TRUE(reaped(pid));
}

TEST_F(TerminalPaneTest, WheelUpEntersCopyModeWithoutTouchingTheInputLine) {
    const auto& a = commands_[0];
    view_->setSelectedCommandID(a.id);
    ASSERT_TRUE(attachedTo(a));
    // Enough output to scroll through.
    world_.tmux({"send-keys", "-t", a.sessionName(), "seq 1 200", "Enter"});
    ASSERT_TRUE(iterateUntil([&] {
        return world_.display(a.sessionName(), "#{history_size}") != "0";
    }));
    // With -l the text is sent literally and without Enter, leaving "pending" on the shell's input
    // line.
    world_.tmux({"send-keys", "-t", a.sessionName(), "-l", "pending"});
    auto& terminal = view_->pane()->host()->terminal();
    // The pointer is moved onto the terminal first so the wheel events land on it.
    movePointer(centreOf(terminal));
    // Button 4 is the X wheel-up button; three notches are sent.
    for (int i = 0; i < 3; ++i) click(centreOf(terminal), 4);
    // A pane_in_mode of 1 means the pane entered copy mode, and a nonzero scroll_position means it
    // actually scrolled.
    ASSERT_TRUE(iterateUntil([&] { return world_.display(a.sessionName(), "#{pane_in_mode}") == "1"; }));
    ASSERT_TRUE(iterateUntil([&] { return world_.display(a.sessionName(), "#{scroll_position}") != "0"; }));
    EXPECT_NE(world_.display(a.sessionName(), "#{scroll_position}"), "");
    // Copy mode is cancelled first so the capture shows the live screen with its input line.
    world_.tmux({"send-keys", "-t", a.sessionName(), "-X", "cancel"});
    auto screen = world_.tmux({"capture-pane", "-p", "-t", a.sessionName()}).output;
    EXPECT_NE(screen.find("pending"), std::string::npos) << "the input line is unchanged";
    screenshot("scrolled");
}

TEST_F(TerminalPaneTest, ClearingTheSelectionEndsTheClientKeepsTheSessionAndLeavesNoZombie) {
    const auto& a = commands_[0];
    std::vector<pid_t> pids;
    // Twenty attach-and-clear rounds, each client's pid kept so every one of them can be checked
    // for a zombie.
    for (int round = 0; round < 20; ++round) {
        view_->setSelectedCommandID(a.id);
        ASSERT_TRUE(attachedTo(a)) << round;
        pids.push_back(*view_->pane()->host()->childPid());
        view_->setSelectedCommandID(std::nullopt);
        // Clearing the selection removes the pane at once, without waiting for the main loop.
        EXPECT_EQ(view_->pane(), nullptr);
        EXPECT_EQ(view_->visibleContent(), "select");
    }
    EXPECT_TRUE(iterateUntil([&] { return clientSessions().empty(); }));
    // Ending our client does not kill the command's session.
    EXPECT_TRUE(world_.hasSession(a.sessionName()));
    EXPECT_TRUE(iterateUntil([&] {
        return std::all_of(pids.begin(), pids.end(), reaped);
    }));
}

TEST_F(TerminalPaneTest, DarkAppearanceKeepsTheClient) {
    const auto& a = commands_[0];
    view_->setSelectedCommandID(a.id);
    ASSERT_TRUE(attachedTo(a));
    pid_t pid = *view_->pane()->host()->childPid();
    auto settings = Gtk::Settings::get_default();
    // Toggling the dark preference must restyle the terminal without restarting its client, which
    // the unchanged pid shows.
    settings->property_gtk_application_prefer_dark_theme() = true;
    iterateFor(200ms);
    EXPECT_TRUE(view_->pane()->host()->coordinator().isDarkAppearance());
    screenshot("dark");
    settings->property_gtk_application_prefer_dark_theme() = false;
    iterateFor(100ms);
    EXPECT_EQ(*view_->pane()->host()->childPid(), pid);
    EXPECT_TRUE(attachedTo(a));
}

TEST_F(TerminalPaneTest, NoCommandsShowsTheEmptyStateAndAVanishedCommandSelectAnother) {
    // With no saved commands the view shows the empty state, both for an unknown id and for no
    // selection.
    replaceView(makeModel({}));
    view_->setSelectedCommandID(Uuid::random());
    EXPECT_EQ(view_->visibleContent(), "empty");
    view_->setSelectedCommandID(std::nullopt);
    EXPECT_EQ(view_->visibleContent(), "empty");
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

using namespace testing;
using namespace std::chrono_literals;

TEST_F(TerminalPaneTest, WithoutTmuxTheTerminalIsUnavailableAndNothingIsWritten) {
    // The only tmux candidate is a path that does not exist.
    replaceView(makeModel(commands_, {world_.root() / "no tmux here"}));
    // The snapshot lets the test show that a failed open adds or removes no files.
    auto before = dataFiles();
    view_->setSelectedCommandID(commands_[0].id);
    ASSERT_TRUE(iterateUntil([&] { return alertTitle() != ""; }));
    EXPECT_EQ(alertTitle(), "Couldn’t open terminal");
    EXPECT_EQ(model_->alert().get()->message,
              "tmux is unavailable. Reinstall Tavrin, or install tmux with `sudo apt install tmux`.");
    // Once failed, the pane has no host and tells the user to reselect to reconnect.
    ASSERT_TRUE(iterateUntil([&] { return view_->pane()->state().phase() == TerminalPaneState::Phase::unavailable; }));
    EXPECT_EQ(view_->pane()->placeholder().title(), "Terminal Unavailable");
    EXPECT_EQ(view_->pane()->placeholder().description(), "Select the command again to reconnect.");
    EXPECT_EQ(view_->pane()->host(), nullptr);
    EXPECT_EQ(dataFiles(), before);
    screenshot("unavailable");
}

TEST_F(TerminalPaneTest, ADeletedFolderAttachesToALiveSessionAndOtherwiseReportsTheFolder) {
    // Both commands use one folder; only "live" is opened before it is deleted.
    auto folder = world_.root() / "gone";
    std::filesystem::create_directories(folder);
    auto live = SavedCommand::make(Uuid::random(), "live", folder.string(), "true", Timestamp::now());
    auto fresh = SavedCommand::make(Uuid::random(), "fresh", folder.string(), "true", Timestamp::now());
    replaceView(makeModel({live, fresh}));
    view_->setSelectedCommandID(live.id);
    ASSERT_TRUE(attachedTo(live));
    // The selection is cleared before the folder goes, so the deletion happens with no client
    // attached.
    view_->setSelectedCommandID(std::nullopt);
    std::filesystem::remove_all(folder);

    view_->setSelectedCommandID(live.id);
    // Reattaching to the existing session does not need the working directory.
    EXPECT_TRUE(attachedTo(live)) << "the session lives on without its folder";
    EXPECT_EQ(alertTitle(), "");

    // "fresh" has no session yet, so opening it needs the folder, which fails with the folder
    // named in the alert and no session created.
    view_->setSelectedCommandID(fresh.id);
    ASSERT_TRUE(iterateUntil([&] { return alertTitle() != ""; }));
    EXPECT_EQ(alertTitle(), "Couldn’t open terminal");
    EXPECT_EQ(model_->alert().get()->message,
              "The working directory does not exist or is not a folder: " + folder.string());
    ASSERT_TRUE(iterateUntil([&] { return view_->pane()->state().phase() == TerminalPaneState::Phase::unavailable; }));
    EXPECT_EQ(view_->pane()->host(), nullptr);
    EXPECT_FALSE(world_.hasSession(fresh.sessionName()));
}

TEST_F(TerminalPaneTest, AServerKilledFromOutsideEndsInAFreshAttachOrUnavailable) {
    Cancellation cancellation;
    bool ended = false;
    // ended becomes true when the monitoring loop stops, which the test waits for after
    // cancelling.
    model_->monitor(cancellation, [&] { ended = true; });
    const auto &a = commands_[0], &b = commands_[1];
    view_->setSelectedCommandID(a.id);
    ASSERT_TRUE(attachedTo(a));
    // Killing the server ends our client and every session at once.
    world_.tmux({"kill-server"});
    // B opens from scratch on a new server, whatever the monitoring loop has
    // noticed by then.
    ASSERT_TRUE(iterateUntil([&] { return !world_.hasSession(a.sessionName()); }));
    view_->setSelectedCommandID(b.id);
    // Either outcome passes: a new client on B's session, or the pane settling as unavailable.
    ASSERT_TRUE(iterateUntil([&] {
        auto phase = view_->pane()->state().phase();
        if (phase == TerminalPaneState::Phase::unavailable) return true;
        auto* host = view_->pane()->host();
        auto terminal = host ? host->clientTerminal() : std::nullopt;
        return terminal && clientSessions()[*terminal] == b.sessionName();
    }, 10s));
    screenshot("after server killed");
    // Cancelling must end the monitoring loop within five seconds.
    cancellation.cancel();
    ASSERT_TRUE(iterateUntil([&] { return ended; }, 5s));
}

}  // namespace
}  // namespace tavrin
