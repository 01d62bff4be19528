/*
 * Tests drive the window row (GlobalHotKeyRowState over HotKeyManager) and the palette row
 * (CommandPaletteHotKeyRowState over CommandPaletteHotKeyManager) through recording, confirming,
 * cancelling and Escape. The two managers share one settings store, one fake backend, a manually
 * driven runtime and fake key-down monitors. The window's grab shows in backend slot 1 and the
 * palette's in slot 2. A row's draft changes nothing saved or grabbed until confirm succeeds.
 * Cancel, Escape and a refused grab each leave the saved registration working.
 */
#include <gtest/gtest.h>

#include "app/viewmodels/command_palette_hot_key_row_state.h"
#include "app/viewmodels/global_hot_key_row_state.h"
#include "app/viewmodels/hot_key_settings.h"
#include "app/viewmodels/manual_main_loop_runtime.h"
#include "fake_hot_key_backend.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using testing::FakeHotKeyBackend;
using testing::FakeKeyDownMonitors;

// kCtrlAltSpace and kSuperK are what the window and palette rows show right after SetUp; kCtrlAltJ
// and kSuperP are the new combinations the tests record.
const HotKeyShortcut kCtrlAltSpace{49, HotKeyShortcut::kControl | HotKeyShortcut::kOption, "Space"};
const HotKeyShortcut kCtrlAltJ{38, HotKeyShortcut::kControl | HotKeyShortcut::kOption, "J"};
const HotKeyShortcut kSuperK{40, HotKeyShortcut::kCommand, "K"};
const HotKeyShortcut kSuperP{35, HotKeyShortcut::kCommand, "P"};

class HotKeyRowStateTest : public ::testing::Test {
protected:
    testing::TempDir dir_;
    // GoogleTest builds a new fixture for each test, so each test gets its own temp dir and
    // settings file.
    std::shared_ptr<SettingsStore> store_ = std::make_shared<SettingsStore>("com.tavrin.app", dir_ / "settings.json");
    std::shared_ptr<FakeHotKeyBackend> backend_ = std::make_shared<FakeHotKeyBackend>();
    std::shared_ptr<ManualMainLoopRuntime> runtime_ = std::make_shared<ManualMainLoopRuntime>();
    std::shared_ptr<FakeKeyDownMonitors> monitors_ = std::make_shared<FakeKeyDownMonitors>();
    int toggles_ = 0;
    // Declared after store_, backend_ and runtime_ because members are initialised in declaration
    // order and both managers take them. The callback counts window toggles, checked after a
    // simulated press.
    HotKeyManager window_{store_, backend_, runtime_, [this] { ++toggles_; }};
    CommandPaletteHotKeyManager palette_{store_, backend_, runtime_, monitors_};

    // Both managers register their shortcuts here, so every test starts with slot 1 holding
    // Ctrl+Alt+Space and slot 2 holding Super+K.
    void SetUp() override {
        window_.activate();
        palette_.applyActiveRegistration();
    }
};

TEST_F(HotKeyRowStateTest, WindowRowFollowsItsTransitionTable) {
    GlobalHotKeyRowState row(window_);
    EXPECT_EQ(row.displayedShortcut(), kCtrlAltSpace);

    // A click: recording, with the saved shortcut as the draft and its grab released.
    row.beginRecording();
    EXPECT_TRUE(row.isRecording());
    EXPECT_EQ(row.draftShortcut(), kCtrlAltSpace);
    // Recording releases the window's grab in slot 1 until the row leaves recording.
    EXPECT_EQ(backend_->grabbed(1), std::nullopt);
    auto focus = row.focusID();

    // A second click keeps draft and message, only renewing the focus.
    row.recordInvalid();
    // A second beginRecording keeps the invalid message set by recordInvalid and gives a larger
    // focusID than before.
    row.beginRecording();
    EXPECT_EQ(row.validationMessage(), "Include Super, Alt, or Ctrl");
    EXPECT_EQ(row.draftShortcut(), kCtrlAltSpace);
    EXPECT_GT(row.focusID(), focus);

    // Return at once re-commits the saved shortcut.
    row.confirm();
    EXPECT_FALSE(row.isRecording());
    EXPECT_EQ(backend_->grabbed(1), kCtrlAltSpace);
    EXPECT_EQ(HotKeySettings::storedShortcut(*store_, "globalHotKeyShortcut"), kCtrlAltSpace);

    // A new combination, confirmed.
    row.beginRecording();
    row.recordShortcut(kCtrlAltJ);
    EXPECT_FALSE(row.validationMessage());
    EXPECT_EQ(row.displayedShortcut(), kCtrlAltJ);
    EXPECT_EQ(window_.shortcut(), kCtrlAltSpace);  // nothing saved before Return
    row.confirm();
    EXPECT_EQ(window_.shortcut(), kCtrlAltJ);
    EXPECT_EQ(backend_->grabbed(1), kCtrlAltJ);

    // A cancel restores the saved registration.
    row.beginRecording();
    row.recordShortcut(kCtrlAltSpace);
    // Cancel drops the kCtrlAltSpace draft and grabs the saved kCtrlAltJ again.
    row.cancel();
    EXPECT_FALSE(row.isRecording());
    EXPECT_EQ(window_.shortcut(), kCtrlAltJ);
    EXPECT_EQ(backend_->grabbed(1), kCtrlAltJ);

    // Escape disables, dropping the draft.
    row.beginRecording();
    row.recordShortcut(kCtrlAltSpace);
    // On the window row Escape clears the saved shortcut and leaves slot 1 empty, unlike the
    // palette row.
    row.escape();
    EXPECT_FALSE(row.isRecording());
    EXPECT_EQ(window_.shortcut(), std::nullopt);
    EXPECT_EQ(row.displayedShortcut(), std::nullopt);
    EXPECT_EQ(backend_->grabbed(1), std::nullopt);

    // Recording while disabled starts without a draft: Return only shows the hint.
    row.beginRecording();
    EXPECT_EQ(row.draftShortcut(), std::nullopt);
    // With no draft, confirm leaves the row recording and only sets the hint message.
    row.confirm();
    EXPECT_TRUE(row.isRecording());
    EXPECT_EQ(row.validationMessage(), "Include Super, Alt, or Ctrl");
    row.cancel();
    EXPECT_EQ(backend_->grabbed(1), std::nullopt);
}

