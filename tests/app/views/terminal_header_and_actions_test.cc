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
#include "support/app/real_command_list_model.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/isolated_tmux.h"

namespace tavrin {
namespace {

using namespace testing;
using namespace std::chrono_literals;

class TerminalHeaderAndActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        std::filesystem::create_directories(world_.home());
        std::filesystem::create_directories(world_.workingDirectory());
        ApplicationPaths paths(world_.dataRoot());
        model_ = makeRealCommandListModel(paths, runtime_, world_.root() / "settings.json",
                                          std::make_shared<FakeClipboard>());
        app_.application()->add_window(window_);
    }
    void TearDown() override {
        window_.unset_child();
        iterateFor(50ms);
        window_.close();
    }
    // Runs git in `folder`, failing the test on an error.
    static CommandRuntimeProcessResult gitAnywhere(const std::vector<std::string>& words) {
        return CommandRuntimeProcessRunner::run("/usr/bin/git", words);
    }
    std::string git(const std::filesystem::path& folder, std::vector<std::string> words) {
        words.insert(words.begin(), {"-C", folder.string()});
        auto result = gitAnywhere(words);
        EXPECT_EQ(result.status, 0) << result.error;
        return result.output;
    }
    void commitFile(const std::filesystem::path& folder, const std::string& name, const std::string& text) {
        std::ofstream(folder / name) << text;
        git(folder, {"add", name});
        git(folder, {"commit", "-q", "-m", name});
    }
    SavedCommand command(const std::filesystem::path& folder, const std::string& line = "npm run dev") {
        return SavedCommand::make(Uuid::random(), "", folder.string(), line, Timestamp::now());
    }

    IsolatedTmux world_;
    ApplicationFixture app_;
    std::shared_ptr<GlibMainLoopRuntime> runtime_ = std::make_shared<GlibMainLoopRuntime>();
    std::shared_ptr<CommandListModel> model_;
    Gtk::Window window_;
};

TEST_F(TerminalHeaderAndActionsTest, TheHeaderDropsElementsAsItNarrows) {
    auto shown = command(world_.workingDirectory(), "echo '<b>bold</b>'");
    int edits = 0;
    TerminalCommandHeaderView header(model_, shown, [&] { ++edits; });
    EXPECT_EQ(header.density(), TerminalHeaderDensity::full) << "before the first measurement";
    window_.set_child(header);
    window_.set_default_size(1000, 60);
    showAndWait(window_);
    struct Case {
        int width;
        TerminalHeaderDensity density;
    };
    for (auto [width, density] : std::initializer_list<Case>{{760, TerminalHeaderDensity::full},
                                                              {759, TerminalHeaderDensity::regular},
                                                              {600, TerminalHeaderDensity::regular},
                                                              {599, TerminalHeaderDensity::compact},
                                                              {470, TerminalHeaderDensity::compact},
                                                              {469, TerminalHeaderDensity::minimal}}) {
        SCOPED_TRACE(width);
        resizeAndWait(window_, width, 60);
        ASSERT_TRUE(iterateUntil([&] { return header.density() == density; }));
        iterateFor(50ms);
        auto layout = TerminalHeaderLayout::of(density);
        EXPECT_EQ(header.folder().get_visible(), layout.showsFolderLine);
        EXPECT_EQ(header.openInLabel().get_visible(), layout.showsOpenInLabel);
        EXPECT_EQ(header.commandLine().get_visible(), layout.showsCommandLine);
        EXPECT_EQ(header.spacer().get_visible(), layout.showsSpacer);
        EXPECT_EQ(std::string(header.identity().get_tooltip_text()),
                  layout.identityTooltipIsCommandLine ? shown.command : shown.workingDirectory);
        screenshot("width " + std::to_string(width));
    }
    EXPECT_EQ(std::string(header.commandLine().get_text()), "echo '<b>bold</b>'") << "shown literally";
    EXPECT_FALSE(header.restartButton().get_sensitive()) << "idle";
    EXPECT_TRUE(header.ports().endpoints().empty());
    EXPECT_EQ(header.restartButton().get_tooltip_text(), "Restart");

    click(centreOf(header.identity()), 3);
    ASSERT_TRUE(iterateUntil([&] { return header.contextMenu().get_visible(); }));
    click(centreOf(*header.contextMenu().itemButtons()[0]));
    ASSERT_TRUE(iterateUntil([&] { return edits == 1; }));
    iterateFor(200ms);
    EXPECT_EQ(edits, 1);
}

