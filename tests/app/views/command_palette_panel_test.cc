// The palette's floating panel on a real X server under openbox, beside
// "another application" (a plain X window of the test's own): placement,
// window-manager state, focus taken and handed back, dismissal once per user
// action, dropped keys, key equivalents and the search field's keys.
#include <gtest/gtest.h>

#include <gtkmm.h>
#include <sys/wait.h>

#include <csignal>

#include "app/services/process_runner.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/views/application_fixture.h"
#include "app/views/common/application_style.h"
#include "app/views/palette/command_palette_panel_controller.h"
#include "core/command_store.h"
#include "platform/x11_desktop.h"
#include "platform/x11_floating_panel.h"
#include "support/app/no_clipboard.h"
#include "support/app/real_command_list_model.h"
#include "support/display/foreign_x_window.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/display/x11_windows.h"
#include "support/isolated_tmux.h"

namespace tavrin {
namespace {

using namespace testing;
using namespace std::chrono_literals;

class CommandPalettePanelTest : public ::testing::Test {
protected:
    ApplicationFixture app;
    IsolatedTmux world;
    ApplicationPaths paths{world.dataRoot()};
    std::shared_ptr<GlibMainLoopRuntime> runtime = std::make_shared<GlibMainLoopRuntime>();
    SavedCommand web = SavedCommand::make(Uuid::random(), "web", world.workingDirectory().string(), "echo web",
                                          Timestamp::now());
    SavedCommand api = SavedCommand::make(Uuid::random(), "api", world.workingDirectory().string(), "echo api",
                                          Timestamp::now());
    std::shared_ptr<CommandListModel> model;
    std::shared_ptr<CommandPalettePanelController> controller;
    ForeignXWindow other{40, 40, 300, 200};
    Gtk::Window mainWindow;
    int mainWindowKeys = 0;
    // What the application's dismiss step did, and the window it hands the focus back to.
    int dismissals = 0;
    std::optional<x11::WindowID> origin;
    std::vector<std::string> navigation;

    CommandPalettePanelTest() {
        installApplicationStyle(Gdk::Display::get_default());
        std::filesystem::create_directories(world.workingDirectory());
        CommandStore(paths).save({web, api}, 1);
        model = makeRealCommandListModel(paths, runtime, world.root() / "settings.json",
                                         std::make_shared<NoClipboard>());
        CommandPalettePanelController::Dependencies dependencies;
        dependencies.model = model;
        dependencies.defaults = std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain,
                                                                world.root() / "settings.json");
        dependencies.userTime = [] { return x11::lastUserTime(); };
        controller = std::make_shared<CommandPalettePanelController>(std::move(dependencies));
        app.application()->add_window(controller->panel());
        controller->watchApplication(app.application());
        // The application's show and hide steps, as the delegate takes them.
        controller->setOnDismiss([this] {
            ++dismissals;
            hide();
        });
        // Our main window, which counts the keys it gets.
        mainWindow.set_title("Main");
        mainWindow.set_default_size(300, 200);
        auto keys = Gtk::EventControllerKey::create();
        keys->signal_key_pressed().connect(
            [this](guint, guint, Gdk::ModifierType) {
                ++mainWindowKeys;
                return false;
            },
            false);
        mainWindow.add_controller(keys);
        app.application()->add_window(mainWindow);
    }
    ~CommandPalettePanelTest() override {
        controller->orderOut();
        mainWindow.set_visible(false);
        app.application()->remove_window(mainWindow);
        app.application()->remove_window(controller->panel());
        iterateFor(50ms);
    }

