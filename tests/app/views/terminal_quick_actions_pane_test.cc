// The quick-action bar inside the detail pane, under a real X server, over the
// real model, a private tmux server and git repositories the tests make: Copy
// All and Clear on the live pane, Copy All once tmux is gone, and the git
// figures following the selection to another folder.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include <fstream>

#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/views/application_fixture.h"
#include "app/views/common/application_style.h"
#include "app/views/detail/command_workspace_view.h"
#include "core/command_runtime_process_runner.h"
#include "core/command_store.h"
#include "core/tmux_location.h"
#include "platform/gdk_clipboard.h"
#include "support/app/real_command_list_model.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/isolated_tmux.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using namespace std::chrono_literals;

// Each test builds its own model and pane through showPane, since the commands and the tmux search
// path differ per test.
class TerminalQuickActionsPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        fs::create_directories(world_.workingDirectory());
        window_.set_default_size(900, 500);
        app_.application()->add_window(window_);
    }
    void TearDown() override {
        window_.unset_child();
        view_.reset();
        iterateFor(50ms);
        window_.close();
    }

    // The pane over a model of `commands`, tmux looked for in `tmuxSearch`,
    // copying to the display's own clipboard.
    void showPane(const std::vector<SavedCommand>& commands,
                  const std::vector<fs::path>& tmuxSearch = tmuxCandidates()) {
        ApplicationPaths paths(world_.dataRoot());
        CommandStore(paths).save(commands, 1);
        // GdkClipboard copies to the display's real clipboard, which clipboardText then reads
        // back.
        model_ = makeRealCommandListModel(paths, runtime_, world_.root() / "settings.json",
                                          std::make_shared<GdkClipboard>(), tmuxSearch);
        view_ = std::make_unique<CommandWorkspaceView>(model_, *runtime_, defaults_, [](const SavedCommand&) {});
        window_.set_child(*view_);
        showAndWait(window_);
    }
    // Only valid while a command is selected and the pane exists.
    TerminalQuickActionsView& bar() { return view_->pane()->quickActions(); }

    // Waits until the pane's own tmux client is attached to the command's session.
    bool attachedTo(const SavedCommand& command) {
        return iterateUntil([&] {
            auto* pane = view_->pane();
            auto* host = pane ? pane->host() : nullptr;
            auto terminal = host ? host->clientTerminal() : std::nullopt;
            if (!terminal) return false;
            auto clients = world_.tmux({"list-clients", "-F", "#{client_tty} #{session_name}"}).output;
            // Matches the "tty session" pair anywhere in the list-clients output.
            return clients.find(*terminal + " " + command.sessionName()) != std::string::npos;
        }, 10s);
    }
    int historySize(const SavedCommand& command) {
        auto text = world_.display(command.sessionName(), "#{history_size}");
        // -1 stands for no answer from tmux, as when the session does not exist.
        return text.empty() ? -1 : std::stoi(text);
    }
    std::string alertTitle() const { return model_->alert().get() ? model_->alert().get()->title : ""; }

    void git(const fs::path& folder, std::vector<std::string> words) {
        // -C makes git work inside the folder without changing the test's own directory.
        words.insert(words.begin(), {"-C", folder.string()});
        auto result = CommandRuntimeProcessRunner::run("/usr/bin/git", words);
        // A failed ASSERT here returns only from this helper; the calling test keeps running, but
        // gtest marks it failed.
        ASSERT_EQ(result.status, 0) << result.error;
    }
    // A repository with one committed file, then that file rewritten to `edited`.
    fs::path repositoryWithEdits(const std::string& name, const std::string& committed, const std::string& edited) {
        auto folder = world_.root() / name;
        fs::create_directories(folder);
        // A local identity is set because the commit needs one and system configuration is
        // ignored.
        git(folder, {"init", "-q", "-b", "main"});
        git(folder, {"config", "user.email", "t@example.com"});
        git(folder, {"config", "user.name", "T"});
        std::ofstream(folder / "file.txt") << committed;
        git(folder, {"add", "file.txt"});
        git(folder, {"commit", "-q", "-m", "first"});
        std::ofstream(folder / "file.txt") << edited;
        return folder;
    }
    static SavedCommand command(const std::string& title, const fs::path& folder) {
        // Each command runs "true" in the given folder.
        return SavedCommand::make(Uuid::random(), title, folder.string(), "true", Timestamp::now());
    }

    IsolatedTmux world_;
    ApplicationFixture app_;
    std::shared_ptr<GlibMainLoopRuntime> runtime_ = std::make_shared<GlibMainLoopRuntime>();
    std::shared_ptr<ObservedSettingsStore> defaults_ = std::make_shared<ObservedSettingsStore>(
        std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, world_.root() / "defaults.json"));
    std::shared_ptr<CommandListModel> model_;
    Gtk::Window window_;
    std::unique_ptr<CommandWorkspaceView> view_;
};

