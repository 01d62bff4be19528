/*
 * Builds the dashboard's command table as a GTK column view over a list store of row items,
 * wrapped in a single selection that does not pick a row by itself. Each column's factory makes
 * one CommandTableCell per list item, gives it the row's context menu, drag source and drop
 * target, and records it in cells_ so that model signals can reach the cells now on screen.
 * setCommands splices the store against the previous commands, rebinds edited rows, puts GTK's
 * selection back on the same command and then refreshes cells whose run state changed. While
 * updating_ is set, selection changes never open a command.
 */
#include "app/views/dashboard/command_table_view.h"

#include <array>

#include <gdkmm/clipboard.h>
#include <gdkmm/contentprovider.h>
#include <gtkmm/dragsource.h>
#include <gtkmm/droptarget.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/signallistitemfactory.h>

#include "app/viewmodels/command_table_drop.h"
#include "app/viewmodels/command_table_order.h"
#include "app/views/common/desktop_open_in_launcher.h"
#include "app/views/common/dropped_text.h"
#include "app/views/dashboard/command_drag_payload.h"

namespace tavrin {
namespace {

// One column's header title, the width of its cells' content, and whether it takes the table's
// spare width.
struct ColumnLayout {
    CommandTableColumn column;
    const char* title;
    int idealWidth;
    bool expands;
};

// Left plus right padding of every cell (tavrin.css, ".command-table row > cell").
constexpr int kCellHorizontalPadding = 12;

// Widths of the cells' contents.
constexpr std::array<ColumnLayout, 5> kColumns{{
    {CommandTableColumn::name, "Name", 300, true},
    {CommandTableColumn::command, "Command", 260, false},
    {CommandTableColumn::status, "", 26, false},
    {CommandTableColumn::ports, "Ports", 90, false},
    {CommandTableColumn::run, "", 42, false},
}};

}  // namespace

CommandTableView::CommandTableView(std::shared_ptr<CommandListModel> model, CommandRunControl& runControl,
                                   CommandTableActions actions)
    : Gtk::Box(Gtk::Orientation::VERTICAL), model_(std::move(model)), runControl_(runControl),
      actions_(std::move(actions)) {
    add_css_class("command-table");
    store_ = Gio::ListStore<CommandRowItem>::create();
    selection_ = Gtk::SingleSelection::create(store_);
    // Without autoselect no row is chosen when rows arrive, so nothing opens until the user picks
    // a row; can_unselect lets the selection become empty.
    selection_->set_autoselect(false);
    selection_->set_can_unselect(true);
    table_.set_model(selection_);
    buildColumns();
    scroller_.set_child(table_);
    scroller_.set_vexpand(true);
    scroller_.set_hexpand(true);
    append(scroller_);
    // The menu is parented to the table, so popup points are in the table's coordinates; it must
    // be unparented before the table goes, which both the destroy handler and the destructor do.
    menu_.set_parent(*this);

    // Below the rows a drop goes after the last row. Cells take theirs first.
    auto belowRows = Gtk::DropTarget::create(G_TYPE_STRING, Gdk::DragAction::MOVE | Gdk::DragAction::COPY);
    // Connected before the default handler, so its return value decides the drop: a non-string
    // value is refused, and a string goes to offset commands_.size(), one past the last row.
    belowRows->signal_drop().connect(
        [this](const Glib::ValueBase& value, double, double) {
            auto text = droppedText(value);
            if (!text) return false;
            dropTexts({*text}, static_cast<std::int64_t>(commands_.size()));
            return true;
        },
        false);
    table_.add_controller(belowRows);

    // Activation looks the command up by id in commands_ and ignores positions past its end.
    table_.signal_activate().connect([this](guint position) {
        if (position >= commands_.size()) return;
        if (auto command = CommandDashboardState::command({commands_[position].id}, commands_)) {
            if (actions_.open) actions_.open(*command);
        }
    });
    connections_.push_back(selection_->signal_selection_changed().connect([this](guint, guint) { selectionChanged(); }));
    // The three run-state sets go through runStateChanged, which redraws only the rows whose state
    // changed; endpoints, branches and favicons redraw every cell.
    for (auto* property : {&model_->runningCommandIDs(), &model_->startingCommandIDs(), &model_->stoppingCommandIDs()}) {
        connections_.push_back(property->signalChanged().connect([this] { runStateChanged(); }));
    }
    connections_.push_back(model_->detectedEndpointsByCommandID().signalChanged().connect([this] { refreshAll(); }));
    connections_.push_back(model_->gitBranchesByCommandID().signalChanged().connect([this] { refreshAll(); }));
    connections_.push_back(model_->faviconImagesByCommandID().signalChanged().connect([this] { refreshAll(); }));
    destroyed_ = signal_destroy().connect([this] {
        if (menu_.get_parent()) menu_.unparent();
    });
}

// Signals are cut first so that no model change calls into a table that is being destroyed.
CommandTableView::~CommandTableView() {
    destroyed_.disconnect();
    for (auto& connection : connections_) connection.disconnect();
    if (menu_.get_parent()) menu_.unparent();
}

void CommandTableView::buildColumns() {
    for (const auto& layout : kColumns) {
        auto factory = Gtk::SignalListItemFactory::create();
        // Copied out of the layout so the setup lambda holds the column by value.
        const CommandTableColumn column = layout.column;
        factory->signal_setup().connect([this, column](const Glib::RefPtr<Gtk::ListItem>& item) {
            // The cell is managed and belongs to the list item once set as its child; cells_ keeps
            // only a raw pointer, which teardown erases.
            auto* cell = Gtk::make_managed<CommandTableCell>(column, *model_, runControl_);
            setUpCell(*cell, *item);
            item->set_child(*cell);
            cells_.insert(cell);
        });
        factory->signal_bind().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
            auto* cell = dynamic_cast<CommandTableCell*>(item->get_child());
            // An unbound cell has no command, so cellsOf, drags, drops and the menu all skip it
            // until the next bind.
            if (auto* row = CommandRowItem::of(item->get_item()); cell && row) cell->bind(row->command());
        });
        factory->signal_unbind().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
            if (auto* cell = dynamic_cast<CommandTableCell*>(item->get_child())) cell->unbind();
        });
        factory->signal_teardown().connect([this](const Glib::RefPtr<Gtk::ListItem>& item) {
            cells_.erase(dynamic_cast<CommandTableCell*>(item->get_child()));
        });
        auto viewColumn = Gtk::ColumnViewColumn::create(layout.title, factory);
        // A column's width holds its cells' padding too, which the
        // stylesheet pins for this table.
        viewColumn->set_fixed_width(layout.idealWidth + kCellHorizontalPadding);
        viewColumn->set_expand(layout.expands);
        table_.append_column(viewColumn);
    }
}