    void configure() {
        CommandPaletteActions actions;
        actions.openCommand = [this](const SavedCommand& c) { navigation.push_back("open:" + *c.alias); };
        actions.editCommand = [this](const SavedCommand& c) { navigation.push_back("edit:" + *c.alias); };
        actions.openTab = [this](CommandListFilter tab) { navigation.push_back(std::string(rawValue(tab))); };
        controller->installContent(actions);
    }
    void show() {
        if (!controller->isVisible()) origin = x11::activeWindow();
        controller->show();
    }
    void hide() {
        auto back = std::exchange(origin, std::nullopt);
        controller->orderOut();
        if (back) x11::activateWindow(*back);
    }
    bool panelActive() { return iterateUntil([&] { return controller->panel().is_active(); }); }
    std::uint64_t panelWindow() { return *x11::windowOf(controller->panel()); }
    void press(const std::string& keys) {
        pressKey(keys);
        iterateFor(150ms);
    }
    void type(const std::string& text) {
        ProcessRunner::run("/usr/bin/xdotool", {"type", "--delay", "30", text});
        iterateFor(200ms);
    }
    CommandPaletteViewState& state() { return controller->hostingView()->state(); }
    CommandPaletteSearchField& field() { return controller->hostingView()->searchField(); }
};

TEST_F(CommandPalettePanelTest, ShowsCentredAboveTakesTheKeysAndHandsTheFocusBack) {
    ASSERT_TRUE(other.activate());
    // Before any configure, show() does nothing.
    controller->show();
    iterateFor(100ms);
    EXPECT_FALSE(controller->isVisible());

    configure();
    show();
    ASSERT_TRUE(panelActive());
    ASSERT_TRUE(iterateUntil([&] { return field().has_focus(); }));
    EXPECT_EQ(other.activeWindow(), panelWindow());
    // Centred in the work area of the pointer's monitor, the card alone
    // without a compositing manager.
    EXPECT_FALSE(controller->hasMargin());
    const auto area = x11::pointerMonitorWorkArea();
    ASSERT_TRUE(area);
    ASSERT_TRUE(iterateUntil([&] {
        const auto at = surfaceOrigin(controller->panel());
        return at.x == area->x + (area->width - 560) / 2 && at.y == area->y + (area->height - 420) / 2;
    })) << surfaceOrigin(controller->panel()).x << "," << surfaceOrigin(controller->panel()).y;
    EXPECT_EQ(controller->panel().get_width(), 560);
    EXPECT_EQ(controller->panel().get_height(), 420);
    ASSERT_TRUE(iterateUntil([&] {
        auto names = other.windowState(panelWindow());
        auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
        return has("_NET_WM_STATE_ABOVE") && has("_NET_WM_STATE_SKIP_TASKBAR") && has("_NET_WM_STATE_SKIP_PAGER");
    }));

    // Typed keys land in the search field; a plain key the panel does not handle reaches it.
    type("we");
    EXPECT_EQ(state().query(), "we");
    screenshot("shown");

    // Escape at the root hides it and the other application is active again.
    press("Escape");
    EXPECT_FALSE(controller->isVisible());
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(iterateUntil([&] { return other.activeWindow() == other.id(); }));
    EXPECT_EQ(other.keyPresses(), 0);

    // Shown again it starts fresh; a click on the other window hides it and
    // the other window still gets the click, with one dismissal.
    show();
    ASSERT_TRUE(panelActive());
    EXPECT_EQ(state().query(), "");
    click(other.centre());
    EXPECT_TRUE(iterateUntil([&] { return !controller->isVisible(); }));
    iterateFor(300ms);
    EXPECT_EQ(dismissals, 2);
    EXPECT_TRUE(iterateUntil([&] { return other.buttonPresses() == 1; }));
}

TEST_F(CommandPalettePanelTest, OneDismissalPerUserActionAndOtherWindowsLoseTheirKeys) {
    configure();
    showAndWait(mainWindow);
    // Beside the panel, not under it.
    x11::moveWindow(mainWindow, 950, 20);
    ASSERT_TRUE(iterateUntil([&] { return surfaceOrigin(mainWindow).x >= 950; }));
    ASSERT_TRUE(iterateUntil([&] { return mainWindow.is_active(); }));
    show();
    show();  // twice: still one set of watchers
    ASSERT_TRUE(panelActive());

    // While the panel shows, a key meant for the main window is dropped.
    const auto mainID = *x11::windowOf(mainWindow);
    ProcessRunner::run("/usr/bin/xdotool", {"key", "--window", std::to_string(mainID), "a"});
    iterateFor(200ms);
    EXPECT_EQ(mainWindowKeys, 0);

    // A click in our main window: the panel resigns and the main window
    // becomes active, and the palette is dismissed once.
    click(centreOf(mainWindow));
    EXPECT_TRUE(iterateUntil([&] { return !controller->isVisible(); }));
    iterateFor(300ms);
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(mainWindow.is_active());

    // After the hide, the main window's keys arrive.
    press("b");
    EXPECT_EQ(mainWindowKeys, 1);
}

TEST_F(CommandPalettePanelTest, KeyEquivalentsAndTheSearchFieldKeys) {
    configure();
    ASSERT_TRUE(other.activate());
    show();
    ASSERT_TRUE(panelActive());
    ASSERT_TRUE(iterateUntil([&] { return field().has_focus(); }));

    // Ctrl+BackSpace deletes the query before the caret and keeps the rest.
    type("api web");
    press("Left");  // the filter, never the caret
    EXPECT_EQ(field().get_position(), 7);
    for (int i = 0; i < 4; ++i) press("shift+Left");  // the text's own selection
    int start = 0, end = 0;
    EXPECT_TRUE(field().get_selection_bounds(start, end));
    EXPECT_EQ(start, 3);
    press("Tab");
    EXPECT_TRUE(field().has_focus());
    field().set_position(3);
    press("ctrl+BackSpace");
    EXPECT_EQ(state().query(), " web");
    EXPECT_EQ(field().get_position(), 0);

    // Ctrl+Return and Ctrl+KP_Enter start the selected idle command; the palette stays.
    field().set_text("");
    iterateFor(100ms);
    ASSERT_EQ(state().selectedItem()->id(), "command-" + web.id.string());
    press("ctrl+Return");
    EXPECT_TRUE(iterateUntil([&] { return world.hasSession(web.sessionName()); }, 10s));
    EXPECT_TRUE(controller->isVisible());
    press("Down");
    ASSERT_EQ(state().selectedItem()->id(), "command-" + api.id.string());
    press("ctrl+KP_Enter");
    EXPECT_TRUE(iterateUntil([&] { return world.hasSession(api.sessionName()); }, 10s));
    EXPECT_TRUE(controller->isVisible());
    EXPECT_EQ(dismissals, 0);

    // With Caps Lock and Num Lock on, Return still submits (into the actions).
    ProcessRunner::run("/usr/bin/xdotool", {"key", "Caps_Lock", "Num_Lock"});
    press("Return");
    EXPECT_TRUE(std::holds_alternative<CommandPaletteLevel::Actions>(state().level().value));
    press("Escape");
    EXPECT_TRUE(std::holds_alternative<CommandPaletteLevel::Commands>(state().level().value));
    ProcessRunner::run("/usr/bin/xdotool", {"key", "Caps_Lock", "Num_Lock"});
    EXPECT_TRUE(controller->isVisible());

    // A focus request leaves the caret after a final emoji, nothing selected.
    field().set_text("go \xF0\x9F\x9A\x80");
    field().select_region(0, -1);
    state().requestSearchFocus();
    iterateFor(150ms);
    EXPECT_EQ(field().get_position(), 4);
    EXPECT_FALSE(field().get_selection_bounds(start, end));
}

TEST_F(CommandPalettePanelTest, RememberedWindowGoneAndHotKeyBeforeTheMainWindow) {
    // No navigation handlers yet: the palette still opens and closes.
    configure();
    ASSERT_TRUE(other.activate());
    show();
    ASSERT_TRUE(panelActive());
    other.destroy();  // the window to hand back to goes away meanwhile
    press("Escape");
    EXPECT_FALSE(controller->isVisible());
    iterateFor(200ms);
    // A refused focus: a click in the field, then Escape, still dismisses.
    show();
    ASSERT_TRUE(panelActive());
    click(centreOf(field()));
    press("Escape");
    EXPECT_FALSE(controller->isVisible());
    EXPECT_EQ(dismissals, 2);
}

TEST_F(CommandPalettePanelTest, WithACompositorTheMarginLetsClicksThrough) {
    Glib::Pid pid = 0;
    Glib::spawn_async("", std::vector<std::string>{"/usr/bin/xcompmgr"}, Glib::SpawnFlags::DEFAULT, {}, &pid);
    ASSERT_GT(pid, 0);
    // Ends the compositor this test started, by its pid, however the test ends.
    std::unique_ptr<void, std::function<void(void*)>> stop(reinterpret_cast<void*>(1), [pid](void*) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    });
    if (!iterateUntil([] { return Gdk::Display::get_default()->is_composited(); }, 5s)) {
        GTEST_SKIP() << "GDK did not see the compositing manager on this display";
    }
    configure();
    // The other window lies under the panel's top-left margin.
    ForeignXWindow below(0, 0, 1280, 800);
    ASSERT_TRUE(below.activate());
    show();
    ASSERT_TRUE(panelActive());
    EXPECT_TRUE(controller->hasMargin());
    ASSERT_TRUE(iterateUntil([&] { return controller->panel().get_width() == 688; }));
    EXPECT_EQ(controller->panel().get_height(), 548);
    screenshot("composited");
    const auto at = surfaceOrigin(controller->panel());
    click({at.x + 20, at.y + 20});
    EXPECT_TRUE(iterateUntil([&] { return !controller->isVisible(); }));
    EXPECT_TRUE(iterateUntil([&] { return below.buttonPresses() == 1; }));
    EXPECT_EQ(dismissals, 1);
}

}  // namespace
}  // namespace tavrin
