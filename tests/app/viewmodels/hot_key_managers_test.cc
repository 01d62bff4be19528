// The hot-key controller and the two managers over a fake grab backend:
// loading and storing settings, registration, refusals and the palette's
// scopes, presses and presentation.
#include <gtest/gtest.h>

#include "app/viewmodels/command_palette_hot_key_manager.h"
#include "app/viewmodels/hot_key_manager.h"
#include "app/viewmodels/manual_main_loop_runtime.h"
#include "support/temp_dir.h"
#include "app/viewmodels/fake_hot_key_backend.h"

namespace tavrin {
namespace {

using testing::FakeHotKeyBackend;
using testing::FakeKeyDownMonitors;
// Modifier bits used to build shortcuts and key events.
constexpr auto kShift = HotKeyShortcut::kShift;
constexpr auto kControl = HotKeyShortcut::kControl;
constexpr auto kOption = HotKeyShortcut::kOption;
constexpr auto kCommand = HotKeyShortcut::kCommand;
constexpr auto kCapsLock = HotKeyShortcut::kCapsLock;
const std::string kUnavailable = "Shortcut Unavailable";
// Message produced by the fake's refusal, whose error code is 10. It is expected both in thrown
// errors and in alerts.
const std::string kRefusedText = "The shortcut could not be registered. It may already be used by another app (X error 10).";

// dir_ is declared first so it is built before, and destroyed after, the store whose file lies in
// it. The runtime is manual, so a press dispatched by the backend runs only on runPending.
class HotKeyTest : public ::testing::Test {
protected:
    testing::TempDir dir_;  // first: the store lives in it
    std::shared_ptr<SettingsStore> store_ = std::make_shared<SettingsStore>("com.tavrin.app", dir_ / "settings.json");
    std::shared_ptr<FakeHotKeyBackend> backend_ = std::make_shared<FakeHotKeyBackend>();
    std::shared_ptr<ManualMainLoopRuntime> runtime_ = std::make_shared<ManualMainLoopRuntime>();
    std::shared_ptr<FakeKeyDownMonitors> monitors_ = std::make_shared<FakeKeyDownMonitors>();

