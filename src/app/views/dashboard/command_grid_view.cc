/*
 * Shows a scrolling Gtk::GridView of command cards fed by a Gio::ListStore of CommandRowItem rows.
 * A SignalListItemFactory makes a card for each list item in setup, wraps it in a CappedCentreBox
 * and records it in cards_; bind and unbind attach and detach the row's command. setCommands
 * brings the store up to date through updateCommandRows, and changes to the model's runtime, port,
 * branch and favicon properties make every tracked card read the model again. Each card carries a
 * drag source and a drop target whose enter, leave and drop reports go through CommandGridState
 * and reorder commands in the model. The editor sheet and delete confirmation are owned here;
 * lifetime_ is a token that idle and hide callbacks hold weakly so they do nothing once the view
 * is gone.
 */
#include "app/views/dashboard/command_grid_view.h"

#include <climits>

#include <glibmm/main.h>
#include <gtkmm/dragicon.h>
#include <gtkmm/dragsource.h>
#include <gtkmm/droptarget.h>
#include <gtkmm/signallistitemfactory.h>

#include "app/viewmodels/command_grid_layout.h"
#include "app/views/common/capped_centre_box.h"
#include "app/views/common/desktop_open_in_launcher.h"
#include "app/views/common/favicon_texture.h"
#include "app/views/dashboard/command_drag_payload.h"

