// The application delegate without widgets: deep links, notification clicks,
// opening the main window, the show/hide toggle, the palette's origin window
// and the status item's creation, over recording fakes of the desktop.
#include <gtest/gtest.h>

#include "app/viewmodels/app_delegate.h"
#include "app/viewmodels/command_list_model_fixture.h"

namespace tavrin::testing {
namespace {

// Stands in for the desktop shell. The bool fields and `foreign` are set by each test to choose
// what the delegate sees, and the counters and `activated` record what the delegate asked of it.
class FakeHost : public AppShellHost {
public:
    // Whether a main window exists; tests set it false to act as if the window was closed.
    bool window = false;
    bool visibleAndActive = false;
    // The window focused outside the app, returned as is by activeForeignWindow; empty means there
    // is none to hand focus back to.
    std::optional<ForeignWindow> foreign;
    int presented = 0;
    int hidden = 0;
    // Every foreign window the delegate gave focus back to, in call order, so a test can check
    // both which window and how many times.
    std::vector<ForeignWindow> activated;

    bool hasMainWindow() const override { return window; }
    bool isMainWindowVisibleAndActive() const override { return visibleAndActive; }
    void presentMainWindow() override { ++presented; }
    void hideMainWindow() override { ++hidden; }
    std::optional<ForeignWindow> activeForeignWindow() const override { return foreign; }
    void activateForeignWindow(ForeignWindow w) override { activated.push_back(w); }
};

// Keeps the callbacks the delegate registers, so a test presses a hot key by calling `toggle` or
// `present` itself instead of through a real key binding.
class FakeHotKeys : public AppHotKeys {
public:
    std::function<void()> toggle, present, dismiss;
    bool presented = false;
    int unregistered = 0;
    void activateWindowHotKey(std::function<void()> action) override { toggle = std::move(action); }
    void activatePaletteHotKey(std::function<void()> p, std::function<void()> d) override {
        present = std::move(p);
        dismiss = std::move(d);
    }
    bool isPalettePresented() const override { return presented; }
    void setPalettePresented(bool value) override { presented = value; }
    // Clears the presented flag and then runs the delegate's dismiss callback, as a real dismissal
    // would. Focus goes back only through that callback.
    void dismissPalette() override {
        presented = false;
        if (dismiss) dismiss();
    }
    void unregisterAll() override { ++unregistered; }
};

// Records the palette content installed at launch. hasContent turns true after the first install,
// and `installs` counts repeats.
class FakePalette : public CommandPalettePanel {
public:
    std::optional<CommandPaletteActions> actions;
    std::function<void()> onDismiss;
    bool visible = false;
    int installs = 0;
    bool hasContent() const override { return actions.has_value(); }
    void installContent(CommandPaletteActions a) override {
        actions = std::move(a);
        ++installs;
    }
    bool isVisible() const override { return visible; }
    void show() override { visible = true; }
    void orderOut() override { visible = false; }
    // Keeps the delegate's handler for the panel closing on its own, which a test triggers by
    // calling `onDismiss` directly.
    void setOnDismiss(std::function<void()> d) override { onDismiss = std::move(d); }
};

// `installed` mirrors whether the status item is currently shown; `removals` counts each removal.
class FakeStatusItem : public StatusItemControl {
public:
    bool installed = false;
    int removals = 0;
    void installStatusItemIfNeeded() override { installed = true; }
    void removeStatusItem() override {
        installed = false;
        ++removals;
    }
};

// What the root view's handlers were called with, in order.
struct Navigation {
    std::vector<std::string> calls;
};

// Builds the delegate over the fakes and runs both launch callbacks in the constructor. Every test
// therefore starts after launch, with no root view yet: no open-window action and no navigation
// handlers are set.
class AppDelegateTest : public CommandListModelTest {
protected:
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    std::shared_ptr<FakeHotKeys> hotKeys = std::make_shared<FakeHotKeys>();
    std::shared_ptr<FakePalette> palette = std::make_shared<FakePalette>();
    std::shared_ptr<FakeStatusItem> statusItem = std::make_shared<FakeStatusItem>();
    std::function<void()> prepareToOpen, openWindow;
    int statusItemsMade = 0;
    int windowOpens = 0;
    Navigation navigation;
    // Two commands with the aliases web and worker. They are put on the fake disk before makeModel
    // so the model loads them, and the navigation strings use these aliases.
    std::vector<SavedCommand> saved = commands({"web", "worker"});
    std::shared_ptr<AppDelegate> delegate;

