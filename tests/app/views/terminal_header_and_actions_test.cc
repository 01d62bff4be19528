// The terminal pane's header and quick-action bar under a real X server, over
// the real model and git repositories the tests make.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include <fstream>
#include <sstream>

#include "app/services/git_repository_service.h"
#include "app/viewmodels/command_list_model_fixture.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/views/application_fixture.h"
#include "app/views/common/application_style.h"
#include "app/views/terminal/terminal_command_header_view.h"
#include "app/views/terminal/terminal_quick_actions_view.h"
#include "core/command_runtime_process_runner.h"
#include "core/command_store.h"
#include "support/app/real_command_list_model.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/isolated_tmux.h"

namespace tavrin {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// Each test shows a terminal header or quick-action bar in one window added to the application. It
// runs over a real command list model in an isolated tmux world with a GLib main loop runtime, and
// over real git repositories made under the world's root.
class TerminalHeaderAndActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        std::filesystem::create_directories(world_.home());
        std::filesystem::create_directories(world_.workingDirectory());
        // The model keeps its data under the world's data root and its settings in the world's
        // settings.json, with a fake clipboard.
        ApplicationPaths paths(world_.dataRoot());
        model_ = makeRealCommandListModel(paths, runtime_, world_.root() / "settings.json",
                                          std::make_shared<FakeClipboard>());
        app_.application()->add_window(window_);
    }
    void TearDown() override {
        // The child is detached, then the loop runs for 50 ms so queued callbacks are handled
        // before the window closes.
        window_.unset_child();
        iterateFor(50ms);
        window_.close();
    }
    // Runs git in `folder`, failing the test on an error.
    static CommandRuntimeProcessResult gitAnywhere(const std::vector<std::string>& words) {
        // Runs /usr/bin/git by absolute path with `words` as given and checks nothing; callers
        // read the status themselves.
        return CommandRuntimeProcessRunner::run("/usr/bin/git", words);
    }
    std::string git(const std::filesystem::path& folder, std::vector<std::string> words) {
        // -C makes git act as if started in `folder`. A nonzero status fails the test, but the
        // output is still returned.
        words.insert(words.begin(), {"-C", folder.string()});
        auto result = gitAnywhere(words);
        EXPECT_EQ(result.status, 0) << result.error;
        return result.output;
    }
    void commitFile(const std::filesystem::path& folder, const std::string& name, const std::string& text) {
        // Overwrites the file, stages it and commits it with the file name as the message. The
        // upstream's one-line log can later be searched for that name.
        std::ofstream(folder / name) << text;
        git(folder, {"add", name});
        git(folder, {"commit", "-q", "-m", name});
    }
    // A bare upstream, a seed that pushes to it, and a clone of it that has
    // fetched two commits it has not merged.
    struct Repositories {
        std::filesystem::path upstream, seed, clone;
    };
    // The clone gets only a.txt from the first push. The seed's two later commits reach it by
    // fetch alone, so it is 2 behind and 0 ahead, and its working tree lacks b.txt and c.txt.
    Repositories cloneTwoBehind() {
        Repositories made{world_.root() / "upstream.git", world_.root() / "seed", world_.root() / "clone"};
        std::filesystem::create_directories(made.seed);
        EXPECT_EQ(gitAnywhere({"init", "-q", "--bare", "-b", "main", made.upstream.string()}).status, 0);
        git(made.seed, {"init", "-q", "-b", "main"});
        git(made.seed, {"config", "user.email", "t@example.com"});
        git(made.seed, {"config", "user.name", "T"});
        commitFile(made.seed, "a.txt", "one\ntwo\nthree\n");
        git(made.seed, {"remote", "add", "origin", made.upstream.string()});
        git(made.seed, {"push", "-q", "-u", "origin", "main"});
        EXPECT_EQ(gitAnywhere({"clone", "-q", made.upstream.string(), made.clone.string()}).status, 0);
        git(made.clone, {"config", "user.email", "t@example.com"});
        git(made.clone, {"config", "user.name", "T"});
        commitFile(made.seed, "b.txt", "b\n");
        commitFile(made.seed, "c.txt", "c\n");
        git(made.seed, {"push", "-q"});
        git(made.clone, {"fetch", "-q"});
        return made;
    }
    // The git error alert on screen, if any.
    static Gtk::MessageDialog* shownDialog() {
        for (auto* window : Gtk::Window::list_toplevels()) {
            if (auto* found = dynamic_cast<Gtk::MessageDialog*>(window); found && found->get_visible()) return found;
        }
        return nullptr;
    }
    SavedCommand command(const std::filesystem::path& folder, const std::string& line = "npm run dev") {
        // An unnamed saved command with a fresh id and the current time, run in `folder`.
        return SavedCommand::make(Uuid::random(), "", folder.string(), line, Timestamp::now());
    }

    IsolatedTmux world_;
    ApplicationFixture app_;
    std::shared_ptr<GlibMainLoopRuntime> runtime_ = std::make_shared<GlibMainLoopRuntime>();
    std::shared_ptr<CommandListModel> model_;
    // world_ is declared earlier, so it already exists when this initializer takes its root.
    std::shared_ptr<ObservedSettingsStore> defaults_ = std::make_shared<ObservedSettingsStore>(
        std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, world_.root() / "defaults.json"));
    // Declared last, the window is destroyed before the model, the runtime and the world.
    Gtk::Window window_;
};