TEST_F(TerminalHeaderAndActionsTest, GitFiguresPullAndPushOverARealRepository) {
    auto upstream = world_.root() / "upstream.git";
    auto seed = world_.root() / "seed";
    auto clone = world_.root() / "clone";
    std::filesystem::create_directories(seed);
    ASSERT_EQ(gitAnywhere({"init", "-q", "--bare", "-b", "main", upstream.string()}).status, 0);
    git(seed, {"init", "-q", "-b", "main"});
    git(seed, {"config", "user.email", "t@example.com"});
    git(seed, {"config", "user.name", "T"});
    commitFile(seed, "a.txt", "one\ntwo\nthree\n");
    git(seed, {"remote", "add", "origin", upstream.string()});
    git(seed, {"push", "-q", "-u", "origin", "main"});
    ASSERT_EQ(gitAnywhere({"clone", "-q", upstream.string(), clone.string()}).status, 0);
    git(clone, {"config", "user.email", "t@example.com"});
    git(clone, {"config", "user.name", "T"});
    commitFile(seed, "b.txt", "b\n");
    commitFile(seed, "c.txt", "c\n");
    git(seed, {"push", "-q"});
    git(clone, {"fetch", "-q"});
    std::ofstream(clone / "a.txt") << "one\n2\nthree\nfour\nfive\n";

    auto service = std::make_shared<GitRepositoryService>();
    TerminalQuickActionsView bar(model_, *runtime_, command(clone), service);
    window_.set_child(bar);
    window_.set_default_size(700, 50);
    showAndWait(window_);
    ASSERT_TRUE(iterateUntil([&] { return bar.state().status().has_value(); }));
    // The figures are the column sums of git's own count.
    long added = 0, deleted = 0;
    std::istringstream numstat(git(clone, {"diff", "--numstat", "HEAD"}));
    for (long a, d; numstat >> a >> d;) {
        std::string name;
        numstat >> name;
        added += a;
        deleted += d;
    }
    EXPECT_EQ(std::string(bar.additions().get_text()), "+" + std::to_string(added));
    EXPECT_EQ(std::string(bar.deletions().get_text()), "-" + std::to_string(deleted));
    EXPECT_EQ(bar.pullLabel().get_text(), "Pull 2");
    EXPECT_EQ(bar.pullButton().get_tooltip_text(), "Pull 2 commits with fast-forward only");
    EXPECT_TRUE(bar.pullButton().get_sensitive());
    EXPECT_EQ(bar.pushLabel().get_text(), "Push 0");
    EXPECT_FALSE(bar.pushButton().get_sensitive());
    screenshot("behind by two");

    click(centreOf(bar.pullButton()));
    ASSERT_TRUE(iterateUntil([&] { return bar.pullLabel().get_text() == "Pull 0"; }, 10s));
    EXPECT_TRUE(std::filesystem::exists(clone / "c.txt"));

    commitFile(clone, "d.txt", "d\n");
    ASSERT_TRUE(iterateUntil([&] { return bar.pushLabel().get_text() == "Push 1"; }, 10s));
    ASSERT_TRUE(bar.pushButton().get_sensitive());
    click(centreOf(bar.pushButton()));
    ASSERT_TRUE(iterateUntil([&] { return bar.pushLabel().get_text() == "Push 0"; }, 10s));
    EXPECT_NE(git(upstream, {"log", "--oneline"}).find("d.txt"), std::string::npos);

    // A pull that cannot fast-forward: git's text in "Couldn’t Pull"; OK closes it.
    commitFile(seed, "e.txt", "e\n");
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
    ASSERT_TRUE(iterateUntil([&] {
        for (auto* window : Gtk::Window::list_toplevels()) {
            if (auto* found = dynamic_cast<Gtk::MessageDialog*>(window); found && found->get_visible()) dialog = found;
        }
        return dialog != nullptr;
    }));
    screenshot("pull failed");
    dialog->response(Gtk::ResponseType::OK);
    ASSERT_TRUE(iterateUntil([&] { return !bar.state().errorMessage(); }));
    EXPECT_TRUE(bar.pullButton().get_sensitive());
    EXPECT_TRUE(bar.pushButton().get_sensitive());
}

TEST_F(TerminalHeaderAndActionsTest, NoRepositoryOrNoCommitShowsOnlyTheTerminalActions) {
    auto empty = world_.root() / "no commit";
    std::filesystem::create_directories(empty);
    git(empty, {"init", "-q"});
    for (const auto& folder : {world_.workingDirectory(), empty}) {
        TerminalQuickActionsView bar(model_, *runtime_, command(folder), std::make_shared<GitRepositoryService>());
        window_.set_child(bar);
        window_.set_default_size(700, 50);
        showAndWait(window_);
        iterateFor(500ms);
        EXPECT_FALSE(bar.pullButton().get_visible());
        EXPECT_FALSE(bar.diffSummary().get_visible());
        EXPECT_TRUE(bar.clearButton().get_visible());
        EXPECT_TRUE(bar.copyAllButton().get_visible());
        auto copyAt = screenPoint(bar.copyAllButton(), bar.copyAllButton().get_width(), 0);
        auto barEnd = screenPoint(bar, bar.get_width(), 0);
        EXPECT_GE(copyAt.x, barEnd.x - 20) << "at the trailing edge";
        window_.unset_child();
    }
}

}  // namespace
}  // namespace tavrin
