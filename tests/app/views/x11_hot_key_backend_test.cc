// Global shortcuts on a real X server (Xvfb): grabs of the root window, real
// presses through xdotool, the Lock states, another client's grab, and no
// display at all.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include "app/services/hot_key_error.h"
#include "app/services/process_runner.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/viewmodels/hot_key_controller.h"
#include "platform/x11_hot_key_backend.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"

// X11 after every gtkmm header.
#include <X11/Xlib.h>

namespace tavrin {
namespace {

using namespace testing;
using namespace std::chrono_literals;
// Short names for the modifier bits combined in the shortcuts below.
constexpr auto kControl = HotKeyShortcut::kControl;
constexpr auto kOption = HotKeyShortcut::kOption;
constexpr auto kCommand = HotKeyShortcut::kCommand;
// Each shortcut takes a key code, a modifier mask and a display label.
const HotKeyShortcut kCtrlAltSpace{49, kControl | kOption, "Space"};
const HotKeyShortcut kSuperK{40, kCommand, "K"};
const HotKeyShortcut kCtrlAltJ{38, kControl | kOption, "J"};

// Another client of the X server, holding grabs of its own.
class OtherClient {
public:
    // A separate connection to the test display, so its grabs belong to a different X client than
    // the backend.
    OtherClient() : display_(XOpenDisplay(TestDisplay::current().name().c_str())) {}
    ~OtherClient() { XCloseDisplay(display_); }

    // The X error of grabbing the key with exactly these modifiers (0: granted).
    int grab(const char* keysym, unsigned modifiers) {
        const KeyCode key = XKeysymToKeycode(display_, XStringToKeysym(keysym));
        // errorCode_ is static because an Xlib error handler receives no user data; it is reset
        // before each grab.
        errorCode_ = 0;
        XErrorHandler previous = XSetErrorHandler(&record);
        XGrabKey(display_, key, modifiers, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync);
        // XSync forces a round trip, so any error from the grab reaches the handler before the
        // previous one is restored.
        XSync(display_, False);
        XSetErrorHandler(previous);
        return errorCode_;
    }

private:
    // The handler only records the code and returns 0.
    static int record(::Display*, XErrorEvent* error) {
        errorCode_ = error->error_code;
        return 0;
    }
    static inline int errorCode_ = 0;
    ::Display* display_;
};

// Leaves Caps Lock and NumLock as they were, whatever the test did.
class LockKey {
public:
    // Lock keys toggle, so pressing the key again in the destructor restores the state it had
    // before.
    explicit LockKey(std::string key) : key_(std::move(key)) { pressKey(key_); }
    ~LockKey() { pressKey(key_); }

private:
    std::string key_;
};

class X11HotKeys : public ::testing::Test {
protected:
    // Both controllers share one backend and differ only in their id and callback, so presses must
    // be sent to the right one.
    std::shared_ptr<X11HotKeyBackend> backend_ = X11HotKeyBackend::create(Gdk::Display::get_default());
    std::shared_ptr<GlibMainLoopRuntime> runtime_ = std::make_shared<GlibMainLoopRuntime>();
    int windowPresses_ = 0, palettePresses_ = 0;
    HotKeyController window_{backend_, runtime_, HotKeyController::kWindowHotKeyID, [this] { ++windowPresses_; }};
    HotKeyController palette_{backend_, runtime_, HotKeyController::kPaletteHotKeyID, [this] { ++palettePresses_; }};

