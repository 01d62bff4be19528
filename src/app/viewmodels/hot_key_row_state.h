#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <sigc++/signal.h>

#include "app/models/hot_key_shortcut.h"

namespace tavrin {

// The editing state of one recording in a hot-key settings row: a click on
// the card starts a recording (the saved shortcut becomes the draft and its
// registration is released), a combination with Ctrl, Alt or Super replaces
// the draft, Return confirms it through the manager, and anything that
// abandons the recording restores the saved registration. The two rows differ
// in what they ask of their manager and in what Escape does. Main loop only.
class HotKeyRowState {
public:
    static constexpr const char* kInvalidMessage = "Include Super, Alt, or Ctrl";

    virtual ~HotKeyRowState() = default;

    bool isRecording() const { return isRecording_; }
    const std::optional<HotKeyShortcut>& draftShortcut() const { return draftShortcut_; }
    const std::optional<std::string>& validationMessage() const { return validationMessage_; }
    // Renewed by every click on the card: the recorder takes the focus again.
    std::uint64_t focusID() const { return focusID_; }
    // The draft while recording, else the saved shortcut.
    std::optional<HotKeyShortcut> displayedShortcut() const {
        return isRecording_ ? draftShortcut_ : savedShortcut();
    }

    void beginRecording();
    // The recorder's reports.
    void recordShortcut(const HotKeyShortcut& shortcut);
    void recordInvalid();
    void confirm();
    virtual void escape() = 0;
    // A click elsewhere, the window losing focus, or the row going away.
    void cancel();

    // After every change of the state above.
    sigc::signal<void()>& signalChanged() { return changed_; }

protected:
    virtual std::optional<HotKeyShortcut> savedShortcut() const = 0;
    virtual void releaseForRecording() = 0;
    virtual bool commit(const HotKeyShortcut& shortcut) = 0;
    virtual void restoreAfterCancel() = 0;

    void endRecording();

private:
    bool isRecording_ = false;
    std::optional<HotKeyShortcut> draftShortcut_;
    std::optional<std::string> validationMessage_;
    std::uint64_t focusID_ = 0;
    sigc::signal<void()> changed_;
};

}  // namespace tavrin
