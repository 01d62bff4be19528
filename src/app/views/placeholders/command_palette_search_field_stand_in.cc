/*
 * Binds a one-line text field to the palette state in both directions. Typing sets the state's
 * query, and showQuery writes the state's query back, with a flag so that write isn't read as new
 * typing. A capture-phase key handler maps keys through the palette's key table to selection,
 * filter, activation and back-or-dismiss calls on the state.
 */
#include "app/views/placeholders/command_palette_search_field_stand_in.h"

#include <gtkmm/eventcontrollerkey.h>

#include "app/viewmodels/command_palette_search_field_keys.h"

namespace tavrin {

CommandPaletteSearchFieldStandIn::CommandPaletteSearchFieldStandIn(std::shared_ptr<CommandPaletteViewState> state)
    : state_(std::move(state)) {
    add_css_class("palette-search-field");
    set_hexpand(true);
    signal_changed().connect([this] {
        // Skipped while showQuery is writing, so text set from the state doesn't loop back into
        // setQuery.
        if (writing_) return;
        state_->setQuery(get_text().raw());
    });
    auto keys = Gtk::EventControllerKey::create();
    // Capture phase sees keys before the text widget handles them, so arrows and Return reach the
    // state instead of moving the cursor.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType modifiers) {
            // Every outcome but pass consumes the key, including swallow, which does nothing else.
            switch (commandPaletteFieldKey(keyval, static_cast<std::uint32_t>(modifiers), false)) {
                case CommandPaletteFieldKey::pass: return false;
                case CommandPaletteFieldKey::moveUp: state_->moveSelection(-1); break;
                case CommandPaletteFieldKey::moveDown: state_->moveSelection(1); break;
                case CommandPaletteFieldKey::moveLeft: state_->moveFilter(-1); break;
                case CommandPaletteFieldKey::moveRight: state_->moveFilter(1); break;
                case CommandPaletteFieldKey::submit: state_->activateSelectedItem(); break;
                case CommandPaletteFieldKey::commandSubmit: state_->startOrStopSelectedCommand(); break;
                case CommandPaletteFieldKey::cancel: state_->navigateBackOrDismiss(); break;
                case CommandPaletteFieldKey::swallow: break;
            }
            return true;
        },
        false);
    add_controller(keys);
    showQuery();
}

void CommandPaletteSearchFieldStandIn::showQuery() {
    // An unchanged query returns early, which sends no change signal and leaves the cursor where
    // it is.
    if (get_text().raw() == state_->query()) return;
    writing_ = true;
    set_text(state_->query());
    // -1 puts the cursor after the last character.
    set_position(-1);
    writing_ = false;
}

}  // namespace tavrin