TEST_F(TerminalHeaderAndActionsTest, TheHeaderDropsElementsAsItNarrows) {
    auto shown = command(world_.workingDirectory(), "echo '<b>bold</b>'");
    int edits = 0;
    // The callback counts edits requested from the header's context menu.
    TerminalCommandHeaderView header(model_, shown, defaults_, [&] { ++edits; });
    EXPECT_EQ(header.density(), TerminalHeaderDensity::full) << "before the first measurement";
    window_.set_child(header);
    window_.set_default_size(1000, 60);
    showAndWait(window_);
    struct Case {
        int width;
        TerminalHeaderDensity density;
    };
    // Each pair pins one side of a threshold: full down to 760, regular from 759 to 600, compact
    // from 599 to 470, and minimal at 469 and below.
    for (auto [width, density] : std::initializer_list<Case>{{760, TerminalHeaderDensity::full},
                                                              {759, TerminalHeaderDensity::regular},
                                                              {600, TerminalHeaderDensity::regular},
                                                              {599, TerminalHeaderDensity::compact},
                                                              {470, TerminalHeaderDensity::compact},
                                                              {469, TerminalHeaderDensity::minimal}}) {
        SCOPED_TRACE(width);
        resizeAndWait(window_, width, 60);
        // The density changes only after a measurement, so the test waits for it and then lets
        // layout settle before reading visibility.
        ASSERT_TRUE(iterateUntil([&] { return header.density() == density; }));
        iterateFor(50ms);
        // The expected visibility comes from the layout table for that density, while the open-in
        // button stays mapped at every width.
        auto layout = TerminalHeaderLayout::of(density);
        EXPECT_EQ(header.folder().get_visible(), layout.showsFolderLine);
        EXPECT_TRUE(header.openIn().get_mapped());
        EXPECT_EQ(header.openIn().primaryLabel().get_mapped(), layout.showsOpenInLabel);
        EXPECT_EQ(header.commandLine().get_visible(), layout.showsCommandLine);
        EXPECT_EQ(header.spacer().get_visible(), layout.showsSpacer);
        // The layout decides whether the identity's tooltip gives the command line or the working
        // directory.
        EXPECT_EQ(std::string(header.identity().get_tooltip_text()),
                  layout.identityTooltipIsCommandLine ? shown.command : shown.workingDirectory);
        screenshot("width " + std::to_string(width));
    }
    EXPECT_EQ(std::string(header.commandLine().get_text()), "echo '<b>bold</b>'") << "shown literally";
    EXPECT_FALSE(header.restartButton().get_sensitive()) << "idle";
    EXPECT_TRUE(header.ports().endpoints().empty());
    EXPECT_EQ(header.restartButton().get_tooltip_text(), "Restart");

    // Right-clicking the identity opens its menu, and the first item calls the edit callback. The
    // 200 ms wait checks that no second call arrives.
    click(centreOf(header.identity()), 3);
    ASSERT_TRUE(iterateUntil([&] { return header.contextMenu().get_visible(); }));
    click(centreOf(*header.contextMenu().itemButtons()[0]));
    ASSERT_TRUE(iterateUntil([&] { return edits == 1; }));
    iterateFor(200ms);
    EXPECT_EQ(edits, 1);
}