    AppDelegateTest() {
        storage->disk = saved;
        makeModel();
        AppDelegate::Dependencies d;
        d.model = model;
        d.defaults = settings;
        d.host = host;
        d.hotKeys = hotKeys;
        d.palettePanel = palette;
        // Captures the two callbacks the delegate hands to a new status item, so tests can run the
        // status item's preparation and its "Open Window" entry. It also counts how many items
        // were made.
        d.makeStatusItem = [this](std::function<void()> prepare, std::function<void()> open) {
            ++statusItemsMade;
            prepareToOpen = std::move(prepare);
            openWindow = std::move(open);
            return statusItem;
        };
        delegate = std::make_shared<AppDelegate>(std::move(d));
        // The palette content is already installed once these return;
        // PaletteActionsForwardToTheCurrentHandlers asserts this before any root view is shown.
        delegate->applicationWillFinishLaunching();
        delegate->applicationDidFinishLaunching();
    }

    // What the root view does each time it is shown.
    void showRootView() {
        host->window = true;
        delegate->setOpenMainWindowAction([this] { ++windowOpens; });
        delegate->setPaletteNavigationHandlers(
            [this](const SavedCommand& c) { navigation.calls.push_back("open " + *c.alias); },
            [this](const SavedCommand& c) { navigation.calls.push_back("edit " + *c.alias); },
            [this](CommandListFilter f) { navigation.calls.push_back("tab " + std::string(rawValue(f))); });
        delegate->setOpeningMainWindow(false);
    }
    std::string link(const std::string& host, const std::string& rest) { return "tavrin://" + host + "/" + rest; }
};

TEST_F(AppDelegateTest, EachLinkFormNavigatesOnceTheRootViewIsShown) {
    showRootView();
    const std::string web = saved[0].id.string();
    delegate->openURLs({link("open", web)});
    delegate->openURLs({link("edit", saved[1].id.string())});
    delegate->openURLs({link("tab", "dashboard")});
    delegate->openURLs({link("tab", "ports")});
    delegate->openURLs({link("tab", "settings")});
    EXPECT_EQ(navigation.calls,
              (std::vector<std::string>{"open web", "edit worker", "tab dashboard", "tab ports", "tab settings"}));
    // Each of the five valid links also presents the main window once.
    EXPECT_EQ(host->presented, 5);
    EXPECT_FALSE(delegate->hasPendingPaletteLink());
}

// Each URL breaks the link grammar in one way: an unknown tab, a tab value in the wrong case, a
// query, an extra path segment, an upper-case host or scheme, a non-UUID or empty id, no path,
// another scheme, or a fragment. The expectations are cumulative, so the first URL that acts fails
// the test, and every later one fails too.
TEST_F(AppDelegateTest, AnythingElseLeavesTheAppUntouched) {
    showRootView();
    const std::string id = saved[0].id.string();
    for (const std::string& url :
         {link("tab", "detail"), link("tab", "Ports"), link("open", id) + "?x=1", link("open", id + "/more"),
          link("OPEN", id), "Tavrin://open/" + id, link("open", "not-a-uuid"), link("open", ""),
          std::string("tavrin://open"), std::string("https://open/") + id, link("tab", "ports#top")}) {
        delegate->openURLs({url});
        EXPECT_TRUE(navigation.calls.empty()) << url;
        EXPECT_EQ(host->presented, 0) << url;
    }
}

TEST_F(AppDelegateTest, ALinkBeforeTheWindowWaitsRunsOnceAndTheLastValidOneWins) {
    // Within one call, the invalid "tab detail" is skipped, so "open web" is the pending link
    // after this line.
    delegate->openURLs({link("tab", "ports"), link("open", saved[0].id.string()), link("tab", "detail")});
    delegate->openURLs({link("open", saved[1].id.string())});  // replaces the pending one
    EXPECT_TRUE(delegate->hasPendingPaletteLink());
    EXPECT_EQ(windowOpens, 0);  // no open action before the root view
    showRootView();
    // Only the latest pending link is replayed when the root view first appears.
    EXPECT_EQ(navigation.calls, std::vector<std::string>{"open worker"});
    showRootView();  // shown again: nothing replayed twice
    EXPECT_EQ(navigation.calls.size(), 1u);
}

// An id that is a valid UUID but matches no saved command still presents the window, both from a
// link and from a notification, so there are two presentations and no navigation.
TEST_F(AppDelegateTest, AnUnknownCommandOnlyShowsTheWindow) {
    showRootView();
    delegate->openURLs({link("open", Uuid::random().string())});
    delegate->openNotificationCommand(Uuid::random());
    EXPECT_TRUE(navigation.calls.empty());
    EXPECT_EQ(host->presented, 2);
}

TEST_F(AppDelegateTest, NotificationClicksOpenTheCommandBeforeAPendingLink) {
    delegate->openURLs({link("tab", "settings")});
    delegate->openNotificationCommand(saved[1].id);
    showRootView();
    // The notification's command is opened before the link that was already pending, even though
    // the link arrived first.
    EXPECT_EQ(navigation.calls, (std::vector<std::string>{"open worker", "tab settings"}));
}

// While a window is being opened, showMainWindow, the toggle hot key, the status item's entry and
// a reopen request all fold into a single call of the open action.
TEST_F(AppDelegateTest, AClosedWindowOpensOnceForQuickPresses) {
    showRootView();
    host->window = false;  // closed
    delegate->showMainWindow();
    hotKeys->toggle();
    // Reset so that the call below works only if configureMenuBar has just made the status item
    // and handed over its open callback. The no-op binder never calls its handler.
    openWindow = nullptr;
    delegate->configureMenuBar([](auto) {});
    openWindow();  // the status item's "Open Window"
    delegate->applicationShouldHandleReopen();
    EXPECT_EQ(windowOpens, 1);
    EXPECT_TRUE(delegate->isOpeningMainWindow());
    // The new root view clears the opening flag, so a later press with the window closed opens a
    // window again.
    showRootView();  // the new window's root view clears the flag
    host->window = false;
    delegate->showMainWindow();
    EXPECT_EQ(windowOpens, 2);
}

// A window that is both visible and active is hidden. In any other case, the window is presented.
TEST_F(AppDelegateTest, TheToggleHidesAFocusedWindowAndShowsAnyOther) {
    showRootView();
    host->visibleAndActive = true;
    hotKeys->toggle();
    EXPECT_EQ(host->hidden, 1);
    EXPECT_EQ(host->presented, 0);
    host->visibleAndActive = false;
    hotKeys->toggle();
    EXPECT_EQ(host->presented, 1);
    EXPECT_EQ(host->hidden, 1);
}

TEST_F(AppDelegateTest, ThePaletteGivesTheFocusBackOnlyWhenDismissed) {
    showRootView();
    host->foreign = 0x400007;
    // Presenting records the current foreign window as the palette's origin and marks the palette
    // as presented.
    hotKeys->present();
    EXPECT_TRUE(palette->visible);
    EXPECT_TRUE(hotKeys->presented);
    host->foreign = 0x500001;  // shown again while visible: the first origin stays
    hotKeys->present();
    hotKeys->dismissPalette();
    EXPECT_FALSE(palette->visible);
    // Only the origin recorded first is activated, and only once.
    EXPECT_EQ(host->activated, std::vector<AppShellHost::ForeignWindow>{0x400007});

    // Navigation clears the origin first, so the main window keeps the focus.
    hotKeys->present();
    delegate->clearCommandPaletteOrigin();
    hotKeys->dismissPalette();
    EXPECT_EQ(host->activated.size(), 1u);

    // The panel dismissing itself (focus lost) hands the focus back too.
    hotKeys->present();
    // The panel's own dismissal also clears the presented flag on the hot keys and returns focus
    // to the origin recorded by the present just before.
    palette->onDismiss();
    EXPECT_FALSE(hotKeys->presented);
    EXPECT_EQ(host->activated.size(), 2u);
}

// The actions installed at launch look up the navigation handlers each time they are called, so
// handlers set later by the root view take effect. With none set, the actions do nothing.
TEST_F(AppDelegateTest, PaletteActionsForwardToTheCurrentHandlers) {
    ASSERT_TRUE(palette->actions);
    palette->actions->openCommand(saved[0]);  // no handlers yet: nothing
    EXPECT_TRUE(navigation.calls.empty());
    showRootView();
    palette->actions->openCommand(saved[0]);
    palette->actions->editCommand(saved[1]);
    palette->actions->openTab(CommandListFilter::ports);
    EXPECT_EQ(navigation.calls, (std::vector<std::string>{"open web", "edit worker", "tab ports"}));
}

TEST_F(AppDelegateTest, TheStatusItemIsMadeOnceAndFollowsTheSetting) {
    std::function<void(bool)> handler;
    // Stores the visibility handler and calls it once with true straight away.
    auto bind = [&](std::function<void(bool)> h) {
        handler = std::move(h);
        handler(true);  // a settings model calls it at once
    };
    delegate->configureMenuBar(bind);
    delegate->configureMenuBar(bind);
    // A second configureMenuBar makes no second status item.
    EXPECT_EQ(statusItemsMade, 1);
    EXPECT_TRUE(statusItem->installed);
    handler(false);
    EXPECT_FALSE(statusItem->installed);
    handler(true);
    EXPECT_TRUE(statusItem->installed);

    probe().setRunning({saved[1].id});
    // Running the status item's preparation refreshes the menu-bar snapshot, so it now lists the
    // command the probe reports as running.
    prepareToOpen();
    EXPECT_EQ(delegate->menuBarCommandSnapshot().runningCommandIDs().get(), std::set<Uuid>{saved[1].id});
}

// Termination unregisters the hot keys exactly once.
TEST_F(AppDelegateTest, TerminationReleasesTheHotKeys) {
    delegate->applicationWillTerminate();
    EXPECT_EQ(hotKeys->unregistered, 1);
}

class MenuBarPopoverHeightStoreTest : public CommandListModelTest {};

// Reading falls back to 420 when the stored value is absent or is not a number, and clamps numbers
// into a range whose bounds, as seen here, are 280 and 720. setHeight writes and signals only when
// the clamped value differs from the current one. For example, 100 becomes 280, which is written
// and signalled once.
TEST_F(MenuBarPopoverHeightStoreTest, ReadsClampsAndWritesOnlyChanges) {
    EXPECT_EQ(MenuBarPopoverHeightStore(settings).height(), 420);
    settings->setValue("menuBarPopoverHeight", "tall");
    EXPECT_EQ(MenuBarPopoverHeightStore(settings).height(), 420);
    settings->setValue("menuBarPopoverHeight", 9000);
    EXPECT_EQ(MenuBarPopoverHeightStore(settings).height(), 720);
    settings->setValue("menuBarPopoverHeight", 512.5);
    MenuBarPopoverHeightStore store(settings);
    EXPECT_EQ(store.height(), 512.5);

    int changes = 0;
    store.signalChanged().connect([&] { ++changes; });
    store.setHeight(100);
    EXPECT_EQ(store.height(), 280);
    EXPECT_EQ(settings->numberValue("menuBarPopoverHeight"), 280);
    settings->setValue("menuBarPopoverHeight", 300);  // written elsewhere
    // The comparison is with the store's own value, not with the value on disk, so the outside
    // write of 300 is left as it is and no signal fires.
    store.setHeight(250);  // clamps to the current 280: no write
    EXPECT_EQ(settings->numberValue("menuBarPopoverHeight"), 300);
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace tavrin::testing
