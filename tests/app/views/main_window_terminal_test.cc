// The main window showing a command's live terminal, under a real X server and
// window manager, with the real model over a private tmux server: the wheel
// over the sidebar scrolls the sidebar and never reaches the terminal.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include "app/services/xdg_autostart_login_item.h"
#include "app/viewmodels/fake_hot_key_backend.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/views/common/application_style.h"
#include "app/views/window/command_list_view.h"
#include "application_fixture.h"
#include "core/command_store.h"
#include "support/app/no_clipboard.h"
#include "support/app/no_updates.h"
#include "support/app/real_command_list_model.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/isolated_tmux.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// Members are built in declaration order. settings is written inside the tmux world's root, the
// same file that show() later gives the model. The hot key manager gets an empty callback, and the
// login item points at the running executable.
class MainWindowTerminalTest : public ::testing::Test {
protected:
    IsolatedTmux world;
    ApplicationFixture app;
    std::shared_ptr<GlibMainLoopRuntime> loop = std::make_shared<GlibMainLoopRuntime>();
    std::shared_ptr<SettingsStore> settings =
        std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, world.root() / "settings.json");
    std::shared_ptr<FakeHotKeyBackend> backend = std::make_shared<FakeHotKeyBackend>();
    HotKeyManager hotKeys{settings, backend, loop, [] {}};
    CommandPaletteHotKeyManager palette{settings, backend, loop, app.monitor()};
    std::shared_ptr<AppSettings> appSettings = std::make_shared<AppSettings>(
        settings, std::make_shared<XdgAutostartLoginItem>("com.tavrin.app", XdgAutostartLoginItem::runningExecutable()),
        loop);
    UpdateController updates{std::make_shared<NoUpdates>()};
    // Starts on the dashboard; the filter is shared with the view.
    Observed<std::optional<CommandListFilter>> filter{CommandListFilter::dashboard};
    Observed<std::optional<Uuid>> selection;
    std::shared_ptr<CommandListModel> model;
    Gtk::Window window;
    std::unique_ptr<CommandListView> view;

    void SetUp() override { ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default())); }
    // The view is detached from the window and destroyed first. The short iteration lets its
    // pending callbacks run before the window is hidden and removed from the application.
    void TearDown() override {
        window.unset_child();
        view.reset();
        iterateFor(50ms);
        window.set_visible(false);
        app.application()->remove_window(window);
    }

    // Writes the commands to the store in the world's data root, then builds the real model over
    // the private tmux server before the view loads them.
    void show(const std::vector<SavedCommand>& commands) {
        ApplicationPaths paths(world.dataRoot());
        CommandStore(paths).save(commands, 1);
        model = makeRealCommandListModel(paths, loop, world.root() / "settings.json", std::make_shared<NoClipboard>());
        MainWindowServices services{model,    appSettings,
                                    updates,  hotKeys,
                                    palette,  std::make_shared<ObservedSettingsStore>(settings),
                                    loop,     app.monitor(),
                                    "1.0"};
        view = std::make_unique<CommandListView>(std::move(services), filter, selection);
        window.set_default_size(1080, 760);
        window.set_child(*view);
        app.application()->add_window(window);
        showAndWait(window);
    }

    // Polls for up to 10 s, since opening a session and attaching a client takes real tmux calls.
    // Any link from detail to client terminal may be null while the detail is still being built.
    // Success means the client on that terminal is attached to the command's own session.
    bool attachedTo(const SavedCommand& command) {
        return iterateUntil([&] {
            auto* detail = view->detail();
            auto* host = detail && detail->pane() ? detail->pane()->host() : nullptr;
            auto terminal = host ? host->clientTerminal() : std::nullopt;
            return terminal && world.clientSessions()[*terminal] == command.sessionName();
        }, 10s);
    }
    // tmux reports pane_in_mode as "1" while the pane is in a mode such as copy mode, else "0".
    // That is how the test tells whether a wheel-up reached tmux.
    std::string paneMode(const SavedCommand& command) const {
        return world.display(command.sessionName(), "#{pane_in_mode}");
    }
};