TEST_F(TerminalHeaderAndActionsTest, GitFiguresPullAndPushOverARealRepository) {
    auto [upstream, seed, clone] = cloneTwoBehind();
    ASSERT_FALSE(HasFailure());
    // Rewrites a.txt from one, two, three to one, 2, three, four, five. numstat counts 3 added and
    // 1 deleted, so the bar should read +3 and -1.
    std::ofstream(clone / "a.txt") << "one\n2\nthree\nfour\nfive\n";

    auto service = std::make_shared<GitRepositoryService>();
    TerminalQuickActionsView bar(model_, *runtime_, command(clone), service);
    window_.set_child(bar);
    window_.set_default_size(700, 50);
    showAndWait(window_);
    // The bar loads its git status asynchronously, so nothing is read before the first status
    // arrives.
    ASSERT_TRUE(iterateUntil([&] { return bar.state().status().has_value(); }));
    // The figures are the column sums of git's own count.
    long added = 0, deleted = 0;
    std::istringstream numstat(git(clone, {"diff", "--numstat", "HEAD"}));
    // Each numstat line gives the added count, the deleted count, then the file name; the name is
    // read only to step past it.
    for (long a, d; numstat >> a >> d;) {
        std::string name;
        numstat >> name;
        added += a;
        deleted += d;
    }
    EXPECT_EQ(std::string(bar.additions().get_text()), "+" + std::to_string(added));
    EXPECT_EQ(std::string(bar.deletions().get_text()), "-" + std::to_string(deleted));
    // Two fetched but unmerged commits make Pull 2. Nothing local is ahead, so push shows 0 and is
    // off.
    EXPECT_EQ(bar.pullLabel().get_text(), "Pull 2");
    EXPECT_EQ(bar.pullButton().get_tooltip_text(), "Pull 2 commits with fast-forward only");
    EXPECT_TRUE(bar.pullButton().get_sensitive());
    EXPECT_EQ(bar.pushLabel().get_text(), "Push 0");
    EXPECT_FALSE(bar.pushButton().get_sensitive());
    screenshot("behind by two");

    // The pull fast-forwards the clone to the seed's commits, so c.txt appears and the pull count
    // drops to 0.
    click(centreOf(bar.pullButton()));
    ASSERT_TRUE(iterateUntil([&] { return bar.pullLabel().get_text() == "Pull 0"; }, 10s));
    EXPECT_TRUE(std::filesystem::exists(clone / "c.txt"));

    // The bar finds this new local commit by its own polling, which makes the clone 1 ahead.
    commitFile(clone, "d.txt", "d\n");
    ASSERT_TRUE(iterateUntil([&] { return bar.pushLabel().get_text() == "Push 1"; }, 10s));
    ASSERT_TRUE(bar.pushButton().get_sensitive());
    click(centreOf(bar.pushButton()));
    ASSERT_TRUE(iterateUntil([&] { return bar.pushLabel().get_text() == "Push 0"; }, 10s));
    // The commit message is the file name, so the pushed commit shows in the upstream's log as
    // d.txt.
    EXPECT_NE(git(upstream, {"log", "--oneline"}).find("d.txt"), std::string::npos);

    // A pull that cannot fast-forward: git's text in "Couldn’t Pull"; OK closes it.
    commitFile(seed, "e.txt", "e\n");
    // The seed takes the clone's pushed d.txt by rebase and pushes e.txt. The clone then commits
    // f.txt and fetches, leaving it 1 ahead and 1 behind, so a fast-forward-only pull must fail.
    git(seed, {"pull", "-q", "--rebase"});
    git(seed, {"push", "-q"});
    commitFile(clone, "f.txt", "f\n");
    git(clone, {"fetch", "-q"});
    ASSERT_TRUE(iterateUntil([&] { return bar.pullButton().get_sensitive(); }, 10s));
    click(centreOf(bar.pullButton()));
    ASSERT_TRUE(iterateUntil([&] { return bar.state().errorMessage().has_value(); }, 10s));
    EXPECT_EQ(bar.state().errorTitle(), "Couldn’t Pull");
    EXPECT_NE(bar.state().errorMessage()->find("fast-forward"), std::string::npos) << *bar.state().errorMessage();
    Gtk::MessageDialog* dialog = nullptr;
    ASSERT_TRUE(iterateUntil([&] { return (dialog = shownDialog()) != nullptr; }));
    screenshot("pull failed");
    dialog->response(Gtk::ResponseType::OK);
    ASSERT_TRUE(iterateUntil([&] { return !bar.state().errorMessage(); }));
    // After OK both buttons are on again, since the clone is still both behind and ahead.
    EXPECT_TRUE(bar.pullButton().get_sensitive());
    EXPECT_TRUE(bar.pushButton().get_sensitive());
}

