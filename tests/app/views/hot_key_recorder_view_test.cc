// The shortcut recorder laid over a card, under a real X server and window
// manager: what real key presses, clicks and window switches report.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include "app/services/process_runner.h"
#include "app/views/application_fixture.h"
#include "app/views/settings/hot_key_recorder_view.h"
#include "support/app/recorder_reports.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"

namespace tavrin {
namespace {

using namespace testing;
using namespace std::chrono_literals;
using Log = std::vector<std::string>;

// Lays a card inside an overlay, with two more buttons below it. `record()` lays the recorder over
// the card. Counters count each button's clicks, and the window is added to the application and
// must be active before any test runs.
class HotKeyRecorderViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        card_.set_size_request(200, 40);
        // The card does not take keyboard focus when clicked.
        card_.set_focus_on_click(false);  // as the settings rows' cards
        overlay_.set_child(card_);
        box_.append(overlay_);
        box_.append(other_);
        box_.append(mnemonic_);
        card_.signal_clicked().connect([this] { ++cardClicks_; });
        other_.signal_clicked().connect([this] { ++otherClicks_; });
        mnemonic_.signal_clicked().connect([this] { ++mnemonicClicks_; });
        box_.set_margin(12);
        box_.set_spacing(12);
        window_.set_child(box_);
        app_.application()->add_window(window_);
        showAndWait(window_);
        ASSERT_TRUE(iterateUntil([&] { return window_.is_active(); }));
    }
    // The recorder is taken off the overlay before it is destroyed, so the overlay never holds a
    // freed widget.
    void TearDown() override {
        if (recorder_) overlay_.remove_overlay(*recorder_);
        recorder_.reset();
        app_.application()->remove_window(window_);
    }

    // Makes a new recorder on the application's monitor and lays it over the card. It hands the
    // recorder callbacks from `reports_`, with a clear callback only if `withClear` is true, then
    // waits until the recorder holds focus.
    HotKeyRecorderView& record(bool withClear) {
        recorder_ = std::make_unique<HotKeyRecorderView>(app_.monitor());
        overlay_.add_overlay(*recorder_);
        recorder_->update(reports_.callbacks(withClear));
        EXPECT_TRUE(iterateUntil([&] { return recorder_->has_focus(); }));
        return *recorder_;
    }

    // `press` and `clickOn` pause for a fixed 200 ms and 250 ms, so reports have arrived before
    // the log is checked.
    void press(const std::string& keys) {
        pressKey(keys);
        iterateFor(200ms);
    }
    void clickOn(Gtk::Widget& widget) {
        click(centreOf(widget));
        iterateFor(250ms);
    }

    ApplicationFixture app_;
    Gtk::Window window_;
    Gtk::Box box_{Gtk::Orientation::VERTICAL};
    Gtk::Overlay overlay_;
    Gtk::Button card_{"Card"};
    Gtk::Button other_{"Other"};
    // "_Apply" has a mnemonic, so alt+a would click it if the recorder let the key through.
    Gtk::Button mnemonic_{"_Apply", true};
    std::unique_ptr<HotKeyRecorderView> recorder_;
    RecorderReports reports_;
    // These references point into `reports_`, which is declared above, so they bind to a
    // constructed object.
    Log& log_ = reports_.log;
    std::vector<HotKeyShortcut>& shortcuts_ = reports_.shortcuts;
    int cardClicks_ = 0, otherClicks_ = 0, mnemonicClicks_ = 0;
};

TEST_F(HotKeyRecorderViewTest, KeysReportOnceEach) {
    record(false);
    press("a");
    press("alt+a");  // not the "_Apply" mnemonic
    press("shift+a");
    press("ctrl+Return");
    press("KP_Enter");
    // Plain "a" and "shift+a" report invalid, "alt+a" gives one shortcut, and ctrl+Return and
    // keypad Enter both confirm.
    EXPECT_EQ(log_, (Log{"invalid", "shortcut", "invalid", "confirm", "confirm"}));
    ASSERT_EQ(shortcuts_.size(), 1u);
    EXPECT_EQ(shortcuts_[0], (HotKeyShortcut{0, HotKeyShortcut::kOption, "A"}));
    EXPECT_EQ(mnemonicClicks_, 0);

    press("super+shift+F5");
    ASSERT_EQ(shortcuts_.size(), 2u);
    EXPECT_EQ(shortcuts_[1].displayComponents(), (std::vector<std::string>{"Shift", "Super", "F5"}));
}

TEST_F(HotKeyRecorderViewTest, OwnerEndsTheRecordingInsideAReport) {
    record(false);
    HotKeyRecorder::Callbacks callbacks;
    // `onConfirm` takes the recorder off and destroys it inside its own report. The key and click
    // after it must report nothing more.
    callbacks.onConfirm = [this] {
        log_.push_back("confirm");
        overlay_.remove_overlay(*recorder_);
        recorder_.reset();
    };
    callbacks.onCancel = [this] { log_.push_back("cancel"); };
    recorder_->update(callbacks);
    ASSERT_TRUE(iterateUntil([&] { return recorder_->has_focus(); }));
    press("Return");
    EXPECT_FALSE(recorder_);
    press("a");
    clickOn(other_);
    EXPECT_EQ(log_, (Log{"confirm"}));
}

TEST_F(HotKeyRecorderViewTest, AHeldKeyReportsOnce) {
    record(false);
    // xdotool holds ctrl+j down for 1.5 s, long enough for key repeat, yet only one shortcut may
    // be logged.
    ProcessRunner::run("/usr/bin/xdotool", {"keydown", "ctrl+j", "sleep", "1.5", "keyup", "ctrl+j"});
    iterateFor(300ms);
    EXPECT_EQ(log_, (Log{"shortcut"}));
}

TEST_F(HotKeyRecorderViewTest, EscapeClearsOnceAndNothingCancelsAfterIt) {
    // With a clear callback, the first Escape clears. The second Escape and a later click report
    // nothing, but the click still reaches the button.
    record(true);
    press("Escape");
    press("Escape");
    clickOn(other_);
    EXPECT_EQ(otherClicks_, 1);
    EXPECT_EQ(log_, (Log{"clear"}));
}

TEST_F(HotKeyRecorderViewTest, ClickOnTheCardKeepsRecording) {
    auto& recorder = record(false);
    clickOn(card_);
    EXPECT_EQ(cardClicks_, 1);  // the click reaches the card beneath
    EXPECT_TRUE(log_.empty());
    EXPECT_FALSE(recorder.isCancelling());
}

TEST_F(HotKeyRecorderViewTest, ClickOnAnotherControlCancelsOnceAndReachesIt) {
    record(false);
    // Both clicks reach the button, but only the first one cancels.
    clickOn(other_);
    clickOn(other_);
    EXPECT_EQ(otherClicks_, 2);
    EXPECT_EQ(log_, (Log{"cancel"}));
}

TEST_F(HotKeyRecorderViewTest, ActivatingAnotherWindowCancelsOnce) {
    // Focus goes to another window, back, and to the other window again, yet only one cancel is
    // logged.
    record(false);
    Gtk::Window other;
    other.set_default_size(200, 80);
    app_.application()->add_window(other);
    showAndWait(other);
    ASSERT_TRUE(iterateUntil([&] { return other.is_active(); }));
    iterateFor(200ms);
    window_.present();
    ASSERT_TRUE(iterateUntil([&] { return window_.is_active(); }));
    other.present();
    iterateFor(300ms);
    EXPECT_EQ(log_, (Log{"cancel"}));
    app_.application()->remove_window(other);
}

}  // namespace
}  // namespace tavrin