namespace tavrin {

// The named ObjectBase gives this widget its own registered type name.
CommandGridView::CommandGridView(std::shared_ptr<CommandListModel> model, CommandRunControl& runControl,
                                 CommandTableActions actions)
    : Glib::ObjectBase("TavrinCommandGridView"), model_(std::move(model)), runControl_(runControl),
      actions_(std::move(actions)) {
    add_css_class("command-grid-view");
    set_hexpand(true);
    set_vexpand(true);

    store_ = Gio::ListStore<CommandRowItem>::create();
    auto factory = Gtk::SignalListItemFactory::create();
    // Edit and delete go through this view so that it owns those dialogs; open, duplicate and
    // remove from a workspace are forwarded from actions_ as given.
    factory->signal_setup().connect([this](const Glib::RefPtr<Gtk::ListItem>& item) {
        item->set_selectable(false);
        item->set_activatable(false);
        CommandContextMenuActions menu;
        menu.runControl = &runControl_;
        menu.open = actions_.open;
        menu.openIn = desktopOpenInLauncher();
        menu.edit = [this](const SavedCommand& command) { edit(command); };
        menu.duplicate = actions_.duplicate;
        menu.removeFromWorkspace = actions_.removeFromWorkspace;
        menu.requestDeletion = [this](const SavedCommand& command) { requestDeletion(command); };
        auto* card = Gtk::make_managed<CommandGridCardView>(*model_, runControl_, std::move(menu));
        setUpCard(*card);
        // The column gives its width; the card takes it up to its cap, from the leading edge.
        auto* cell = Gtk::make_managed<CappedCentreBox>(CommandGridLayout::kMaximumCardWidth, INT_MAX / 2, 0);
        cell->setLeadingAligned(true);
        cell->setChild(*card);
        item->set_child(*cell);
        // cards_ is how refreshCards, showDropTarget and cardOf reach the cards without walking
        // the grid's widgets.
        cards_.insert(card);
        ++cardsCreated_;
        // GTK may drop an item's widgets without a teardown.
        card->signal_destroy().connect([this, card] { cards_.erase(card); });
    });
    // The card is the cell's first child; an item with no cell, or a cell holding something else,
    // gives nullptr.
    auto cardOfItem = [](const Glib::RefPtr<Gtk::ListItem>& item) -> CommandGridCardView* {
        auto* cell = item->get_child();
        return cell ? dynamic_cast<CommandGridCardView*>(cell->get_first_child()) : nullptr;
    };
    factory->signal_bind().connect([this, cardOfItem](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto* card = cardOfItem(item);
        auto* row = CommandRowItem::of(item->get_item());
        // Nothing to show for an item whose object is not a CommandRowItem.
        if (!card || !row) return;
        card->bind(row->command());
        // A rebound card takes the highlight of its new command from state_, not the one left over
        // from its previous command.
        card->setDropTargeted(state_.isDropTargeted(row->command().id));
    });
    factory->signal_unbind().connect([cardOfItem](const Glib::RefPtr<Gtk::ListItem>& item) {
        if (auto* card = cardOfItem(item)) card->unbind();
    });
    factory->signal_teardown().connect([this, cardOfItem](const Glib::RefPtr<Gtk::ListItem>& item) {
        // Erasing nullptr, for an item that has lost its cell, leaves the set unchanged.
        cards_.erase(cardOfItem(item));
    });

    grid_.add_css_class("command-grid");
    // No selection, no rubberband and no activation: the cards handle their own clicks and menus.
    grid_.set_model(Gtk::NoSelection::create(store_));
    grid_.set_factory(factory);
    grid_.set_enable_rubberband(false);
    grid_.set_single_click_activate(false);
    grid_.set_valign(Gtk::Align::START);
    scroller_.add_css_class("command-grid-scroller");
    // The columns always fit the width: nothing to scroll sideways.
    scroller_.set_policy(Gtk::PolicyType::EXTERNAL, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_child(grid_);
    // The scroller is the only child; measuring and allocation below pass straight to it, and the
    // destructor unparents it.
    scroller_.set_parent(*this);

    // A command starting, stopping or finishing changes what status, ports and run button show, so
    // every built card refreshes.
    for (auto* property : {&model_->runningCommandIDs(), &model_->startingCommandIDs(), &model_->stoppingCommandIDs()}) {
        connections_.push_back(property->signalChanged().connect([this] { refreshCards(); }));
    }
    connections_.push_back(model_->detectedEndpointsByCommandID().signalChanged().connect([this] { refreshCards(); }));
    connections_.push_back(model_->gitBranchesByCommandID().signalChanged().connect([this] { refreshCards(); }));
    connections_.push_back(model_->faviconImagesByCommandID().signalChanged().connect([this] { refreshCards(); }));
}

CommandGridView::~CommandGridView() {
    // Disconnecting first keeps model signals from reaching the view while its members are torn
    // down.
    for (auto& connection : connections_) connection.disconnect();
    // Hiding lets the dialogs' hide handlers run while the view's members still exist.
    if (editor_) editor_->hide();
    if (deletion_) deletion_->hide();
    // A child attached with set_parent has to be unparented by its parent before it goes.
    scroller_.unparent();
}

// The lambdas hold the card by reference; that holds because the card owns the controllers that
// call them.
void CommandGridView::setUpCard(CommandGridCardView& card) {
    auto drag = Gtk::DragSource::create();
    drag->set_actions(Gdk::DragAction::MOVE | Gdk::DragAction::COPY);
    drag->signal_prepare().connect(
        [&card](double, double) -> Glib::RefPtr<Gdk::ContentProvider> {
            // An empty provider refuses the drag when the card is not bound.
            if (!card.command()) return {};
            return commandDragContent(*card.command());
        },
        false);
    drag->signal_drag_begin().connect([this, &card](const Glib::RefPtr<Gdk::Drag>& drag) {
        if (!card.command()) return;
        auto* preview = Gtk::make_managed<CommandGridDragPreviewView>(
            *card.command(), faviconTexture(commandFavicon(*model_, card.command()->id)));
        Gtk::DragIcon::get_for_drag(drag)->set_child(*preview);
        // Only a pointer: the drag icon owns the managed preview, and drag end clears it.
        dragPreview_ = preview;
    });
    drag->signal_drag_end().connect([this](const Glib::RefPtr<Gdk::Drag>&, bool) { dragPreview_ = nullptr; });
    card.add_controller(drag);

    // A card may be rebound while a drag hovers over it (the drop reorders the
    // rows): leaving reports the command it entered.
    auto entered = std::make_shared<std::optional<Uuid>>();
    // Accepts string values, as the drag payload carries the command's id as text.
    auto drop = Gtk::DropTarget::create(G_TYPE_STRING, Gdk::DragAction::MOVE | Gdk::DragAction::COPY);
    drop->signal_enter().connect(
        [this, &card, entered](double, double) {
            *entered = card.command() ? std::optional<Uuid>(card.command()->id) : std::nullopt;
            if (*entered) dragEntered(**entered);
            return Gdk::DragAction::MOVE;
        },
        false);
    drop->signal_leave().connect([this, entered] {
        if (*entered) dragLeft(**entered);
        entered->reset();
    });
    drop->signal_drop().connect(
        [this, &card, entered](const Glib::ValueBase& value, double, double) {
            if (!card.command()) return false;
            std::vector<std::string> texts;
            // A value with no readable text still reaches drop, with an empty list.
            if (auto text = droppedText(value)) texts.push_back(*text);
            this->drop(texts, card.command()->id);
            // GTK reports no leave after a drop: the drop's end is the report
            // that the drag no longer hovers over this card.
            if (*entered) {
                // Deferred to idle and guarded by lifetime_, so the report is skipped if the view
                // has been destroyed meanwhile.
                Glib::signal_idle().connect_once([this, left = **entered, alive = std::weak_ptr<int>(lifetime_)] {
                    if (!alive.expired()) dragLeft(left);
                });
                entered->reset();
            }
            return true;
        },
        false);
    card.add_controller(drop);
}

// Linear scan of the built cards; nullptr when no built card is bound to `id`.
CommandGridCardView* CommandGridView::cardOf(const Uuid& id) const {
    for (auto* card : cards_) {
        if (card->command() && card->command()->id == id) return card;
    }
    return nullptr;
}

// setCommand replaces a row's command in place without the store emitting a change, so GTK does
// not rebind that item; cards of edited commands are rebound here. For example, renaming a command
// that keeps its place splices nothing, and only this loop updates its card.
void CommandGridView::setCommands(std::vector<SavedCommand> commands) {
    auto update = updateCommandRows(*store_, commands_, commands);
    for (const auto& command : commands) {
        if (update.edited.count(command.id) == 0) continue;
        if (auto* card = cardOf(command.id)) card->bind(command);
    }
    // Stored only after the update, because updateCommandRows compares against the previous list.
    commands_ = std::move(commands);
}

void CommandGridView::refreshCards() {
    for (auto* card : cards_) card->refresh();
}

void CommandGridView::showDropTarget() {
    // An unbound card is cleared; a bound card shows whatever state_ says for its command.
    for (auto* card : cards_) card->setDropTargeted(card->command() && state_.isDropTargeted(card->command()->id));
}

void CommandGridView::dragEntered(const Uuid& target) {
    // The state reports whether the highlighted target changed; only then are the cards repainted.
    if (state_.dragEntered(target)) showDropTarget();
}

void CommandGridView::dragLeft(const Uuid& target) {
    if (state_.dragLeft(target)) showDropTarget();
}

void CommandGridView::drop(const std::vector<std::string>& texts, const Uuid& target) {
    // Always the stored order, whatever order or filter the grid shows.
    model_->moveCommands(texts, target);
}

// nullptr when the view is not inside a window; the dialogs then open with no transient parent.
Gtk::Window* CommandGridView::parentWindow() { return dynamic_cast<Gtk::Window*>(get_root()); }

void CommandGridView::edit(const SavedCommand& command) {
    // One editor at a time: a second request while it is open is ignored.
    if (editor_) return;
    state_.edit(command);
    // The save callback holds the model weakly and reports failure once the model is gone.
    std::weak_ptr<CommandListModel> model = model_;
    editor_ = std::make_unique<CommandEditorView>(
        command, [model, command](const std::string& folder, const std::string& line, const std::string& alias) {
            auto shared = model.lock();
            return shared && shared->update(command, folder, line, alias);
        });
    if (auto* parent = parentWindow()) editor_->set_transient_for(*parent);
    editor_->set_modal(true);
    editor_->signal_hide().connect([this, alive = std::weak_ptr<int>(lifetime_)] {
        if (alive.expired()) return;
        state_.editorClosed();
        // The editor is handed to retire rather than destroyed inside its own hide signal.
        retire(std::move(editor_));
    });
    editor_->present();
}

void CommandGridView::requestDeletion(const SavedCommand& command) {
    // One confirmation at a time, as with the editor.
    if (deletion_) return;
    state_.requestDeletion(command);
    std::weak_ptr<int> alive = lifetime_;
    deletion_ = DeletionConfirmationDialog::forCommand(
        parentWindow(), state_.commandPendingDeletion(),
        [this, alive] {
            if (alive.expired()) return;
            // The state hands back the command it recorded when deletion was requested, and that
            // is the one deleted.
            state_.confirmDeletion([this](const SavedCommand& pending) { model_->deleteCommand(pending); });
        },
        [this, alive] {
            if (alive.expired()) return;
            state_.deletionDismissed();
            retire(std::move(deletion_));
        });
    deletion_->set_modal(true);
    deletion_->present();
}

// A null window is ignored; every window retired before the idle runs is freed by it.
void CommandGridView::retire(std::unique_ptr<Gtk::Window> window) {
    if (!window) return;
    retired_.push_back(std::move(window));
    Glib::signal_idle().connect_once([this, alive = std::weak_ptr<int>(lifetime_)] {
        if (!alive.expired()) retired_.clear();
    });
}

// nullptr as soon as the sheet is hidden, even before retire frees it.
CommandEditorView* CommandGridView::editor() const { return editor_ && editor_->get_visible() ? editor_.get() : nullptr; }

DeletionConfirmationDialog* CommandGridView::deletionDialog() const {
    return deletion_ && deletion_->get_visible() ? deletion_.get() : nullptr;
}

Gtk::SizeRequestMode CommandGridView::get_request_mode_vfunc() const { return scroller_.get_request_mode(); }

void CommandGridView::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                   int& minimumBaseline, int& naturalBaseline) const {
    scroller_.measure(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
}

void CommandGridView::size_allocate_vfunc(int width, int height, int baseline) {
    // Exactly the columns that fit this width, before the grid lays them out.
    const int columns = CommandGridLayout::columnCount(width);
    // The grid's limits are only touched when the count changes. Raising moves the maximum first
    // and lowering moves the minimum first, so the minimum never exceeds the maximum at any step:
    // going from 2 to 4 sets max to 4 and then min to 4; going from 4 to 2 sets min to 2 and then
    // max to 2.
    if (columns != columns_) {
        columns_ = columns;
        if (static_cast<guint>(columns) > grid_.get_max_columns()) {
            grid_.set_max_columns(columns);
            grid_.set_min_columns(columns);
        } else {
            grid_.set_min_columns(columns);
            grid_.set_max_columns(columns);
        }
    }
    // The scroller takes the whole area; the grid inside lays out the columns just set.
    scroller_.size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
}

}  // namespace tavrin
