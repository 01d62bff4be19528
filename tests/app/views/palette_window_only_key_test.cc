// The palette shortcut in the window-only scope on a real X server: it works
// only while a window of the application has the keyboard, takes the press
// from the focused widget, and matches every modifier it was recorded with.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include "app/viewmodels/command_palette_hot_key_manager.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/views/application_fixture.h"
#include "platform/x11_hot_key_backend.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using namespace testing;
using namespace std::chrono_literals;

class PaletteWindowOnlyKey : public ::testing::Test {
protected:
    void SetUp() override {
        manager_ = std::make_unique<CommandPaletteHotKeyManager>(
            std::make_shared<SettingsStore>("com.tavrin.app", dir_ / "settings.json"),
            X11HotKeyBackend::create(Gdk::Display::get_default()), std::make_shared<GlibMainLoopRuntime>(),
            app_.monitor());
        manager_->presentHandler = [this] { ++toggles_; };
        manager_->dismissHandler = [this] { ++toggles_; };
        manager_->applyActiveRegistration();
        manager_->setScope(CommandPaletteHotKeyScope::windowOnly);

        // Capture phase: what the entry's text receives, before it handles it.
        auto keys = Gtk::EventControllerKey::create();
        keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
        keys->signal_key_pressed().connect(
            [this](guint keyval, guint, Gdk::ModifierType) {
                if (gdk_keyval_to_lower(keyval) == GDK_KEY_k) entryKeys_.push_back(keyval);
                return false;
            },
            false);
        entry_.add_controller(keys);
        window_.set_child(entry_);
        window_.set_default_size(300, 80);
        app_.application()->add_window(window_);
        showAndWait(window_);
        ASSERT_TRUE(iterateUntil([&] { return window_.is_active(); }));
        entry_.grab_focus();
    }
    void TearDown() override {
        manager_.reset();
        app_.application()->remove_window(window_);
    }

    void press(const std::string& keys) {
        pressKey(keys);
        iterateFor(200ms);
    }

    TempDir dir_;
    ApplicationFixture app_;
    std::unique_ptr<CommandPaletteHotKeyManager> manager_;
    Gtk::Window window_;
    Gtk::Entry entry_;
    std::vector<guint> entryKeys_;
    int toggles_ = 0;
};

TEST_F(PaletteWindowOnlyKey, TogglesInOurWindowOnlyAndTakesThePress) {
    press("super+k");
    EXPECT_EQ(toggles_, 1);
    EXPECT_TRUE(manager_->isPresented());
    EXPECT_TRUE(entryKeys_.empty());
    press("super+k");
    EXPECT_EQ(toggles_, 2);
    EXPECT_FALSE(manager_->isPresented());

    press("super+shift+k");
    EXPECT_EQ(toggles_, 2);
    EXPECT_EQ(entryKeys_.size(), 1u);  // passed through

    // A window that is not the application's has the keyboard.
    Gtk::Window other;
    other.set_default_size(200, 80);
    showAndWait(other);
    ASSERT_TRUE(iterateUntil([&] { return other.is_active() && !window_.is_active(); }));
    press("super+k");
    EXPECT_EQ(toggles_, 2);
    other.hide();
}

TEST_F(PaletteWindowOnlyKey, ShortcutRecordedWithCapsLockNeedsCapsLock) {
    ASSERT_TRUE(manager_->commit({40, HotKeyShortcut::kCommand | HotKeyShortcut::kCapsLock, "K"}));
    press("super+k");
    EXPECT_EQ(toggles_, 0);
    pressKey("Caps_Lock");
    press("super+k");
    pressKey("Caps_Lock");
    EXPECT_EQ(toggles_, 1);
    EXPECT_EQ(entryKeys_.size(), 1u);  // only the press without Caps Lock reached the entry
}

TEST_F(PaletteWindowOnlyKey, RecordingLetsTheShortcutThrough) {
    manager_->beginRecording();
    press("super+k");
    EXPECT_EQ(toggles_, 0);
    EXPECT_EQ(entryKeys_.size(), 1u);
}

}  // namespace
}  // namespace tavrin
