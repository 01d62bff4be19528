// The recorder's reports: one per accepted key, repeats ignored, and at most
// one cancel or clear from one recorder.
#include <gtest/gtest.h>

#include "app/viewmodels/hot_key_recorder.h"
#include "support/app/recorder_reports.h"

namespace tavrin {
namespace {

constexpr auto kCommand = HotKeyShortcut::kCommand;
constexpr auto kOption = HotKeyShortcut::kOption;
constexpr auto kShift = HotKeyShortcut::kShift;

using Reports = testing::RecorderReports;
using Log = std::vector<std::string>;

// Builds an event from key code, modifier bits, typed characters (default "a") and a repeat flag,
// which defaults to false.
HotKeyEvent key(std::uint32_t code, std::uint64_t modifiers, std::string characters = "a", bool repeat = false) {
    return {code, modifiers, characters, repeat};
}

TEST(HotKeyRecorder, OneReportPerKey) {
    Reports reports;
    HotKeyRecorder recorder(reports.callbacks(false));
    recorder.handleKeyDown(key(0, 0));                  // A alone
    recorder.handleKeyDown(key(0, kShift));             // Shift+A
    recorder.handleKeyDown(key(0, kOption));            // Alt+A
    recorder.handleKeyDown(key(0, kOption, "a", true));  // held: repeats report nothing
    recorder.handleKeyDown(key(36, kCommand, "\r"));    // Super+Return confirms
    recorder.handleKeyDown(key(76, 0, "\r"));           // keypad Enter confirms
    recorder.handleKeyDown(key(36, 0, "\r", true));
    // Seven key-downs give five reports. A and Shift+A are invalid, Alt+A is a shortcut, and both
    // repeats report nothing. Return with Super and keypad Enter (code 76) both confirm.
    EXPECT_EQ(reports.log, (Log{"invalid", "invalid", "shortcut", "confirm", "confirm"}));
    ASSERT_EQ(reports.shortcuts.size(), 1u);
    // The reported shortcut names the key "A" although the event carried "a".
    EXPECT_EQ(reports.shortcuts[0], (HotKeyShortcut{0, kOption, "A"}));
    EXPECT_FALSE(recorder.isCancelling());
}

TEST(HotKeyRecorder, EscapeClearsOnceAndSilencesLaterCancels) {
    Reports reports;
    // With callbacks(true) the first Escape reports clear rather than cancel, and every later
    // cancel input is silent.
    HotKeyRecorder recorder(reports.callbacks(true));
    recorder.handleKeyDown(key(53, kCommand, "\x1b"));
    recorder.handleKeyDown(key(53, 0, "\x1b"));
    recorder.handleMouseDown(false);
    recorder.handleFocusLost();
    recorder.handleWindowDeactivated();
    EXPECT_EQ(reports.log, (Log{"clear"}));
    // Confirm, shortcut and invalid reports go on.
    recorder.handleKeyDown(key(36, 0));
    recorder.handleKeyDown(key(1, kCommand, "s"));
    recorder.handleKeyDown(key(1, 0, "s"));
    EXPECT_EQ(reports.log, (Log{"clear", "confirm", "shortcut", "invalid"}));
}

TEST(HotKeyRecorder, EachCancelReasonCancelsOnce) {
    using Input = std::function<void(HotKeyRecorder&)>;
    const std::pair<const char*, Input> inputs[] = {
        {"escape", [](HotKeyRecorder& r) { r.handleKeyDown(key(53, 0)); }},
        {"outside click", [](HotKeyRecorder& r) { r.handleMouseDown(false); }},
        {"focus lost", [](HotKeyRecorder& r) { r.handleFocusLost(); }},
        {"window inactive", [](HotKeyRecorder& r) { r.handleWindowDeactivated(); }},
    };
    for (const auto& [name, first] : inputs) {
        Reports reports;
        HotKeyRecorder recorder(reports.callbacks(false));
        // A mouse-down on the recorder itself reports nothing and does not count as the first
        // cancel.
        recorder.handleMouseDown(true);  // on the recorder itself: nothing
        first(recorder);
        // All four inputs are replayed after the first, including the first again, and none adds a
        // report.
        for (const auto& [other, then] : inputs) then(recorder);
        EXPECT_EQ(reports.log, (Log{"cancel"})) << name;
        // The recorder stays in the cancelling state after its single cancel.
        EXPECT_TRUE(recorder.isCancelling());
    }
}

// onCancel destroys the recorder during handleKeyDown, so handleKeyDown must not use the recorder
// after calling onCancel.
TEST(HotKeyRecorder, OwnerMayDropTheRecorderInsideAReport) {
    // Built without callbacks; setCallbacks supplies them before any input.
    auto recorder = std::make_unique<HotKeyRecorder>();
    int cancels = 0;
    HotKeyRecorder::Callbacks callbacks;
    callbacks.onCancel = [&] {
        ++cancels;
        recorder.reset();
    };
    recorder->setCallbacks(callbacks);
    recorder->handleKeyDown(key(53, 0));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(recorder);
}

}  // namespace
}  // namespace tavrin