    // Presses the keys and waits until the count reaches `expected`, then a
    // little longer for any press too many.
    void pressAndExpect(const std::string& keys, const int& count, int expected) {
        pressKey(keys);
        EXPECT_TRUE(iterateUntil([&] { return count >= expected; }, 3s)) << keys;
        iterateFor(150ms);
        EXPECT_EQ(count, expected) << keys;
    }
};

TEST_F(X11HotKeys, EachPressRunsOnlyItsOwnController) {
    ASSERT_TRUE(backend_->hasDisplay());
    window_.registerShortcut(kCtrlAltSpace);
    palette_.registerShortcut(kSuperK);
    pressAndExpect("ctrl+alt+space", windowPresses_, 1);
    EXPECT_EQ(palettePresses_, 0);
    EXPECT_NE(backend_->lastPressTime(), 0u);
    pressAndExpect("super+k", palettePresses_, 1);
    EXPECT_EQ(windowPresses_, 1);
    // Other modifiers make another combination.
    pressKey("super+shift+k");
    // Neither call matches a registered shortcut: the first has an extra Shift, the second lacks
    // Alt.
    pressKey("ctrl+space");
    iterateFor(300ms);
    EXPECT_EQ(windowPresses_, 1);
    EXPECT_EQ(palettePresses_, 1);
}

// Registration must cover the Lock modifiers: Caps Lock alone, NumLock alone, then both together.
TEST_F(X11HotKeys, PressesCountWithCapsLockOrNumLockOn) {
    window_.registerShortcut(kCtrlAltSpace);
    {
        LockKey caps("Caps_Lock");
        pressAndExpect("ctrl+alt+space", windowPresses_, 1);
    }
    {
        LockKey numLock("Num_Lock");
        pressAndExpect("ctrl+alt+space", windowPresses_, 2);
        // Destroyed in reverse order, so Caps Lock is restored first and NumLock after it.
        LockKey caps("Caps_Lock");
        pressAndExpect("ctrl+alt+space", windowPresses_, 3);
    }
}

TEST_F(X11HotKeys, AHeldKeyPressesOnce) {
    window_.registerShortcut(kCtrlAltSpace);
    pressKey("ctrl+alt+space");
    ASSERT_TRUE(iterateUntil([&] { return windowPresses_ == 1; }, 3s));
    // Well past the server's auto-repeat delay.
    ProcessRunner::run("/usr/bin/xdotool", {"keydown", "ctrl+alt+space", "sleep", "1.5", "keyup", "ctrl+alt+space"});
    iterateFor(300ms);
    EXPECT_EQ(windowPresses_, 2);
}

// Registering a new shortcut on the same controller frees the old grab, so only the new one stays
// held.
TEST_F(X11HotKeys, RegisteringAgainReleasesTheFirstGrab) {
    window_.registerShortcut(kCtrlAltJ);
    window_.registerShortcut(kCtrlAltSpace);
    OtherClient other;
    EXPECT_EQ(other.grab("j", ControlMask | Mod1Mask), 0);
    EXPECT_EQ(other.grab("space", ControlMask | Mod1Mask), BadAccess);
    // The Lock variant is held as well, so another client cannot take even the Caps Lock form of
    // the combination.
    EXPECT_EQ(other.grab("space", ControlMask | Mod1Mask | LockMask), BadAccess);
    window_.unregister();
    EXPECT_EQ(other.grab("space", ControlMask | Mod1Mask | LockMask), 0);
}

// Two controllers cannot share one combination; the second registration throws and leaves its
// controller unregistered.
TEST_F(X11HotKeys, OneCombinationServesOneHotKey) {
    window_.registerShortcut(kSuperK);
    EXPECT_THROW(palette_.registerShortcut(kSuperK), HotKeyError);
    EXPECT_FALSE(palette_.isRegistered());
    pressAndExpect("super+k", windowPresses_, 1);
    EXPECT_EQ(palettePresses_, 0);
}

TEST_F(X11HotKeys, AnotherClientsGrabIsRefused) {
    OtherClient other;
    // The other client holds only the Caps Lock variant, so the backend's grab of that variant is
    // refused.
    ASSERT_EQ(other.grab("j", ControlMask | Mod1Mask | LockMask), 0);
    try {
        window_.registerShortcut(kCtrlAltJ);
        FAIL() << "registered";
    } catch (const HotKeyError& error) {
        EXPECT_EQ(error.kind(), HotKeyError::Case::registration);
        EXPECT_EQ(std::string(error.what()),
                  "The shortcut could not be registered. It may already be used by another app (X error 10).");
    }
    EXPECT_FALSE(window_.isRegistered());
    // The variants granted before the refusal were let go.
    OtherClient third;
    // A third client can grab the plain variant, which shows the backend released the grabs it had
    // already taken.
    EXPECT_EQ(third.grab("j", ControlMask | Mod1Mask), 0);
}

TEST_F(X11HotKeys, NoDisplay) {
    // Three ways of getting no usable display: no name, a display name the backend cannot use, and
    // a null GDK display.
    for (const auto& backend : {X11HotKeyBackend::open(std::nullopt), X11HotKeyBackend::open(":4242"),
                                X11HotKeyBackend::create(Glib::RefPtr<Gdk::Display>())}) {
        EXPECT_FALSE(backend->hasDisplay());
        HotKeyController controller(backend, runtime_, 1, [] {});
        try {
            controller.registerShortcut(kCtrlAltSpace);
            FAIL() << "registered";
        } catch (const HotKeyError& error) {
            EXPECT_EQ(error.kind(), HotKeyError::Case::eventHandler);
            EXPECT_EQ(std::string(error.what()),
                      "The global shortcut event handler could not be installed (no X11 display).");
        }
        // Unregistering after the failed registration must not throw.
        controller.unregister();
    }
}

}  // namespace
}  // namespace tavrin