TEST_F(HotKeyRowStateTest, AFailedConfirmKeepsRecordingAndTheOldCombinationWorks) {
    GlobalHotKeyRowState row(window_);
    // The fake backend refuses any grab with this key code, so the confirm below fails.
    backend_->refusedKeyCodes.insert(kCtrlAltJ.keyCode);
    row.beginRecording();
    row.recordShortcut(kCtrlAltJ);
    row.confirm();
    EXPECT_TRUE(row.isRecording());
    EXPECT_EQ(row.draftShortcut(), kCtrlAltJ);
    ASSERT_TRUE(window_.alert().has_value());
    EXPECT_EQ(window_.alert()->title, "Shortcut Unavailable");
    // After the failed confirm, slot 1 still holds the old combination and the draft stays
    // kCtrlAltJ.
    EXPECT_EQ(backend_->grabbed(1), kCtrlAltSpace);
    EXPECT_TRUE(backend_->press(kCtrlAltSpace));
    // The press reaches the toggle callback only through the runtime, so the queue must run before
    // toggles_ is checked.
    runtime_->runUntilIdle();
    EXPECT_EQ(toggles_, 1);

    CommandPaletteHotKeyRowState paletteRow(palette_);
    // The same refusal on the palette row keeps it recording, keeps Super+K in slot 2 and raises
    // the palette manager's alert.
    backend_->refusedKeyCodes.insert(kSuperP.keyCode);
    paletteRow.beginRecording();
    paletteRow.recordShortcut(kSuperP);
    paletteRow.confirm();
    EXPECT_TRUE(paletteRow.isRecording());
    EXPECT_EQ(backend_->grabbed(2), kSuperK);
    EXPECT_TRUE(palette_.alert().has_value());
}

TEST_F(HotKeyRowStateTest, PaletteRowEscapeOnlyCancelsAndTheScopeEndsARecordingFirst) {
    CommandPaletteHotKeyRowState row(palette_);
    EXPECT_EQ(row.displayedShortcut(), kSuperK);
    row.beginRecording();
    EXPECT_TRUE(palette_.isRecording());
    EXPECT_EQ(backend_->grabbed(2), std::nullopt);
    row.recordShortcut(kSuperP);
    // On the palette row Escape only cancels: the draft is dropped and Super+K is saved and
    // grabbed again.
    row.escape();
    EXPECT_FALSE(row.isRecording());
    EXPECT_FALSE(palette_.isRecording());
    EXPECT_EQ(palette_.shortcut(), kSuperK);
    EXPECT_EQ(backend_->grabbed(2), kSuperK);

    // Return at once confirms the saved shortcut again.
    row.beginRecording();
    row.confirm();
    EXPECT_FALSE(row.isRecording());
    EXPECT_EQ(backend_->grabbed(2), kSuperK);

    // Choosing the other scope while recording drops the draft, then switches.
    row.beginRecording();
    row.recordShortcut(kSuperP);
    // Switching scope mid-recording ends recording first, dropping the kSuperP draft and keeping
    // kSuperK.
    row.chooseScope(CommandPaletteHotKeyScope::windowOnly);
    EXPECT_FALSE(row.isRecording());
    EXPECT_EQ(palette_.scope(), CommandPaletteHotKeyScope::windowOnly);
    EXPECT_EQ(palette_.shortcut(), kSuperK);
    // In the window-only scope slot 2 has no global grab; the fake key-down monitors take Super+K
    // instead, so press returns true.
    EXPECT_EQ(backend_->grabbed(2), std::nullopt);
    EXPECT_TRUE(monitors_->press(HotKeyEvent{kSuperK.keyCode, kSuperK.modifierRawValue, std::string("k"), false}));
}

}  // namespace
}  // namespace tavrin
