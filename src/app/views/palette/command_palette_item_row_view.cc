/*
 * Wraps one palette item in the matching selectable row and hands its click to the matching
 * CommandPaletteRowActions callback, or draws a separator line that takes no input. update lets a
 * command row take an edited command in place. setSelected and refresh are passed through to the
 * inner row when it exists.
 */
#include "app/views/palette/command_palette_item_row_view.h"

#include <gtkmm/separator.h>

#include "app/views/common/accessible_text.h"
#include "app/views/palette/command_palette_action_row_view.h"
#include "app/views/palette/command_palette_application_row_view.h"
#include "app/views/palette/command_palette_row_view.h"
#include "app/views/palette/command_palette_tab_row_view.h"

namespace tavrin {

CommandPaletteItemRowView::CommandPaletteItemRowView(const CommandPaletteItem& item, CommandListModel& model,
                                                     bool isDeletionConfirmation,
                                                     const CommandPaletteRowActions& actions)
    : Gtk::Box(Gtk::Orientation::VERTICAL), item_(item), deletion_(isDeletionConfirmation) {
    // A visitor over the item's variant. Each case builds its row around a copy of the callback
    // and of the payload it needs, so a click does not depend on the caller's actions object
    // living on.
    struct Make {
        CommandListModel& model;
        bool deletion;
        const CommandPaletteRowActions& actions;
        CommandPaletteSelectableRow* operator()(const CommandPaletteItem::Command& c) const {
            // The row is created without an activation, because the callback must capture the row
            // itself, which exists only after construction.
            auto* row = Gtk::make_managed<CommandPaletteRowView>(c.command, model, nullptr);
            // The row's own command: it follows an edit made in place.
            row->setActivate([open = actions.openCommand, row] {
                // Reading the command at click time picks up a command swapped in by update.
                if (open) open(row->command());
            });
            return row;
        }
        CommandPaletteSelectableRow* operator()(const CommandPaletteItem::Tab& t) const {
            return Gtk::make_managed<CommandPaletteTabRowView>(t.tab, [open = actions.openTab, t] {
                if (open) open(t.tab);
            });
        }
        CommandPaletteSelectableRow* operator()(const CommandPaletteItem::Action& a) const {
            return Gtk::make_managed<CommandPaletteActionRowView>(a.action, deletion,
                                                                  [activate = actions.activateAction, a] {
                                                                      // Empty callbacks are allowed; the click then does
                                                                      // nothing.
                                                                      if (activate) activate(a.action, a.command);
                                                                  });
        }
        CommandPaletteSelectableRow* operator()(const CommandPaletteItem::Application& a) const {
            return Gtk::make_managed<CommandPaletteApplicationRowView>(a.application,
                                                                       [open = actions.openApplication, a] {
                                                                           if (open) open(a.application, a.command);
                                                                       });
        }
        // No selectable row for a separator; the constructor then builds the line instead.
        CommandPaletteSelectableRow* operator()(const CommandPaletteItem::Separator&) const { return nullptr; }
    };
    row_ = std::visit(Make{model, isDeletionConfirmation, actions}, item_.value);
    if (row_) {
        append(*row_);
        return;
    }
    add_css_class("palette-separator");
    auto* line = Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL);
    line->set_margin_top(4);
    line->set_margin_bottom(4);
    line->set_margin_start(8);
    line->set_margin_end(8);
    append(*line);
    // The separator takes no clicks or hover and is hidden from assistive technologies.
    set_can_target(false);
    setAccessibleFlag(*this, Gtk::Accessible::State::HIDDEN, true);
}

// Returns true with no work when nothing changed. Otherwise only a command row given a command
// item is updated in place; every other case returns false so the caller builds a new row.
bool CommandPaletteItemRowView::update(const CommandPaletteItem& item, bool isDeletionConfirmation) {
    if (item == item_ && isDeletionConfirmation == deletion_) return true;
    const auto* edited = std::get_if<CommandPaletteItem::Command>(&item.value);
    auto* commandRow = dynamic_cast<CommandPaletteRowView*>(row_);
    if (!edited || !commandRow) return false;
    item_ = item;
    commandRow->setCommand(edited->command);
    return true;
}

void CommandPaletteItemRowView::setSelected(bool selected) {
    // The separator has no inner row, so selecting it does nothing.
    if (row_) row_->setSelected(selected);
}

void CommandPaletteItemRowView::refresh() {
    // Only command rows read from the model; other kinds ignore refresh.
    if (auto* commandRow = dynamic_cast<CommandPaletteRowView*>(row_)) commandRow->refresh();
}

}  // namespace tavrin
