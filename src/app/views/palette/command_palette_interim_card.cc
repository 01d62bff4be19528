/*
 * Draws a simple palette card straight from a shared CommandPaletteViewState. The search field's
 * callbacks go into the state through weak pointers. The state's items, selection, query and focus
 * signals flow back into the list and the field through connections held in connections_.
 * rowItems_ keeps the items behind the current rows, index for index, so a row activation and the
 * selection marking can find each row's item.
 */
#include "app/views/palette/command_palette_interim_card.h"

#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "app/viewmodels/command_palette_search.h"

namespace tavrin {
namespace {

// Gives the text shown for each kind of item; separators, and any kind not handled here, get an
// empty string.
std::string titleOf(const CommandPaletteItem& item) {
    if (const auto* command = std::get_if<CommandPaletteItem::Command>(&item.value)) {
        return command->command.displayTitle();
    }
    if (const auto* tab = std::get_if<CommandPaletteItem::Tab>(&item.value)) {
        return std::string(CommandPaletteSearch::tabTitle(tab->tab));
    }
    if (const auto* action = std::get_if<CommandPaletteItem::Action>(&item.value)) {
        return std::string(title(action->action));
    }
    if (const auto* application = std::get_if<CommandPaletteItem::Application>(&item.value)) {
        return application->application.name;
    }
    return {};
}

}  // namespace

CommandPaletteInterimCard::CommandPaletteInterimCard(std::shared_ptr<CommandPaletteViewState> state)
    : Gtk::Box(Gtk::Orientation::VERTICAL), state_(std::move(state)), field_({}) {
    add_css_class("command-palette-card");
    CommandPaletteSearchField::Callbacks callbacks;
    std::weak_ptr<CommandPaletteViewState> weak = state_;
    // Wraps a no-argument state method in a callback that does nothing once the state is gone.
    auto call = [weak](void (CommandPaletteViewState::*operation)()) {
        return [weak, operation] {
            if (auto state = weak.lock()) ((*state).*operation)();
        };
    };
    callbacks.onTextChanged = [weak](const std::string& text) {
        if (auto state = weak.lock()) state->setQuery(text);
    };
    callbacks.onMoveUp = [weak] {
        if (auto state = weak.lock()) state->moveSelection(-1);
    };
    callbacks.onMoveDown = [weak] {
        if (auto state = weak.lock()) state->moveSelection(1);
    };
    callbacks.onMoveLeft = [weak] {
        if (auto state = weak.lock()) state->moveFilter(-1);
    };
    callbacks.onMoveRight = [weak] {
        if (auto state = weak.lock()) state->moveFilter(1);
    };
    callbacks.onSubmit = call(&CommandPaletteViewState::activateSelectedItem);
    callbacks.onCommandSubmit = call(&CommandPaletteViewState::startOrStopSelectedCommand);
    callbacks.onCancel = call(&CommandPaletteViewState::navigateBackOrDismiss);
    field_.setCallbacks(std::move(callbacks));
    field_.set_margin(16);
    append(field_);

    // The list's own selection is off; the selected row is shown only by the style class that
    // markSelection sets.
    list_.set_selection_mode(Gtk::SelectionMode::NONE);
    list_.set_activate_on_single_click(true);
    list_.set_focusable(false);
    list_.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
        const auto index = static_cast<std::size_t>(row->get_index());
        // Guards against a row index with no matching item in rowItems_.
        if (index < rowItems_.size()) {
            // The handler may move the state on; act on a copy.
            const CommandPaletteItem item = rowItems_[index];
            state_->activate(item);
        }
    });
    scroller_.set_child(list_);
    scroller_.set_vexpand(true);
    scroller_.set_focusable(false);
    append(scroller_);

    // The connections are stored so that each one ends with the card and no signal reaches a
    // destroyed card.
    connections_.emplace_back(state_->signalItemsChanged().connect([this] { rebuildRows(); }));
    connections_.emplace_back(state_->signalSelectionChanged().connect([this] { markSelection(); }));
    connections_.emplace_back(state_->signalQueryChanged().connect([this] { field_.setQuery(state_->query()); }));
    connections_.emplace_back(
        state_->signalFocusRequested().connect([this] { field_.requestFocus(state_->searchFocusRequest()); }));
    // Brings the new card in line with the state's current query, items, selection and focus
    // request, since the signals report only later changes.
    field_.setQuery(state_->query());
    rebuildRows();
    field_.requestFocus(state_->searchFocusRequest());
}

void CommandPaletteInterimCard::rebuildRows() {
    while (auto* row = list_.get_row_at_index(0)) list_.remove(*row);
    rowItems_ = state_->paletteItems();
    for (const auto& item : rowItems_) {
        auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
        row->set_focusable(false);
        if (std::holds_alternative<CommandPaletteItem::Separator>(item.value)) {
            row->set_child(*Gtk::make_managed<Gtk::Separator>());
            // Separator rows cannot be activated, so a click on one never reaches the state.
            row->set_activatable(false);
        } else {
            auto* label = Gtk::make_managed<Gtk::Label>();
            label->set_text(titleOf(item));  // plain text: names come from outside
            label->set_xalign(0);
            label->set_margin(6);
            row->set_child(*label);
        }
        list_.append(*row);
    }
    markSelection();
}

// Marks only the row whose item id equals the selected id and clears the mark from all others;
// with no selected id every row is cleared.
void CommandPaletteInterimCard::markSelection() {
    const auto& selected = state_->selectedItemID();
    for (std::size_t i = 0; i < rowItems_.size(); ++i) {
        auto* row = list_.get_row_at_index(static_cast<int>(i));
        // Stops at the first index that has no row.
        if (!row) break;
        if (selected && rowItems_[i].id() == *selected) {
            row->add_css_class("command-palette-selected-row");
        } else {
            row->remove_css_class("command-palette-selected-row");
        }
    }
}

}  // namespace tavrin
