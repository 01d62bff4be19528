// The settings form under a real X server and window manager, driven with
// real clicks and keys.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include <gtkmm.h>

#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/viewmodels/hot_key_settings.h"
#include "app/views/application_fixture.h"
#include "app/views/common/application_style.h"
#include "app/views/settings/settings_view.h"
#include "platform/x11_hot_key_backend.h"
#include "support/app/no_updates.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"

namespace tavrin {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// A login item whose changes wait until the test lets them go.
class HeldLoginItem : public LoginItemService {
public:
    // Locks because the settings model may read the status from another thread while change() is
    // waiting.
    LoginItemStatus status() const override {
        std::lock_guard lock(mutex_);
        return status_;
    }
    // Both calls block inside change() until release(); the test uses that to watch the view while
    // a change is still running.
    void registerItem() override { change(LoginItemStatus::enabled); }
    void unregisterItem() override { change(LoginItemStatus::notRegistered); }
    // held_ is never set back to true, so after one release every later change goes through at
    // once.
    void release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        released_.notify_all();
    }

private:
    void change(LoginItemStatus status) {
        std::unique_lock lock(mutex_);
        // Waits at most 30 seconds; if the wait times out, the new status is still stored.
        released_.wait_for(lock, 30s, [this] { return !held_; });
        status_ = status;
    }
    // Mutable so the const status() can take the lock.
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = true;
    LoginItemStatus status_ = LoginItemStatus::notRegistered;
};

// Fixture members are built in declaration order, so dir_ must come before store_, and the store,
// backend and runtime before both hot key managers. The view is built last from all of them. Hot
// keys are grabbed on the real X backend only after the window becomes active.
class SettingsViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
        window_.add_css_class("background");
        window_.set_default_size(640, 760);
        window_.set_child(*view_);
        app_.application()->add_window(window_);
        showAndWait(window_);
        ASSERT_TRUE(iterateUntil([&] { return window_.is_active(); }));
        hotKeys_.activate();
        // The palette's shortcut is registered too, so the palette row begins with a live grab
        // like the window row.
        palette_.applyActiveRegistration();
    }
    void TearDown() override {
        // The child is detached before the view is destroyed, so the window never holds a deleted
        // widget.
        window_.unset_child();
        view_.reset();
        // Releases the X grabs from both managers so the next test can grab the same keys.
        hotKeys_.controller().unregister();
        palette_.unregisterAll();
        app_.application()->remove_window(window_);
        window_.hide();
    }

    void clickOn(Gtk::Widget& widget) {
        click(centreOf(widget));
        // 300 ms lets the click and the view's reaction settle before the test checks anything.
        iterateFor(300ms);
    }
    void press(const std::string& keys) {
        pressKey(keys);
        iterateFor(300ms);
    }
    std::string title() {
        // The path is fixed: the card button's child, then its first child (the header), then the
        // label that is the header's first child. A change in the card's layout breaks this cast.
        auto* card = view_->windowRow().card().button().get_child();
        auto* header = card->get_first_child();
        return static_cast<Gtk::Label*>(header->get_first_child())->get_text();
    }

    ApplicationFixture app_;
    TempDir dir_;
    std::shared_ptr<SettingsStore> store_ = std::make_shared<SettingsStore>("com.tavrin.app", dir_ / "settings.json");
    std::shared_ptr<GlibMainLoopRuntime> runtime_ = std::make_shared<GlibMainLoopRuntime>();
    std::shared_ptr<X11HotKeyBackend> backend_ = X11HotKeyBackend::create(Gdk::Display::get_default());
    int toggles_ = 0;
    // Counts each firing of the window hot key; only the last test step expects it to change.
    HotKeyManager hotKeys_{store_, backend_, runtime_, [this] { ++toggles_; }};
    CommandPaletteHotKeyManager palette_{store_, backend_, runtime_, app_.monitor()};
    std::shared_ptr<HeldLoginItem> login_ = std::make_shared<HeldLoginItem>();
    std::shared_ptr<AppSettings> settings_ = std::make_shared<AppSettings>(store_, login_, runtime_);
    std::shared_ptr<NoUpdates> updater_ = std::make_shared<NoUpdates>();
    UpdateController updates_{updater_};
    std::unique_ptr<SettingsView> view_ =
        std::make_unique<SettingsView>(settings_, updates_, hotKeys_, palette_, app_.monitor(), "0.1.0");
    Gtk::Window window_;
};