    // Tells whether the store ever wrote its file. settingsText returns "" when the file is
    // absent, for before-and-after comparisons.
    bool settingsWritten() const { return std::filesystem::exists(store_->file()); }
    std::string settingsText() const { return settingsWritten() ? testing::readTextFile(store_->file()) : ""; }
};

// ---- HotKeyController

using HotKeyControllerTest = HotKeyTest;

// Two controllers share one backend, under ids 1 and 2. A press only queues work, and an id with
// no handler makes pressID return false.
TEST_F(HotKeyControllerTest, PressRunsOnlyItsOwnActionAfterTheHandlerReturned) {
    int window = 0, palette = 0;
    HotKeyController windowController(backend_, runtime_, 1, [&] { ++window; });
    HotKeyController paletteController(backend_, runtime_, 2, [&] { ++palette; });
    windowController.registerShortcut(HotKeyManager::defaultShortcut());
    paletteController.registerShortcut(CommandPaletteHotKeyManager::defaultShortcut());

    EXPECT_TRUE(backend_->pressID(2));
    EXPECT_EQ(palette, 0);  // not inside the backend's handling
    runtime_->runPending();
    EXPECT_EQ(palette, 1);
    EXPECT_EQ(window, 0);
    EXPECT_TRUE(backend_->pressID(1));
    runtime_->runPending();
    EXPECT_EQ(window, 1);
    EXPECT_EQ(palette, 1);
    EXPECT_FALSE(backend_->pressID(3));
}

// A second registerShortcut replaces the grab instead of adding one, and unregister without a
// registration is harmless.
TEST_F(HotKeyControllerTest, RegisteringTwiceKeepsOneGrab) {
    HotKeyController controller(backend_, runtime_, 1, [] {});
    controller.unregister();  // nothing registered: nothing happens
    controller.registerShortcut(HotKeyManager::defaultShortcut());
    controller.registerShortcut({40, kCommand, "K"});
    ASSERT_EQ(backend_->grabs().size(), 1u);
    EXPECT_EQ(backend_->grabs()[0].shortcut, (HotKeyShortcut{40, kCommand, "K"}));
    int presses = 0;
    {
        HotKeyController other(backend_, runtime_, 2, [&] { ++presses; });
        other.registerShortcut({41, kCommand, "L"});
        EXPECT_EQ(backend_->grabs().size(), 2u);
    }
    // Gone with its controller, also for a press already on its way.
    EXPECT_EQ(backend_->grabs().size(), 1u);
    // The handler for id 2 went with its controller.
    EXPECT_FALSE(backend_->pressID(2));
}

// The controller is destroyed between the dispatch and runPending, so the queued work must not
// reach it.
TEST_F(HotKeyControllerTest, PressPendingWhenTheControllerGoesRunsNothing) {
    int presses = 0;
    auto controller = std::make_unique<HotKeyController>(backend_, runtime_, 1, [&] { ++presses; });
    controller->registerShortcut(HotKeyManager::defaultShortcut());
    backend_->pressID(1);
    controller.reset();
    runtime_->runPending();
    EXPECT_EQ(presses, 0);
}

// A refusal leaves the controller unregistered with its handler removed. With no display, the
// handler check fails before any grab is made.
TEST_F(HotKeyControllerTest, FailuresLeaveNothingRegistered) {
    HotKeyController controller(backend_, runtime_, 1, [] {});
    backend_->refusedKeyCodes = {49};
    try {
        controller.registerShortcut(HotKeyManager::defaultShortcut());
        FAIL();
    } catch (const HotKeyError& error) {
        EXPECT_EQ(error.kind(), HotKeyError::Case::registration);
        EXPECT_EQ(std::string(error.what()), kRefusedText);
    }
    EXPECT_FALSE(controller.isRegistered());
    EXPECT_FALSE(backend_->pressID(1));  // its handler is gone too

    backend_->noDisplay = true;
    try {
        controller.registerShortcut({40, kCommand, "K"});
        FAIL();
    } catch (const HotKeyError& error) {
        EXPECT_EQ(error.kind(), HotKeyError::Case::eventHandler);
        EXPECT_EQ(std::string(error.what()),
                  "The global shortcut event handler could not be installed (no X11 display).");
    }
    EXPECT_TRUE(backend_->grabs().empty());
    // The code passed in appears in the message as "X error <code>".
    EXPECT_EQ(std::string(HotKeyError::eventHandler(-9878).what()),
              "The global shortcut event handler could not be installed (X error -9878).");
}

// ---- HotKeyManager

class HotKeyManagerTest : public HotKeyTest {
protected:
    // Builds a manager wired to counters. toggles_ counts presses that reach the manager's action.
    std::unique_ptr<HotKeyManager> makeManager() {
        auto manager = std::make_unique<HotKeyManager>(store_, backend_, runtime_, [this] { ++toggles_; });
        manager->signalShortcutChanged().connect([this] { ++shortcutChanges_; });
        manager->signalAlertChanged().connect([this] { ++alertChanges_; });
        return manager;
    }
    int toggles_ = 0, shortcutChanges_ = 0, alertChanges_ = 0;
};

// Construction only loads, and activate registers under id 1. The default comes from code and is
// not written to the settings.
TEST_F(HotKeyManagerTest, EmptyStoreRegistersTheDefaultAndWritesNothing) {
    auto manager = makeManager();
    EXPECT_EQ(manager->shortcut(), (HotKeyShortcut{49, 786432, "Space"}));
    EXPECT_TRUE(backend_->grabs().empty());  // construction registers nothing
    manager->activate();
    EXPECT_EQ(backend_->grabbed(1), HotKeyManager::defaultShortcut());
    EXPECT_FALSE(settingsWritten());
    backend_->press(HotKeyManager::defaultShortcut());
    runtime_->runPending();
    EXPECT_EQ(toggles_, 1);
}

// The disabled flag wins over a stored shortcut: the manager has none and grabs nothing.
TEST_F(HotKeyManagerTest, DisabledWithStoredDataRegistersNothing) {
    store_->setValue("globalHotKeyShortcut", HotKeyShortcut{40, kCommand, "K"}.toJson());
    store_->setValue("globalHotKeyDisabled", true);
    auto manager = makeManager();
    EXPECT_FALSE(manager->shortcut());
    manager->activate();
    EXPECT_TRUE(backend_->grabs().empty());
}

// Each stored value is unusable: a string (even one holding valid JSON text), a number, an array,
// a negative key code, 4294967296 (just past the 32-bit range) or a missing label. Each falls back
// to the default and leaves the setting untouched until a commit overwrites it.
TEST_F(HotKeyManagerTest, BadStoredDataGivesTheDefaultAndStaysUntilACommit) {
    const char* stored[] = {
        R"("not json {")",
        R"("{\"keyCode\":40,\"modifierRawValue\":1048576,\"keyLabel\":\"K\"}")",
        R"(42)",
        R"([1,2,3])",
        R"({"keyCode":-1,"modifierRawValue":1048576,"keyLabel":"K"})",
        R"({"keyCode":4294967296,"modifierRawValue":1048576,"keyLabel":"K"})",
        R"({"keyCode":40,"modifierRawValue":1048576})",
    };
    for (const char* text : stored) {
        store_->setValue("globalHotKeyShortcut", Json::parse(text));
        // Snapshot taken to show that loading and activating write nothing.
        const std::string before = settingsText();
        auto manager = makeManager();
        EXPECT_EQ(manager->shortcut(), HotKeyManager::defaultShortcut()) << text;
        manager->activate();
        EXPECT_EQ(backend_->grabbed(1), HotKeyManager::defaultShortcut()) << text;
        EXPECT_EQ(settingsText(), before) << text;
        ASSERT_TRUE(manager->commit({40, kCommand, "K"}));
        EXPECT_EQ(store_->value("globalHotKeyShortcut"), (HotKeyShortcut{40, kCommand, "K"}.toJson()));
    }
}

TEST_F(HotKeyManagerTest, StoredShortcutIsLoaded) {
    // Uses a large key code with Control and Caps Lock, so loading must keep all bits and the
    // label.
    const HotKeyShortcut stored{0x1000 + 150, kControl | kCapsLock, "Key 4246"};
    store_->setValue("globalHotKeyShortcut", stored.toJson());
    store_->setValue("globalHotKeyDisabled", false);
    EXPECT_EQ(makeManager()->shortcut(), stored);
}

// A commit stores the shortcut, clears the disabled flag, replaces the single grab and notifies
// once.
TEST_F(HotKeyManagerTest, CommitStoresAndRegisters) {
    auto manager = makeManager();
    manager->activate();
    const HotKeyShortcut next{40, kCommand | kShift, "K"};
    EXPECT_TRUE(manager->commit(next));
    EXPECT_EQ(manager->shortcut(), next);
    EXPECT_EQ(shortcutChanges_, 1);
    EXPECT_EQ(backend_->grabbed(1), next);
    EXPECT_EQ(backend_->grabs().size(), 1u);
    EXPECT_EQ(store_->value("globalHotKeyShortcut"), next.toJson());
    EXPECT_EQ(store_->boolValue("globalHotKeyDisabled"), false);
    // The same value again: stored again, observers not told.
    EXPECT_TRUE(manager->commit(next));
    EXPECT_EQ(shortcutChanges_, 1);
}

// A refused commit keeps the old shortcut grabbed and working, writes no settings and raises an
// alert with the refusal text, signalling once.
TEST_F(HotKeyManagerTest, RefusedCommitKeepsTheOldShortcutWorking) {
    auto manager = makeManager();
    manager->activate();
    backend_->refusedKeyCodes = {40};
    EXPECT_FALSE(manager->commit({40, kCommand, "K"}));
    EXPECT_EQ(manager->shortcut(), HotKeyManager::defaultShortcut());
    EXPECT_EQ(shortcutChanges_, 0);
    ASSERT_TRUE(manager->alert());
    EXPECT_EQ(manager->alert()->title, kUnavailable);
    EXPECT_EQ(manager->alert()->message, kRefusedText);
    EXPECT_EQ(alertChanges_, 1);
    EXPECT_FALSE(settingsWritten());
    EXPECT_EQ(backend_->grabbed(1), HotKeyManager::defaultShortcut());
    backend_->press(HotKeyManager::defaultShortcut());
    runtime_->runPending();
    EXPECT_EQ(toggles_, 1);

    // The same failure again is a new alert.
    const auto first = *manager->alert();
    EXPECT_FALSE(manager->commit({40, kCommand, "K"}));
    // Alerts with identical text still compare unequal, so each failure raises a new alert. The
    // count reaches 3: two alerts and one dismissal.
    EXPECT_FALSE(*manager->alert() == first);
    manager->dismissAlert();
    EXPECT_FALSE(manager->alert());
    EXPECT_EQ(alertChanges_, 3);
}

TEST_F(HotKeyManagerTest, RefusedCommitWhileDisabledStaysDisabled) {
    auto manager = makeManager();
    manager->activate();
    // clear drops the grab, stores the disabled flag as true and removes the stored shortcut.
    manager->clear();
    EXPECT_FALSE(manager->shortcut());
    EXPECT_TRUE(backend_->grabs().empty());
    EXPECT_EQ(store_->boolValue("globalHotKeyDisabled"), true);
    EXPECT_FALSE(store_->value("globalHotKeyShortcut"));

    backend_->refusedKeyCodes = {40};
    EXPECT_FALSE(manager->commit({40, kCommand, "K"}));
    EXPECT_FALSE(manager->shortcut());
    EXPECT_TRUE(backend_->grabs().empty());
    EXPECT_EQ(store_->boolValue("globalHotKeyDisabled"), true);
    EXPECT_EQ(manager->alert()->title, kUnavailable);

    backend_->refusedKeyCodes.clear();
    // A successful commit re-enables and persists, and a new manager loads it.
    EXPECT_TRUE(manager->commit({41, kCommand, "L"}));
    EXPECT_EQ(store_->boolValue("globalHotKeyDisabled"), false);
    EXPECT_EQ(store_->value("globalHotKeyShortcut"), (HotKeyShortcut{41, kCommand, "L"}.toJson()));
    // A new run loads it.
    EXPECT_EQ(makeManager()->shortcut(), (HotKeyShortcut{41, kCommand, "L"}));
}

// A refusal at activate keeps the shortcut value and raises an alert without grabbing. Activating
// again without a display replaces the alert's message.
TEST_F(HotKeyManagerTest, RefusedAtLaunchAlertsAndKeepsTheShortcut) {
    backend_->refusedKeyCodes = {49};
    auto manager = makeManager();
    manager->activate();
    EXPECT_EQ(manager->shortcut(), HotKeyManager::defaultShortcut());
    EXPECT_EQ(manager->alert()->message, kRefusedText);
    EXPECT_TRUE(backend_->grabs().empty());

    backend_->noDisplay = true;
    manager->activate();
    EXPECT_EQ(manager->alert()->message, "The global shortcut event handler could not be installed (no X11 display).");
}

TEST_F(HotKeyManagerTest, UnwritableSettingsKeepTheCommitForThisRun) {
    testing::TempDir dir;
    // A regular file stands where the settings folder should be, so every write fails.
    testing::writeTextFile(dir / "not a folder", "");
    // Replaces the fixture's store before makeManager, so the manager uses the unwritable one.
    store_ = std::make_shared<SettingsStore>("com.tavrin.app", dir / "not a folder" / "settings.json");
    auto manager = makeManager();
    manager->activate();
    // The commit still succeeds and takes effect for this run, and clear works in memory too.
    EXPECT_TRUE(manager->commit({40, kCommand, "K"}));
    EXPECT_EQ(manager->shortcut(), (HotKeyShortcut{40, kCommand, "K"}));
    EXPECT_EQ(backend_->grabbed(1), (HotKeyShortcut{40, kCommand, "K"}));
    manager->clear();
    EXPECT_FALSE(manager->shortcut());
}

// ---- CommandPaletteHotKeyManager

class PaletteManagerTest : public HotKeyTest {
protected:
    // The palette manager also takes the monitors. Its present and dismiss handlers and its two
    // signals are counted.
    std::unique_ptr<CommandPaletteHotKeyManager> makeManager() {
        auto manager = std::make_unique<CommandPaletteHotKeyManager>(store_, backend_, runtime_, monitors_);
        manager->presentHandler = [this] { ++presents_; };
        manager->dismissHandler = [this] { ++dismisses_; };
        manager->signalPresentedChanged().connect([this] { ++presentedChanges_; });
        manager->signalShortcutChanged().connect([this] { ++shortcutChanges_; });
        return manager;
    }
    // Builds a key-down event from a shortcut, ORing in extra modifier bits. For example, extra
    // Shift turns the default into a shortcut that no longer matches.
    static HotKeyEvent keyDown(const HotKeyShortcut& shortcut, std::uint64_t extra = 0) {
        return {shortcut.keyCode, shortcut.modifierRawValue | extra, shortcut.keyLabel, false};
    }
    int presents_ = 0, dismisses_ = 0, presentedChanges_ = 0, shortcutChanges_ = 0;
};

// The default has key code 40 with modifier value 1048576 and label "K", in global scope.
// applyActiveRegistration grabs it under id 2 with no monitor, and each press toggles through the
// runtime.
TEST_F(PaletteManagerTest, EmptyStoreRegistersSuperKGlobally) {
    auto manager = makeManager();
    EXPECT_EQ(manager->shortcut(), (HotKeyShortcut{40, 1048576, "K"}));
    EXPECT_EQ(manager->scope(), CommandPaletteHotKeyScope::global);
    EXPECT_TRUE(backend_->grabs().empty());
    manager->applyActiveRegistration();
    EXPECT_EQ(backend_->grabbed(2), CommandPaletteHotKeyManager::defaultShortcut());
    EXPECT_EQ(monitors_->count(), 0u);
    EXPECT_FALSE(settingsWritten());

    backend_->press(manager->shortcut());
    runtime_->runPending();
    EXPECT_TRUE(manager->isPresented());
    backend_->press(manager->shortcut());
    runtime_->runPending();
    EXPECT_FALSE(manager->isPresented());
    EXPECT_EQ(presents_, 1);
    EXPECT_EQ(dismisses_, 1);
}

// Only the exact string "windowOnly" selects window-only. Other casing, a trailing space, other
// strings and non-strings all give global.
TEST_F(PaletteManagerTest, OnlyTheExactTextMeansWindowOnly) {
    const std::pair<Json, CommandPaletteHotKeyScope> cases[] = {
        {"windowOnly", CommandPaletteHotKeyScope::windowOnly}, {"WindowOnly", CommandPaletteHotKeyScope::global},
        {"windowonly", CommandPaletteHotKeyScope::global},     {"windowOnly ", CommandPaletteHotKeyScope::global},
        {"global", CommandPaletteHotKeyScope::global},         {"", CommandPaletteHotKeyScope::global},
        {1, CommandPaletteHotKeyScope::global},                {Json::array({"windowOnly"}), CommandPaletteHotKeyScope::global},
    };
    for (const auto& [stored, scope] : cases) {
        store_->setValue("commandPaletteHotKeyScope", stored);
        EXPECT_EQ(makeManager()->scope(), scope) << stored.dump();
    }
}

TEST_F(PaletteManagerTest, BadStoredDataGivesSuperKUntilACommit) {
    // The stored key code is negative, so the value is unusable.
    store_->setValue("commandPaletteHotKeyShortcut", Json::parse(R"({"keyCode":-5,"modifierRawValue":1,"keyLabel":"K"})"));
    auto manager = makeManager();
    EXPECT_EQ(manager->shortcut(), CommandPaletteHotKeyManager::defaultShortcut());
    manager->applyActiveRegistration();
    // The bad stored value stays untouched until the commit overwrites it.
    EXPECT_EQ(store_->value("commandPaletteHotKeyShortcut")->at("keyCode"), -5);
    EXPECT_TRUE(manager->commit({41, kControl, "L"}));
    EXPECT_EQ(store_->value("commandPaletteHotKeyShortcut"), (HotKeyShortcut{41, kControl, "L"}.toJson()));
}

// Setting the scope already in use writes no setting and makes no new registration.
TEST_F(PaletteManagerTest, SameScopeWritesNothing) {
    auto manager = makeManager();
    manager->applyActiveRegistration();
    const int registrations = backend_->registrations;
    manager->setScope(CommandPaletteHotKeyScope::global);
    EXPECT_FALSE(settingsWritten());
    EXPECT_EQ(backend_->registrations, registrations);
    EXPECT_EQ(backend_->grabbed(2), manager->shortcut());
}

// Window-only scope drops the grab, adds one monitor and stores "windowOnly". The monitor needs
// the exact modifier bits: an extra Shift or Caps Lock does not match. A match toggles at once and
// consumes the press.
TEST_F(PaletteManagerTest, WindowOnlyScopeMatchesEveryModifierBitAndConsumes) {
    auto manager = makeManager();
    manager->applyActiveRegistration();
    manager->setScope(CommandPaletteHotKeyScope::windowOnly);
    EXPECT_EQ(store_->stringValue("commandPaletteHotKeyScope"), "windowOnly");
    EXPECT_TRUE(backend_->grabs().empty());
    EXPECT_EQ(monitors_->count(), 1u);

    const auto superK = manager->shortcut();
    EXPECT_TRUE(monitors_->press(keyDown(superK)));
    EXPECT_TRUE(manager->isPresented());  // at once, inside the monitor
    EXPECT_FALSE(monitors_->press(keyDown(superK, kShift)));
    EXPECT_FALSE(monitors_->press(keyDown(superK, kCapsLock)));
    EXPECT_FALSE(monitors_->press({41, kCommand, "l", false}));
    EXPECT_TRUE(manager->isPresented());
    EXPECT_TRUE(monitors_->press(keyDown(superK)));
    EXPECT_FALSE(manager->isPresented());

    // Recorded with Caps Lock: only with Caps Lock.
    const HotKeyShortcut withCaps{40, kCommand | kCapsLock, "K"};
    // Committing in window-only scope changes what the monitor matches without adding a second
    // monitor.
    EXPECT_TRUE(manager->commit(withCaps));
    EXPECT_EQ(monitors_->count(), 1u);
    EXPECT_FALSE(monitors_->press(keyDown(superK)));
    EXPECT_TRUE(monitors_->press(keyDown(withCaps)));
    EXPECT_TRUE(manager->isPresented());

    // Back to global: the monitor goes, the hot key returns.
    manager->setScope(CommandPaletteHotKeyScope::global);
    EXPECT_EQ(store_->stringValue("commandPaletteHotKeyScope"), "global");
    EXPECT_EQ(monitors_->count(), 0u);
    // The grab returns with the shortcut committed under window-only scope.
    EXPECT_EQ(backend_->grabbed(2), withCaps);
}

// beginRecording drops the active registration, and applyActiveRegistration registers nothing
// while recording. setRecording(true) leaves the monitor in place but the monitor ignores presses,
// while beginRecording removes it.
TEST_F(PaletteManagerTest, NothingTogglesWhileRecording) {
    auto manager = makeManager();
    manager->applyActiveRegistration();
    manager->beginRecording();
    EXPECT_TRUE(manager->isRecording());
    EXPECT_TRUE(backend_->grabs().empty());
    EXPECT_FALSE(backend_->pressID(2));
    manager->applyActiveRegistration();  // still recording: nothing active
    EXPECT_TRUE(backend_->grabs().empty());

    manager->setRecording(false);
    manager->setScope(CommandPaletteHotKeyScope::windowOnly);
    manager->setRecording(true);  // the row records while the monitor is still there
    EXPECT_FALSE(monitors_->press(keyDown(manager->shortcut())));
    EXPECT_FALSE(manager->isPresented());
    manager->beginRecording();
    EXPECT_EQ(monitors_->count(), 0u);
    // A cancelled recording restores the registration.
    manager->setRecording(false);
    manager->applyActiveRegistration();
    EXPECT_TRUE(monitors_->press(keyDown(manager->shortcut())));
    EXPECT_EQ(presents_, 1);
}

// present and dismiss call their handler every time but signal only when the presented state
// actually changes. setPresented changes the state without any handler, and toggle from presented
// dismisses.
TEST_F(PaletteManagerTest, PresentTwiceCallsTheHandlerTwiceAndNotifiesOnce) {
    auto manager = makeManager();
    manager->present();
    manager->present();
    EXPECT_EQ(presents_, 2);
    EXPECT_EQ(presentedChanges_, 1);
    manager->dismiss();
    manager->dismiss();
    EXPECT_EQ(dismisses_, 2);
    EXPECT_EQ(presentedChanges_, 2);
    manager->setPresented(true);
    EXPECT_EQ(presents_, 2);  // a direct assignment calls no handler
    manager->toggle();
    EXPECT_FALSE(manager->isPresented());
    EXPECT_EQ(dismisses_, 3);
}

// A refused commit during recording ends the recording. It keeps the previous shortcut in memory,
// in the store and in the grab, raises an alert, and the previous shortcut still presents.
TEST_F(PaletteManagerTest, RefusedCommitRestoresTheStoredAndWorkingShortcut) {
    const HotKeyShortcut previous{41, kControl | kOption, "L"};
    store_->setValue("commandPaletteHotKeyShortcut", previous.toJson());
    auto manager = makeManager();
    manager->applyActiveRegistration();
    manager->beginRecording();
    backend_->refusedKeyCodes = {40};
    EXPECT_FALSE(manager->commit({40, kCommand, "K"}));
    EXPECT_FALSE(manager->isRecording());
    EXPECT_EQ(manager->shortcut(), previous);
    EXPECT_EQ(store_->value("commandPaletteHotKeyShortcut"), previous.toJson());
    EXPECT_EQ(backend_->grabbed(2), previous);
    EXPECT_EQ(manager->alert()->title, kUnavailable);
    EXPECT_EQ(manager->alert()->message, kRefusedText);
    backend_->press(previous);
    runtime_->runPending();
    EXPECT_TRUE(manager->isPresented());
}

// Refusals from applyActiveRegistration or from scope changes raise no alert and leave no grab.
TEST_F(PaletteManagerTest, RefusalOutsideACommitIsSilent) {
    backend_->refusedKeyCodes = {40};
    auto manager = makeManager();
    manager->applyActiveRegistration();
    EXPECT_FALSE(manager->alert());
    EXPECT_TRUE(backend_->grabs().empty());
    manager->setScope(CommandPaletteHotKeyScope::windowOnly);
    manager->setScope(CommandPaletteHotKeyScope::global);
    EXPECT_FALSE(manager->alert());
}

TEST_F(PaletteManagerTest, UnregisterAllAndDestructionReleaseEverything) {
    auto manager = makeManager();
    manager->setScope(CommandPaletteHotKeyScope::windowOnly);
    EXPECT_EQ(monitors_->count(), 1u);
    // unregisterAll removes the monitor, and destroying the manager after re-applying removes it
    // again.
    manager->unregisterAll();
    EXPECT_EQ(monitors_->count(), 0u);
    manager->applyActiveRegistration();
    manager.reset();
    EXPECT_EQ(monitors_->count(), 0u);

    manager = makeManager();
    manager->setScope(CommandPaletteHotKeyScope::global);
    manager->applyActiveRegistration();
    backend_->pressID(2);
    manager.reset();
    EXPECT_TRUE(backend_->grabs().empty());
    // The press was queued before the manager was destroyed, and the queued work must not present.
    runtime_->runPending();  // the pending press finds no manager
    EXPECT_EQ(presents_, 0);
}

}  // namespace
}  // namespace tavrin
