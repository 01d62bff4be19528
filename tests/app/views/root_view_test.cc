// The root view in a real window over the delegate, a model on fakes and a
// recording desktop: what it hands the delegate when shown, and where links
// and palette navigation take the main window.
#include <gtest/gtest.h>

#include "app/services/xdg_autostart_login_item.h"

#include <gtkmm.h>

#include "app/shell/status_item_controller.h"
#include "app/shell/tavrin_root_view.h"
#include "app/viewmodels/hot_key_managers.h"
#include "app/viewmodels/command_list_model_fixture.h"
#include "app/viewmodels/fake_hot_key_backend.h"
#include "application_fixture.h"
#include "support/app/no_updates.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"

namespace tavrin::testing {
namespace {

// Host double. It claims a main window exists but is never visible and active, counts
// presentMainWindow calls, and reports no foreign window, so showing or hiding the window has
// nothing to return focus to.
class RecordingHost : public AppShellHost {
public:
    int presented = 0;
    bool hasMainWindow() const override { return true; }
    // Because this is always false, the show/hide key takes the present path, never the hide path.
    bool isMainWindowVisibleAndActive() const override { return false; }
    void presentMainWindow() override { ++presented; }
    void hideMainWindow() override {}
    std::optional<ForeignWindow> activeForeignWindow() const override { return std::nullopt; }
    void activateForeignWindow(ForeignWindow) override {}
};

// Palette panel that claims content but is never visible; showing, hiding and dismissal are all
// no-ops. The palette's presented state is therefore judged from the hot key managers, not from
// this panel.
class IdlePalette : public CommandPalettePanel {
public:
    bool hasContent() const override { return true; }
    void installContent(CommandPaletteActions) override {}
    bool isVisible() const override { return false; }
    void show() override {}
    void orderOut() override {}
    void setOnDismiss(std::function<void()>) override {}
};

// Fixture that wires the model, settings, hot key managers and delegate, then runs the delegate's
// launch steps. The root view itself is created only in showRoot, so a test can send links to the
// delegate before any window content exists.
class RootViewTest : public CommandListModelTest {
protected:
    ApplicationFixture app;
    UpdateController updates{std::make_shared<NoUpdates>()};
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::shared_ptr<FakeHotKeyBackend> backend = std::make_shared<FakeHotKeyBackend>();
    std::shared_ptr<HotKeyManagers> hotKeys;
    std::shared_ptr<AppSettings> settingsModel;
    std::shared_ptr<AppDelegate> delegate;
    StatusItemController* statusItem = nullptr;
    // The filter starts on the dashboard and the selection starts empty; both are shared with the
    // root view, which reads and writes them.
    Observed<std::optional<CommandListFilter>> filter{CommandListFilter::dashboard};
    Observed<std::optional<Uuid>> selection;
    // Two commands, titled web and worker; tests address them by index, as saved[0] and saved[1].
    std::vector<SavedCommand> saved = commands({"web", "worker"});
    Gtk::Window window;
    TavrinRootView* root = nullptr;