TEST_F(TerminalQuickActionsPaneTest, CopyAllTakesThePanesWholeHistoryAndClearEmptiesIt) {
    auto shown = command("history", world_.workingDirectory());
    showPane({shown});
    view_->setSelectedCommandID(shown.id);
    ASSERT_TRUE(attachedTo(shown));
    // The marker is printed (not typed) 600 lines before the end.
    world_.tmux({"send-keys", "-t", shown.sessionName(), "echo early-$((6*7)); seq 1 600", "Enter"});
    // Waiting for at least 550 lines of history makes sure the marker has scrolled into the
    // scrollback.
    ASSERT_TRUE(iterateUntil([&] { return historySize(shown) >= 550; }, 10s));

    click(centreOf(bar().copyAllButton()));
    std::string copied;
    ASSERT_TRUE(iterateUntil([&] {
        copied = clipboardText(*view_);
        // "\n600\n" is the last line of the seq output, so its presence means the copy reached the
        // end of the output.
        return copied.find("\n600\n") != std::string::npos;
    }, 10s)) << copied;
    auto marker = copied.find("early-42\n");
    ASSERT_NE(marker, std::string::npos) << "a line far above the visible screen";
    // The marker comes before seq's first line, so the copied history keeps its order.
    EXPECT_LT(marker, copied.find("\n1\n"));
    EXPECT_EQ(alertTitle(), "");
    screenshot("history copied");

    click(centreOf(bar().clearButton()));
    ASSERT_TRUE(iterateUntil([&] { return historySize(shown) == 0; }, 5s));
    // -S - captures from the start of the history, so the marker would show if Clear had left any
    // scrollback.
    auto left = world_.tmux({"capture-pane", "-p", "-S", "-", "-t", shown.sessionName()}).output;
    EXPECT_EQ(left.find("early-42"), std::string::npos) << left;
    EXPECT_EQ(alertTitle(), "");
}

TEST_F(TerminalQuickActionsPaneTest, CopyAllWithTmuxGoneReportsAndKeepsTheClipboard) {
    // The model's own copy of tmux, removed once the pane is attached.
    auto installed = locateTmux();
    ASSERT_TRUE(installed);
    auto tmux = world_.root() / "own bin" / "tmux";
    fs::create_directories(tmux.parent_path());
    fs::copy_file(*installed, tmux);
    auto shown = command("gone", world_.workingDirectory());
    showPane({shown}, {tmux});
    view_->setSelectedCommandID(shown.id);
    ASSERT_TRUE(attachedTo(shown));

    // The clipboard is set beforehand so the test can show that a failed copy leaves it untouched.
    GdkClipboard().setText("kept text");
    fs::remove(tmux);
    click(centreOf(bar().copyAllButton()));
    ASSERT_TRUE(iterateUntil([&] { return alertTitle() != ""; }, 10s));
    EXPECT_EQ(alertTitle(), "Couldn’t copy terminal");
    EXPECT_EQ(clipboardText(*view_), "kept text");
    // The pane and its bar are still there and still answer.
    ASSERT_NE(view_->pane(), nullptr);
    // The failure leaves the button enabled for another try.
    EXPECT_TRUE(bar().copyAllButton().get_sensitive());
    screenshot("copy failed");
}

TEST_F(TerminalQuickActionsPaneTest, SelectingACommandInAnotherFolderPollsThatFolder) {
    auto first = repositoryWithEdits("repo one", "a\n", "a\nb\n");              // +1 -0
    auto second = repositoryWithEdits("repo two", "x\ny\n", "p\nq\nr\n");       // +3 -2
    auto a = command("one", first);
    auto b = command("two", second);
    showPane({a, b});
    view_->setSelectedCommandID(a.id);
    // The figures come from polling the folder, so the test waits for the first result.
    ASSERT_TRUE(iterateUntil([&] { return view_->pane() && bar().additions().get_text() == "+1"; }, 10s));
    EXPECT_EQ(bar().deletions().get_text(), "-0");
    auto* pane = view_->pane();

    view_->setSelectedCommandID(b.id);
    ASSERT_EQ(view_->pane(), pane) << "the same pane follows the selection";
    // Until the new folder answers, the old figures stay.
    EXPECT_TRUE(bar().diffSummary().get_visible());
    EXPECT_EQ(bar().additions().get_text(), "+1");
    ASSERT_TRUE(iterateUntil([&] { return bar().additions().get_text() == "+3"; }, 10s));
    EXPECT_EQ(bar().deletions().get_text(), "-2");

    // The polling goes on over the new folder, not the old one.
    std::ofstream(first / "file.txt") << "a\nb\nc\nd\ne\n";
    std::ofstream(second / "file.txt", std::ios::app) << "s\n";
    ASSERT_TRUE(iterateUntil([&] { return bar().additions().get_text() == "+4"; }, 10s));
    // Two and a half seconds give a poll of the old folder time to overwrite the figures if it
    // were still running.
    iterateFor(2500ms);
    EXPECT_EQ(bar().additions().get_text(), "+4");
    EXPECT_EQ(bar().deletions().get_text(), "-2");
}

}  // namespace
}  // namespace tavrin
