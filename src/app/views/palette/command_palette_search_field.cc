/*
 * A Gtk::Text that turns navigation keys into palette callbacks and reports edits. A capture-phase
 * key controller asks commandPaletteFieldKey for the key's role, passing the modifiers and whether
 * an input method is composing, and calls the matching callback. The preedit-changed signal keeps
 * that composing flag current. Text changes go to onTextChanged unless setQuery is writing the
 * text. Focus requests are matched by number and carried out from an idle handler.
 */
#include "app/views/palette/command_palette_search_field.h"

#include <glibmm/main.h>
#include <gtkmm/accelerator.h>
#include <gtkmm/eventcontrollerkey.h>

#include "app/viewmodels/command_palette_search_field_keys.h"

namespace tavrin {

CommandPaletteSearchField::CommandPaletteSearchField(Callbacks callbacks) : callbacks_(std::move(callbacks)) {
    add_css_class("command-palette-search-field");
    set_hexpand(true);
    // Capture phase: before the text widget's own key handling.
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    // With after set to false, the handler runs before any default handler.
    keys->signal_key_pressed().connect(sigc::mem_fun(*this, &CommandPaletteSearchField::onKeyPressed), false);
    add_controller(keys);
    // gtkmm does not wrap this signal.
    g_signal_connect(gobj(), "preedit-changed", G_CALLBACK(+[](GtkText*, const char* preedit, gpointer self) {
                         // A null or empty preedit string means composition has ended.
                         static_cast<CommandPaletteSearchField*>(self)->hasPreedit_ = preedit && *preedit;
                     }),
                     this);
    get_buffer()->property_text().signal_changed().connect([this] {
        // settingText_ keeps setQuery's own write from being reported; with no callback, edits go
        // unreported.
        if (settingText_ || !callbacks_.onTextChanged) return;
        callbacks_.onTextChanged(get_text().raw());
    });
}

bool CommandPaletteSearchField::onKeyPressed(guint keyval, guint, Gdk::ModifierType state) {
    // Only the default modifier mask counts, so lock keys such as Caps Lock or Num Lock do not
    // change a key's role.
    const auto modifiers = static_cast<std::uint32_t>(state & Gtk::Accelerator::get_default_mod_mask());
    // A key with a role is consumed even when its callback is unset.
    auto call = [](const std::function<void()>& callback) {
        if (callback) callback();
        return true;
    };
    switch (commandPaletteFieldKey(keyval, modifiers, hasPreedit_)) {
        case CommandPaletteFieldKey::pass:
            return false;
        case CommandPaletteFieldKey::moveUp:
            return call(callbacks_.onMoveUp);
        case CommandPaletteFieldKey::moveDown:
            return call(callbacks_.onMoveDown);
        case CommandPaletteFieldKey::moveLeft:
            return call(callbacks_.onMoveLeft);
        case CommandPaletteFieldKey::moveRight:
            return call(callbacks_.onMoveRight);
        case CommandPaletteFieldKey::submit:
            return call(callbacks_.onSubmit);
        case CommandPaletteFieldKey::commandSubmit:
            return call(callbacks_.onCommandSubmit);
        case CommandPaletteFieldKey::cancel:
            return call(callbacks_.onCancel);
        case CommandPaletteFieldKey::swallow:
            return true;
    }
    // Reached only for a value outside the enumeration.
    return false;
}

void CommandPaletteSearchField::setQuery(const std::string& text) {
    // Equal text returns early, so the caret and selection stay where they are.
    if (get_text().raw() == text) return;
    // The query already holds it: no echo back.
    settingText_ = true;
    set_text(text);
    settingText_ = false;
}

void CommandPaletteSearchField::requestFocus(std::uint64_t request) {
    // The same number again is ignored; only a new number schedules a focus.
    if (lastFocusRequest_ == request) return;
    lastFocusRequest_ = request;
    // Returning false makes the idle handler run once, after the current main-loop turn.
    pendingFocus_ = Glib::signal_idle().connect([this] {
        focusNow();
        return false;
    });
}

void CommandPaletteSearchField::focusNow() {
    // A field in no window cannot take focus; the request stays used up, since lastFocusRequest_
    // is already set.
    if (!get_root()) return;
    grab_focus_without_selecting();
    // -1 puts the caret after the last character, and nothing is selected.
    set_position(-1);
}

}  // namespace tavrin
