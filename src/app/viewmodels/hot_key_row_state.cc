#include "app/viewmodels/hot_key_row_state.h"

namespace tavrin {

void HotKeyRowState::beginRecording() {
    if (!isRecording_) {
        isRecording_ = true;
        draftShortcut_ = savedShortcut();
        validationMessage_.reset();
        // So that pressing the saved combination reaches the recorder.
        releaseForRecording();
    }
    ++focusID_;
    changed_.emit();
}

void HotKeyRowState::recordShortcut(const HotKeyShortcut& shortcut) {
    draftShortcut_ = shortcut;
    validationMessage_.reset();
    changed_.emit();
}

void HotKeyRowState::recordInvalid() {
    validationMessage_ = kInvalidMessage;
    changed_.emit();
}

void HotKeyRowState::confirm() {
    if (!draftShortcut_) {
        recordInvalid();
        return;
    }
    // A refusal leaves the row recording; the manager has its previous
    // shortcut back and shows the alert.
    auto draft = *draftShortcut_;
    if (commit(draft)) endRecording();
}

void HotKeyRowState::cancel() {
    if (!isRecording_) return;
    endRecording();
    restoreAfterCancel();
}

void HotKeyRowState::endRecording() {
    isRecording_ = false;
    draftShortcut_.reset();
    validationMessage_.reset();
    changed_.emit();
}

}  // namespace tavrin