TEST_F(SettingsViewTest, RecordingTheWindowKeyStoresItAndTheNewKeyToggles) {
    auto screenshotPath = screenshot("idle");
    EXPECT_TRUE(std::filesystem::exists(screenshotPath));
    EXPECT_EQ(view_->versionLabel().get_text(), "0.1.0");
    // An empty version string is shown as an em dash.
    EXPECT_EQ(SettingsView::versionText(""), "—");

    clickOn(view_->windowRow().card().button());
    EXPECT_TRUE(view_->windowRow().state().isRecording());
    EXPECT_EQ(title(), "Recording Shortcut");
    // Recording starts from the default shortcut as its draft.
    EXPECT_EQ(view_->windowRow().state().draftShortcut(), HotKeyManager::defaultShortcut());
    screenshot("recording");

    // A key without Super, Alt or Ctrl is not accepted: recording continues and a hint is shown.
    press("j");  // no modifier: the hint
    EXPECT_EQ(view_->windowRow().state().validationMessage(), "Include Super, Alt, or Ctrl");
    press("ctrl+alt+j");
    // Return commits the draft. The shortcut is written to the store under globalHotKeyShortcut,
    // with the key's label in uppercase.
    press("Return");
    EXPECT_FALSE(view_->windowRow().state().isRecording());
    auto stored = HotKeySettings::storedShortcut(*store_, "globalHotKeyShortcut");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->keyLabel, "J");

    // The new combination is now grabbed on the real X server, so pressing it fires the toggle
    // callback.
    press("ctrl+alt+j");
    EXPECT_TRUE(iterateUntil([&] { return toggles_ == 1; }));
}

TEST_F(SettingsViewTest, ChoosingWindowOnlyWhileRecordingEndsTheRecordingFirst) {
    clickOn(view_->paletteRow().card().button());
    EXPECT_TRUE(view_->paletteRow().state().isRecording());
    // Switching the scope to window-only first ends the recording in progress, then stores the
    // scope and updates the row's description.
    clickOn(view_->paletteRow().windowOnlyButton());
    EXPECT_FALSE(view_->paletteRow().state().isRecording());
    EXPECT_EQ(palette_.scope(), CommandPaletteHotKeyScope::windowOnly);
    EXPECT_EQ(view_->paletteRow().description().get_text(), "Shortcut works only while Tavrin is focused");
}

TEST_F(SettingsViewTest, StartOnLoginIsDisabledWithASpinnerWhileAHeldChangeRuns) {
    EXPECT_FALSE(view_->startOnLoginSpinner().get_visible());
    // The click starts a change that HeldLoginItem blocks. Until release, the switch is
    // insensitive and the spinner is shown.
    clickOn(view_->startOnLoginSwitch());
    EXPECT_TRUE(settings_->isUpdatingStartAtLogin());
    EXPECT_FALSE(view_->startOnLoginSwitch().get_sensitive());
    EXPECT_TRUE(view_->startOnLoginSpinner().get_visible());
    screenshot("login change running");
    login_->release();
    // Allows up to 10 s for the released change to finish. The switch then reflects the enabled
    // status and the spinner is hidden.
    EXPECT_TRUE(iterateUntil([&] { return !settings_->isUpdatingStartAtLogin().get(); }, 10s));
    EXPECT_TRUE(view_->startOnLoginSwitch().get_sensitive());
    EXPECT_TRUE(view_->startOnLoginSwitch().get_active());
    EXPECT_FALSE(view_->startOnLoginSpinner().get_visible());
}

TEST_F(SettingsViewTest, TheRestartButtonReplacesCheckForUpdatesWhileAnUpdateIsReady) {
    EXPECT_TRUE(view_->checkForUpdatesButton().get_visible());
    int installs = 0;
    // An update waiting to install on quit hides "Check for Updates"; an abort brings the button
    // back.
    updater_->callbacks.willInstallUpdateOnQuit(UpdateItem{"2.0"}, [&] { ++installs; });
    iterateFor(100ms);
    EXPECT_FALSE(view_->checkForUpdatesButton().get_visible());
    screenshot("update ready");
    updater_->callbacks.didAbort("gone");
    iterateFor(100ms);
    EXPECT_TRUE(view_->checkForUpdatesButton().get_visible());
}

TEST(UpdateReadyButtonTest, LabelTooltipAndStateFollowTheController) {
    auto updater = std::make_shared<NoUpdates>();
    UpdateController controller(updater);
    UpdateReadyButton button(controller);
    // With no update ready, the button stays hidden.
    EXPECT_FALSE(button.get_visible());
    int installs = 0;
    updater->callbacks.willInstallUpdateOnQuit(UpdateItem{"2.0"}, [&] { ++installs; });
    EXPECT_TRUE(button.get_visible());
    EXPECT_EQ(button.get_tooltip_text(), "Install Tavrin 2.0 and relaunch");
    // With an empty version, the tooltip uses a general sentence instead of naming a version.
    updater->callbacks.willInstallUpdateOnQuit(UpdateItem{""}, [&] { ++installs; });
    EXPECT_EQ(button.get_tooltip_text(), "Install the downloaded update and relaunch Tavrin");
    // Installing runs one install callback once, then leaves the button insensitive with
    // "Installing…" as its label.
    controller.installAndRelaunch();
    EXPECT_EQ(installs, 1);
    EXPECT_FALSE(button.get_sensitive());
    auto* label = static_cast<Gtk::Label*>(button.get_child()->get_last_child());
    EXPECT_EQ(label->get_text(), "Installing…");
}

}  // namespace
}  // namespace tavrin