void CommandTableView::setUpCell(CommandTableCell& cell, Gtk::ListItem& item) {
    // GTK 4.8 has no row widgets: every cell carries its row's menu and drags.
    auto secondary = Gtk::GestureClick::create();
    secondary->set_button(GDK_BUTTON_SECONDARY);
    // The cell owns this gesture, so the captured cell reference outlives the handler.
    secondary->signal_pressed().connect([this, &cell](int, double x, double y) { openMenu(cell, x, y); });
    cell.add_controller(secondary);

    auto drag = Gtk::DragSource::create();
    drag->set_actions(Gdk::DragAction::MOVE | Gdk::DragAction::COPY);
    drag->signal_prepare().connect(
        [&cell](double, double) -> Glib::RefPtr<Gdk::ContentProvider> {
            // Returning no content provider keeps an unbound cell from starting a drag.
            if (!cell.command()) return {};
            return commandDragContent(*cell.command());
        },
        false);
    cell.add_controller(drag);

    auto drop = Gtk::DropTarget::create(G_TYPE_STRING, Gdk::DragAction::MOVE | Gdk::DragAction::COPY);
    drop->signal_drop().connect(
        [this, &cell, &item](const Glib::ValueBase& value, double, double y) {
            auto text = droppedText(value);
            if (!text || !cell.command()) return false;
            auto offset = static_cast<std::int64_t>(item.get_position());
            // The lower half of a row drops after it: on row 3 with a height of 40, y = 25 gives
            // offset 4.
            if (y > cell.get_height() / 2.0) ++offset;
            dropTexts({*text}, offset);
            return true;
        },
        false);
    cell.add_controller(drop);
}

// A linear scan of the live cells; a bound row has one cell per column, so its id can match
// several cells.
std::vector<CommandTableCell*> CommandTableView::cellsOf(const Uuid& id) const {
    std::vector<CommandTableCell*> found;
    for (auto* cell : cells_) {
        if (cell->command() && cell->command()->id == id) found.push_back(cell);
    }
    return found;
}

void CommandTableView::setCommands(std::vector<SavedCommand> commands) {
    // Splicing the store fires selection changes, which updating_ keeps from opening commands.
    updating_ = true;
    auto update = updateCommandRows(*store_, commands_, commands);
    if (update.spliced) ++spliceCount_;
    // Rows kept but edited: redraw them with their new command.
    for (const auto& command : commands) {
        if (update.edited.count(command.id) == 0) continue;
        // Matched by the cells' current ids, which editing keeps, so the new command reaches each
        // visible cell of the row.
        for (auto* cell : cellsOf(command.id)) cell->bind(command);
    }
    commands_ = std::move(commands);
    // Runs after commands_ is replaced, because it looks the selected id up in the new list.
    syncSelection();
    updating_ = false;
    // Run state is recomputed last, against the new commands_.
    runStateChanged();
}