TEST_F(TerminalHeaderAndActionsTest, NoRepositoryNoCommitOrNoGitShowsOnlyTheTerminalActions) {
    auto empty = world_.root() / "no commit";
    std::filesystem::create_directories(empty);
    git(empty, {"init", "-q"});
    auto committed = world_.root() / "committed";
    std::filesystem::create_directories(committed);
    git(committed, {"init", "-q"});
    git(committed, {"config", "user.email", "t@example.com"});
    git(committed, {"config", "user.name", "T"});
    commitFile(committed, "a.txt", "a\n");
    struct Case {
        std::filesystem::path folder;
        std::filesystem::path gitProgram;
    };
    // Three folders that give the bar no status: one that is not a repository, a repository with
    // no commit, and a committed repository read through a git program that does not exist.
    for (const auto& [folder, gitProgram] :
         std::initializer_list<Case>{{world_.workingDirectory(), "/usr/bin/git"},
                                     {empty, "/usr/bin/git"},
                                     {committed, world_.root() / "no git here" / "git"}}) {
        SCOPED_TRACE(folder.string() + " " + gitProgram.string());
        TerminalQuickActionsView bar(model_, *runtime_, command(folder),
                                     std::make_shared<GitRepositoryService>(gitProgram));
        window_.set_child(bar);
        window_.set_default_size(700, 50);
        showAndWait(window_);
        // The 500 ms lets the status request finish or fail before visibility is checked.
        iterateFor(500ms);
        EXPECT_FALSE(bar.pullButton().get_visible());
        EXPECT_FALSE(bar.diffSummary().get_visible());
        EXPECT_TRUE(bar.clearButton().get_visible());
        EXPECT_TRUE(bar.copyAllButton().get_visible());
        // The copy-all button's right edge must lie within 20 px of the bar's right edge, in
        // screen coordinates.
        auto copyAt = screenPoint(bar.copyAllButton(), bar.copyAllButton().get_width(), 0);
        auto barEnd = screenPoint(bar, bar.get_width(), 0);
        EXPECT_GE(copyAt.x, barEnd.x - 20) << "at the trailing edge";
        EXPECT_FALSE(bar.state().errorMessage()) << "a failing status is not reported";
        EXPECT_EQ(shownDialog(), nullptr);
        // The bar is detached before it leaves scope at the end of each pass.
        window_.unset_child();
    }
}

TEST_F(TerminalHeaderAndActionsTest, AHungRemoteEndsAtTheLimitAndPollingGoesOn) {
    auto [upstream, seed, clone] = cloneTwoBehind();
    ASSERT_FALSE(HasFailure());
    // The remote now never answers: git's ext transport runs a sleep.
    git(clone, {"config", "protocol.ext.allow", "always"});
    git(clone, {"remote", "set-url", "origin", "ext::sleep 60"});
    // Git calls through this service are cut off after 2 seconds.
    auto service = std::make_shared<GitRepositoryService>("/usr/bin/git", 2s);
    TerminalQuickActionsView bar(model_, *runtime_, command(clone), service);
    window_.set_child(bar);
    window_.set_default_size(700, 50);
    showAndWait(window_);
    // Pull 2 still reflects the two commits fetched before the remote was changed.
    ASSERT_TRUE(iterateUntil([&] { return bar.pullButton().get_sensitive(); }, 10s));
    EXPECT_EQ(bar.pullLabel().get_text(), "Pull 2");

    click(centreOf(bar.pullButton()));
    ASSERT_TRUE(iterateUntil([&] { return bar.state().isPulling(); }));
    // While the pull runs both buttons are off, so neither a second pull nor a push can start.
    EXPECT_FALSE(bar.pullButton().get_sensitive());
    EXPECT_FALSE(bar.pushButton().get_sensitive());
    // The wait allows well beyond the 2 second limit, and the message names that limit.
    ASSERT_TRUE(iterateUntil([&] { return bar.state().errorMessage().has_value(); }, 15s));
    EXPECT_EQ(bar.state().errorTitle(), "Couldn’t Pull");
    EXPECT_EQ(*bar.state().errorMessage(), "Git pull did not finish within 2 seconds.");
    Gtk::MessageDialog* dialog = nullptr;
    ASSERT_TRUE(iterateUntil([&] { return (dialog = shownDialog()) != nullptr; }));
    screenshot("pull timed out");
    dialog->response(Gtk::ResponseType::OK);
    ASSERT_TRUE(iterateUntil([&] { return !bar.state().errorMessage(); }));
    EXPECT_TRUE(bar.pullButton().get_sensitive());

    // The status poll still runs and sees a new edit.
    std::ofstream(clone / "a.txt") << "one\ntwo\nthree\nfour\n";
    ASSERT_TRUE(iterateUntil([&] { return bar.additions().get_text() == "+1"; }, 10s));
}