    RootViewTest() {
        // Must come before makeModel so the model loads these two commands from storage.
        storage->disk = saved;
        makeModel();
        settingsModel = std::make_shared<AppSettings>(
            settings, std::make_shared<XdgAutostartLoginItem>("com.tavrin.app", XdgAutostartLoginItem::runningExecutable()),
            runtime);
        hotKeys = std::make_shared<HotKeyManagers>(settings, backend, runtime, std::make_shared<FakeKeyDownMonitors>());
        AppDelegate::Dependencies d{model, settings, host, hotKeys, std::make_shared<IdlePalette>(), {}};
        // The delegate builds the status item through this factory. Each controller gets the
        // delegate's popover height store, the delegate's prepare and open callbacks, a no-op quit
        // and no icon images. The raw pointer is kept so tests can inspect the controller while
        // the delegate owns it.
        d.makeStatusItem = [this](std::function<void()> prepare, std::function<void()> open) {
            auto controller = std::make_shared<StatusItemController>(delegate->menuBarPopoverHeightStore(),
                                                                     prepare, open, [] {}, std::vector<std::filesystem::path>{});
            statusItem = controller.get();
            return controller;
        };
        delegate = std::make_shared<AppDelegate>(std::move(d));
        // The two launch steps are called in the order "will finish", then "did finish".
        delegate->applicationWillFinishLaunching();
        delegate->applicationDidFinishLaunching();
        window.set_default_size(1080, 760);
    }
    ~RootViewTest() override {
        // The editor is hidden before the child is removed, so it is gone before the root view it
        // belongs to.
        if (auto* editor = root ? root->editor() : nullptr) editor->set_visible(false);
        window.unset_child();
        window.set_visible(false);
    }
    void showRoot() {
        // The root view receives all its services in one bundle, with "1.0" as the version string.
        MainWindowServices services{model,
                                    settingsModel,
                                    updates,
                                    *hotKeys->hotKeyManager(),
                                    hotKeys->commandPaletteHotKeyManager(),
                                    std::make_shared<ObservedSettingsStore>(settings),
                                    runtime,
                                    app.monitor(),
                                    "1.0"};
        // make_managed hands ownership of the view to the window once set_child runs; the fixture
        // keeps only a raw pointer.
        root = Gtk::make_managed<TavrinRootView>(delegate, std::move(services), filter, selection, [] {});
        window.set_child(*root);
        showAndWait(window);
    }
    std::string link(const std::string& rest) { return "tavrin://" + rest; }
    std::vector<std::string> dashboardTitles() {
        std::vector<std::string> titles;
        // Returns an empty list while the dashboard has not been built.
        if (auto* dashboard = root->commandList().dashboard()) {
            for (const auto& command : dashboard->table().commands()) titles.push_back(command.displayTitle());
        }
        return titles;
    }
};

TEST_F(RootViewTest, ShownItStartsOnTheDashboardAndInstallsTheStatusItem) {
    showRoot();
    EXPECT_EQ(root->commandList().visibleDestination(), "dashboard");
    EXPECT_EQ(dashboardTitles(), (std::vector<std::string>{"web", "worker"}));
    ASSERT_NE(statusItem, nullptr);
    EXPECT_NE(statusItem->statusItem(), nullptr);  // "showMenuBarIcon" defaults to on
    // Turning the menu bar setting off destroys the status item right away, and turning it back on
    // recreates it, with no window interaction in between.
    settingsModel->setShowMenuBarIcon(false);
    EXPECT_EQ(statusItem->statusItem(), nullptr);
    settingsModel->setShowMenuBarIcon(true);
    EXPECT_NE(statusItem->statusItem(), nullptr);
    screenshot("main window");
}

TEST_F(RootViewTest, TheHotKeysAreRegisteredAtLaunchAndReleasedAtTheEnd) {
    showRoot();
    // One grab for each manager, with the IDs noted here; pressID below fires them by those IDs.
    ASSERT_EQ(backend->grabs().size(), 2u);  // show/hide (1) and palette (2)
    const int before = host->presented;
    backend->pressID(1);
    // Processes pending main-loop work so the press reaches the delegate before the counts are
    // checked.
    idle();
    EXPECT_EQ(host->presented, before + 1);  // not focused: brought forward
    backend->pressID(2);
    idle();
    EXPECT_TRUE(hotKeys->isPalettePresented());
    // Terminating releases every grab the launch created.
    delegate->applicationWillTerminate();
    EXPECT_TRUE(backend->grabs().empty());
}

TEST_F(RootViewTest, ALinkBeforeTheWindowRunsOnceItIsShown) {
    // The link is sent before the root view exists. The delegate holds it, and showRoot applies
    // it: it selects the second command and switches the filter to detail.
    delegate->openURLs({link("open/" + saved[1].id.string())});
    showRoot();
    EXPECT_EQ(selection.get(), saved[1].id);
    EXPECT_EQ(filter.get(), CommandListFilter::detail);
    EXPECT_TRUE(iterateUntil([&] { return root->commandList().visibleDestination() == "detail"; }));
    EXPECT_EQ(root->commandList().detail()->title(), "worker");
}

TEST_F(RootViewTest, AnEditLinkOpensTheEditorWhichStaysOpenOnARefusedSave) {
    showRoot();
    delegate->openURLs({link("edit/" + saved[0].id.string())});
    ASSERT_NE(root->editor(), nullptr);
    EXPECT_EQ(filter.get(), CommandListFilter::detail);
    auto& editor = *root->editor();
    EXPECT_EQ(std::string(editor.commandField().get_buffer()->get_text()), "echo web");
    // A folder that does not exist makes save refuse. The editor stays visible, and the failure is
    // raised as an alert on the model.
    editor.folderField().set_text((dir / "no such folder").string());
    editor.save();
    EXPECT_TRUE(editor.get_visible());
    EXPECT_TRUE(model->alert().get().has_value());
    // With a valid folder the save succeeds: the editor closes itself and the model holds the
    // changed command.
    editor.folderField().set_text(folder().string());
    editor.commandField().get_buffer()->set_text("echo changed");
    editor.save();
    EXPECT_TRUE(iterateUntil([&] { return root->editor() == nullptr; }));
    EXPECT_EQ(model->commands().get()[0].command, "echo changed");
}

TEST_F(RootViewTest, ASectionLinkShowsItsSection) {
    showRoot();
    selection.set(saved[0].id);
    delegate->openURLs({link("tab/ports")});
    EXPECT_EQ(filter.get(), CommandListFilter::ports);
    // The link leaves the selection alone; the window empties it, since no
    // command is visible on Ports.
    EXPECT_EQ(selection.get(), std::nullopt);
    EXPECT_TRUE(iterateUntil([&] { return root->commandList().visibleDestination() == "ports"; }));
    // Only an exact "tab/<section>" link switches sections. Detail is not accepted as a section,
    // and a query, an extra path segment or uppercase is rejected too; each rejected link leaves
    // the filter on ports.
    for (const std::string& bad : {link("tab/detail"), link("tab/dashboard?x"), link("tab/ports/more"), link("TAB/ports")}) {
        delegate->openURLs({bad});
        EXPECT_EQ(filter.get(), CommandListFilter::ports) << bad;
    }
}

}  // namespace
}  // namespace tavrin::testing