void CommandTableView::runStateChanged() {
    // rowStates_ returns the ids whose row state differs from last time; an empty set means no
    // cell needs a redraw.
    auto changed = rowStates_.update(commands_, model_->runningCommandIDs().get(), model_->startingCommandIDs().get(),
                                     model_->stoppingCommandIDs().get());
    if (changed.empty()) return;
    for (auto* cell : cells_) {
        if (cell->command() && changed.count(cell->command()->id) != 0) cell->refresh();
    }
}

void CommandTableView::refreshAll() {
    for (auto* cell : cells_) cell->refresh();
}

void CommandTableView::selectionChanged() {
    if (updating_) return;
    std::optional<Uuid> id;
    guint position = selection_->get_selected();
    // An empty selection, or a position past commands_, passes no id to state_.select.
    if (position != GTK_INVALID_LIST_POSITION && position < commands_.size()) id = commands_[position].id;
    // The command opens only when state_.select yields one.
    if (auto command = state_.select(id, commands_); command && actions_.open) actions_.open(*command);
}

void CommandTableView::syncSelection() {
    // A splice may move or drop the selected row; put GTK's selection back on
    // the same command without it counting as the user's choice.
    const bool wasUpdating = updating_;
    updating_ = true;
    guint position = GTK_INVALID_LIST_POSITION;
    // With no selected id in state_, the loop does not run and position stays invalid.
    for (guint i = 0; state_.selection() && i < commands_.size(); ++i) {
        if (commands_[i].id == *state_.selection()) position = i;
    }
    if (position == GTK_INVALID_LIST_POSITION) {
        // When the selected command is gone, both GTK's selection and state_'s are cleared.
        if (selection_->get_selected() != GTK_INVALID_LIST_POSITION) selection_->unselect_all();
        if (state_.selection()) state_.select(std::nullopt, commands_);
    } else if (selection_->get_selected() != position) {
        selection_->set_selected(position);
    }
    // Restored rather than cleared, since setCommands calls this with updating_ already set.
    updating_ = wasUpdating;
}

void CommandTableView::dropTexts(const std::vector<std::string>& texts, std::int64_t offset) {
    dropIntoCommandTable(*model_, commands_, texts, offset);
}

void CommandTableView::openMenu(CommandTableCell& cell, double x, double y) {
    if (!cell.command()) return;
    // The menu is built from the table's own copy of the command, found by id in commands_.
    auto command = CommandDashboardState::command({cell.command()->id}, commands_);
    if (!command) return;
    CommandContextMenuActions menuActions;
    menuActions.runControl = &runControl_;
    menuActions.open = actions_.open;
    menuActions.openIn = desktopOpenInLauncher();
    menuActions.copyText = [this](const std::string& text) { get_clipboard()->set_text(text); };
    menuActions.edit = actions_.edit;
    menuActions.duplicate = actions_.duplicate;
    menuActions.removeFromWorkspace = actions_.removeFromWorkspace;
    menuActions.requestDeletion = [this](const SavedCommand& c) { requestDeletion(c); };
    menu_.setItems(commandContextMenuItems(*command, runControl_.runtimeState(*command), menuActions));
    double tx = x, ty = y;
    // The click point is in the cell's coordinates; the menu is parented to the table.
    cell.translate_coordinates(*this, x, y, tx, ty);
    menu_.popupAt(tx, ty);
}

void CommandTableView::requestDeletion(const SavedCommand& command) {
    // Without a confirmDeletion action the request is only recorded in state_ and nothing is
    // deleted.
    state_.requestDeletion(command);
    if (!actions_.confirmDeletion) return;
    // The confirmation may outlive the table.
    actions_.confirmDeletion(state_.deletionTitle(), [this, alive = std::weak_ptr<int>(lifetime_)] {
        // lifetime_ dies with the table, so a late confirmation does nothing.
        if (alive.expired()) return;
        const auto before = state_.selection();
        state_.deletePendingCommand([this](const SavedCommand& c) { model_->deleteCommand(c); });
        // If deleting cleared state_'s selection, GTK's selection is cleared too, under updating_,
        // so that clearing opens nothing.
        if (before && !state_.selection()) {
            updating_ = true;
            selection_->unselect_all();
            updating_ = false;
        }
    });
}

}  // namespace tavrin
