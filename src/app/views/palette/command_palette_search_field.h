#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <gtkmm/text.h>

#include "app/viewmodels/scoped_connection.h"

namespace tavrin {

// The palette's search field: a plain text widget whose arrows, Return,
// Escape and Tab are the palette's keys (by the field's key table) while
// every other key edits the text. Every edit is reported; setting the text it
// already shows leaves the caret alone. Focus requests are edge-triggered.
class CommandPaletteSearchField : public Gtk::Text {
public:
    struct Callbacks {
        std::function<void(const std::string&)> onTextChanged;
        std::function<void()> onMoveUp;
        std::function<void()> onMoveDown;
        std::function<void()> onMoveLeft;
        std::function<void()> onMoveRight;
        std::function<void()> onSubmit;
        std::function<void()> onCommandSubmit;
        std::function<void()> onCancel;
    };

    explicit CommandPaletteSearchField(Callbacks callbacks);

    void setCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }
    // Replaces the text unless it is already shown.
    void setQuery(const std::string& text);
    void setPlaceholder(const std::string& placeholder) { set_placeholder_text(placeholder); }
    // A request different from the last one seen takes the focus once, after
    // the current main-loop turn; a request made while the field is in no
    // window is used up.
    void requestFocus(std::uint64_t request);
    // Whether the input method is composing text in the field.
    bool hasPreedit() const { return hasPreedit_; }

private:
    bool onKeyPressed(guint keyval, guint keycode, Gdk::ModifierType state);
    void focusNow();

    Callbacks callbacks_;
    std::optional<std::uint64_t> lastFocusRequest_;
    bool hasPreedit_ = false;
    bool settingText_ = false;
    ScopedConnection pendingFocus_;
};

}  // namespace tavrin
