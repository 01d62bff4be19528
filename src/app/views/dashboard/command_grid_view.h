#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <giomm/liststore.h>
#include <gtkmm/gridview.h>
#include <gtkmm/noselection.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include "app/viewmodels/command_grid_state.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/command_run_control.h"
#include "app/viewmodels/scoped_connection.h"
#include "app/views/common/deletion_confirmation_dialog.h"
#include "app/views/dashboard/command_grid_card_slot.h"
#include "app/views/dashboard/command_grid_card_view.h"
#include "app/views/dashboard/command_grid_drag_preview_view.h"
#include "app/views/dashboard/command_row_item.h"
#include "app/views/dashboard/command_table_view.h"
#include "app/views/editor/command_editor_view.h"

namespace tavrin {

// The dashboard's card grid: a scrolling grid of command cards, as many
// columns of 240 to 320 as the width holds. GTK keeps cells for a band of
// rows around the visible ones; a cell gets its card only once it comes into
// view, so the cards built follow the window's size, not the list's. Cards
// drag out as their command's id; a card dropped on another moves it in the
// stored order. The grid shows its own editor sheet and delete
// confirmation; opening, duplicating and removing from a workspace are its
// owner's (`removeFromWorkspace` empty: the cards have no such item).
class CommandGridView : public Gtk::Widget {
public:
    CommandGridView(std::shared_ptr<CommandListModel> model, CommandRunControl& runControl,
                    CommandTableActions actions);
    ~CommandGridView() override;

    // The commands to show, in display order.
    void setCommands(std::vector<SavedCommand> commands);
    const std::vector<SavedCommand>& commands() const { return commands_; }

    const CommandGridState& state() const { return state_; }
    Gtk::GridView& gridView() { return grid_; }
    Gtk::ScrolledWindow& scroller() { return scroller_; }
    // The cells GTK keeps now, with or without their card.
    const std::set<CommandGridCardSlot*>& slots() const { return slots_; }
    // The cards that exist now (bound or waiting to be), and how many were
    // ever made.
    const std::set<CommandGridCardView*>& cards() const { return cards_; }
    std::size_t cardsCreated() const { return cardsCreated_; }
    // The card bound to `id`, if it is built.
    CommandGridCardView* cardOf(const Uuid& id) const;
    // What follows the pointer while a card is dragged.
    CommandGridDragPreviewView* dragPreview() const { return dragPreview_; }
    // The editor sheet and the delete confirmation while they show.
    CommandEditorView* editor() const;
    DeletionConfirmationDialog* deletionDialog() const;

    // A drag's reports over the card of `target`, as the card's drop target
    // gives them.
    void dragEntered(const Uuid& target);
    void dragLeft(const Uuid& target);
    void drop(const std::vector<std::string>& texts, const Uuid& target);

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void on_realize() override;
    void on_unrealize() override;

private:
    CommandGridCardView* makeCard();
    void setUpCard(CommandGridCardView& card);
    // Gives the cells in the visible area their cards.
    void fillCellsInView();
    CommandGridCardSlot* slotOf(const Uuid& id) const;
    void refreshCards();
    void showDropTarget();
    void edit(const SavedCommand& command);
    void requestDeletion(const SavedCommand& command);
    // Drops a closed sheet or dialog once the loop is idle (it may still be emitting).
    void retire(std::unique_ptr<Gtk::Window> window);
    Gtk::Window* parentWindow();

    std::shared_ptr<CommandListModel> model_;
    CommandRunControl& runControl_;
    CommandTableActions actions_;
    std::vector<SavedCommand> commands_;
    CommandGridState state_;
    int columns_ = 0;

    Glib::RefPtr<Gio::ListStore<CommandRowItem>> store_;
    Gtk::ScrolledWindow scroller_;
    Gtk::GridView grid_;
    std::set<CommandGridCardSlot*> slots_;
    // What a cell without its card measures: the first card's size.
    std::optional<CommandGridCardSlot::Size> placeholder_;
    std::set<CommandGridCardView*> cards_;
    std::size_t cardsCreated_ = 0;
    CommandGridDragPreviewView* dragPreview_ = nullptr;  // owned by the drag's icon

    std::unique_ptr<CommandEditorView> editor_;
    std::unique_ptr<DeletionConfirmationDialog> deletion_;
    std::vector<std::unique_ptr<Gtk::Window>> retired_;
    std::vector<sigc::connection> connections_;
    ScopedConnection afterLayout_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace tavrin