TEST_F(MainWindowTerminalTest, TheWheelOverTheSidebarScrollsTheSidebarNotTheShownTerminal) {
    // Four expanded workspaces of eight commands: far more rows than fit.
    std::vector<SavedCommand> commands;
    // Thirty-two commands that each run "true" and exit, enough rows to overflow the sidebar.
    for (int i = 0; i < 32; ++i) {
        commands.push_back(SavedCommand::make(Uuid::random(), "command " + std::to_string(i),
                                              world.workingDirectory().string(), "true", Timestamp::now()));
    }
    show(commands);
    for (int w = 0; w < 4; ++w) {
        view->state().createWorkspace("Workspace " + std::to_string(w));
        const Uuid workspace = view->state().workspaces().back().id;
        // Workspace w gets commands 8w to 8w+7; for example, workspace 2 holds commands 16 to 23.
        for (int i = 0; i < 8; ++i) view->state().addCommand(commands[w * 8 + i].id, workspace);
    }
    iterateFor(500ms);  // the new workspaces' rows slide in

    // Opened with a real click on its row in the first expanded workspace.
    WorkspaceCommandSidebarRowView* row = nullptr;
    // The first workspace that is expanded and has command rows gives the row to click.
    for (const auto& workspace : view->state().workspaces()) {
        auto* rows = view->sidebar().workspaceRows(workspace.id);
        if (rows && rows->isExpanded() && !rows->commandViews().empty()) {
            row = rows->commandViews().front();
            break;
        }
    }
    ASSERT_NE(row, nullptr);
    const SavedCommand shown = row->command();
    click(centreOf(*row));
    ASSERT_TRUE(attachedTo(shown));
    EXPECT_EQ(view->visibleDestination(), "detail");
    // Output enough for a wheel over the terminal to have somewhere to go.
    world.tmux({"send-keys", "-t", shown.sessionName(), "seq 1 200", "Enter"});
    // Once the history holds lines, a wheel-up over the terminal has something to scroll into and
    // enters copy mode.
    ASSERT_TRUE(iterateUntil([&] { return world.display(shown.sessionName(), "#{history_size}") != "0"; }));

    // The sidebar list's nearest scrolled window ancestor; its vertical adjustment shows how far
    // the sidebar has scrolled.
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(view->sidebar().list().get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
    ASSERT_NE(scroller, nullptr);
    auto adjustment = scroller->get_vadjustment();
    // Upper minus page size is the largest scroll value, so more than 100 pixels of travel must be
    // possible.
    ASSERT_GT(adjustment->get_upper() - adjustment->get_page_size(), 100) << "the sidebar has room to scroll";
    ASSERT_EQ(adjustment->get_value(), 0);

    // A scroll that reached the terminal would be in tmux within a tick of
    // the model's drain (8 ms); 300 ms leaves room for a slow tmux call.
    const auto sidebarPoint = centreOf(*scroller);
    movePointer(sidebarPoint);
    // X11 reports the wheel as buttons: 5 scrolls down and 4 scrolls up.
    for (int i = 0; i < 3; ++i) click(sidebarPoint, 5);
    ASSERT_TRUE(iterateUntil([&] { return adjustment->get_value() > 0; }));
    iterateFor(300ms);
    EXPECT_EQ(paneMode(shown), "0");
    const double down = adjustment->get_value();
    screenshot("sidebar scrolled down");

    for (int i = 0; i < 3; ++i) click(sidebarPoint, 4);
    ASSERT_TRUE(iterateUntil([&] { return adjustment->get_value() < down; }));
    iterateFor(300ms);
    EXPECT_EQ(paneMode(shown), "0") << "wheel-ups over the sidebar enter no copy mode";
    EXPECT_EQ(view->visibleDestination(), "detail");
    // The wheel buttons fall on sidebar rows, yet they must not select a row.
    EXPECT_EQ(selection.get(), shown.id) << "wheel buttons open no other command";

    // The same wheel over the terminal still scrolls tmux, and not the sidebar.
    const double resting = adjustment->get_value();
    auto& terminal = view->detail()->pane()->host()->terminal();
    movePointer(centreOf(terminal));
    // Control case: the same wheel-ups over the terminal put tmux into copy mode and leave the
    // sidebar where it was.
    for (int i = 0; i < 3; ++i) click(centreOf(terminal), 4);
    EXPECT_TRUE(iterateUntil([&] { return paneMode(shown) == "1"; }));
    EXPECT_EQ(adjustment->get_value(), resting);
}

}  // namespace
}  // namespace tavrin::testing