TEST_F(TerminalHeaderAndActionsTest, RestartAndPortsShowOnlyWhileTheCommandRuns) {
    // The command prints a URL with port 4567, then sleeps so it keeps running until stopped.
    auto shown = command(world_.workingDirectory(), "echo http://127.0.0.1:4567/; sleep 600");
    ApplicationPaths paths(world_.dataRoot());
    // The command is saved first and the model rebuilt, so the model loads it from its store.
    CommandStore(paths).save({shown}, 1);
    model_ = makeRealCommandListModel(paths, runtime_, world_.root() / "settings.json",
                                      std::make_shared<FakeClipboard>());
    Cancellation monitoring;
    bool ended = false;
    // monitor runs until `monitoring` is cancelled and then calls back; the test waits for that
    // call at the end.
    model_->monitor(monitoring, [&] { ended = true; });
    ASSERT_TRUE(iterateUntil([&] { return model_->commands().get().size() == 1; }));
    TerminalCommandHeaderView header(model_, shown, defaults_, [] {});
    window_.set_child(header);
    window_.set_default_size(1000, 60);
    showAndWait(window_);
    EXPECT_FALSE(header.restartButton().get_sensitive());
    EXPECT_TRUE(header.ports().endpoints().empty());

    // Whatever the state, ports and restart go with running.
    bool mismatch = false;
    // Called on every pass of the waits below, it records any moment when the command is not
    // running yet ports are listed or restart is enabled.
    auto runningShows = [&] {
        bool running = model_->runtimeState(shown) == app::CommandRuntimeState::running;
        if (!running && (!header.ports().endpoints().empty() || header.restartButton().get_sensitive())) {
            mismatch = true;
        }
        return running;
    };
    click(centreOf(header.runButton()));
    // The header's ports come from the URL the command printed.
    ASSERT_TRUE(iterateUntil([&] { return runningShows() && !header.ports().endpoints().empty(); }, 15s));
    EXPECT_TRUE(header.restartButton().get_sensitive());
    EXPECT_EQ(header.ports().endpoints().front().port, 4567);
    EXPECT_TRUE(header.ports().get_mapped());
    screenshot("running with its port");

    // A restart forgets the ports until the new run announces them again.
    click(centreOf(header.restartButton()));
    ASSERT_TRUE(iterateUntil([&] { return header.ports().endpoints().empty(); }, 10s));
    ASSERT_TRUE(iterateUntil([&] { return runningShows() && !header.ports().endpoints().empty(); }, 15s));

    // A second click on run stops the command, and the wait still checks each state on the way to
    // idle.
    click(centreOf(header.runButton()));
    ASSERT_TRUE(iterateUntil([&] {
        runningShows();
        return model_->runtimeState(shown) == app::CommandRuntimeState::idle;
    }, 15s));
    EXPECT_FALSE(mismatch) << "ports or restart shown while not running";
    EXPECT_FALSE(header.restartButton().get_sensitive());
    EXPECT_TRUE(header.ports().endpoints().empty());
    // Stopping the command this way raises no alert.
    EXPECT_EQ(model_->alert().get(), std::nullopt);

    monitoring.cancel();
    ASSERT_TRUE(iterateUntil([&] { return ended; }, 10s));
}

}  // namespace
}  // namespace tavrin
