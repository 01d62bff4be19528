// The dashboard's run button over the list model itself, the real tmux
// server and zsh: a click starts the command's session, the next stops it.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include "app/services/clipboard.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/views/common/application_style.h"
#include "app/views/common/command_run_button.h"
#include "app/views/dashboard/command_dashboard_view.h"
#include "core/command_store.h"
#include "support/app/no_clipboard.h"
#include "support/app/real_command_list_model.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/isolated_tmux.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

TEST(CommandDashboardRunTest, TheRunButtonStartsAndStopsTheRealSession) {
    // The window manager runs before anything is shown, so the window can take the keyboard and
    // get real pointer clicks.
    TestDisplay::current().startWindowManager();
    installApplicationStyle(Gdk::Display::get_default());
    IsolatedTmux world;
    // The command's session starts in this folder, so it has to exist before the first click.
    std::filesystem::create_directories(world.workingDirectory());
    ApplicationPaths paths{world.dataRoot()};
    const auto command =
        SavedCommand::make(Uuid::random(), "sleeper", world.workingDirectory().string(), "sleep 300", Timestamp::now());
    // The list is written before the model is made, so the model finds the command when it loads
    // the store.
    CommandStore(paths).save({command}, 1);
    auto model = makeRealCommandListModel(paths, std::make_shared<GlibMainLoopRuntime>(),
                                          world.root() / "settings.json", std::make_shared<NoClipboard>());
    Cancellation monitoring;
    bool ended = false;
    // Monitoring runs until `monitoring` is cancelled; `ended` lets the test wait for it to wind
    // down before the window goes.
    model->monitor(monitoring, [&] { ended = true; });
    // The model loads on the main loop, so its single saved command shows up only after some
    // iterations.
    ASSERT_TRUE(iterateUntil([&] { return model->commands().get().size() == 1; }));

    Gtk::Window window;
    CommandDashboardView dashboard(model, *model, CommandTableActions{});
    dashboard.setCommands(model->commands().get(), CommandDisplayMode::list);
    window.set_default_size(900, 300);
    window.set_child(dashboard);
    showAndWait(window);
    CommandRunButton* button = nullptr;
    // A command's row has several cells and only one holds a run button; a cell without one
    // returns null and is skipped.
    for (auto* cell : dashboard.table().cellsOf(command.id)) {
        if (cell->runButton()) button = cell->runButton();
    }
    ASSERT_TRUE(button);

    click(centreOf(*button));
    ASSERT_TRUE(iterateUntil([&] { return world.hasSession(command.sessionName()); }, 10s));
    // Once the session exists, the button switches to its stop look, which the tooltip shows.
    ASSERT_TRUE(iterateUntil([&] { return button->get_tooltip_text() == "Stop"; }, 10s));
    screenshot("running");

    click(centreOf(*button));
    // The second click stops the session; the model reports idle before the button turns back to
    // "Start".
    ASSERT_TRUE(iterateUntil([&] { return model->runtimeState(command) == app::CommandRuntimeState::idle; }, 10s));
    ASSERT_TRUE(iterateUntil([&] { return button->get_tooltip_text() == "Start"; }, 10s));
    EXPECT_EQ(model->alert().get(), std::nullopt);

    monitoring.cancel();
    ASSERT_TRUE(iterateUntil([&] { return ended; }, 10s));
    // The dashboard is declared after the window, so it is destroyed first; taking it out of the
    // window beforehand keeps the window from holding a destroyed child, and the short iteration
    // runs what is still queued.
    window.unset_child();
    iterateFor(50ms);
}

}  // namespace
}  // namespace tavrin::testing
