/*
 * Builds the ports table as a chain of list models: a ListStore of row items feeds a
 * FilterListModel with the search filter, then a SortListModel driven by the column view's sorter,
 * then a SingleSelection that the ColumnView shows. Each change of the model's port list replaces
 * the whole store. The selected row is kept by id in the table state and applied again after every
 * change to the shown rows, with updatingRows_ muting the view's own handlers while it moves rows
 * itself. An overlay over the scroller reports scanning, errors and empty results. The context
 * menu, the confirmation dialog and the alert dialog all go through the table state and the model;
 * monitoring starts on map and stops on unmap or destruction.
 */
#include "app/views/ports/system_ports_view.h"

#include <gtkmm/gestureclick.h>
#include <gtkmm/label.h>
#include <gtkmm/signallistitemfactory.h>

#include "app/views/ports/system_ports_column_sorter.h"

namespace tavrin {
namespace {

// One column's layout: the column it shows, its header text, its starting fixed width in pixels
// and whether it takes a share of the spare width.
struct ColumnLayout {
    SystemPortsColumn column;
    const char* title;
    int idealWidth;
    bool expands;
};

// Left to right; "Name" and "Path" take the room left over.
constexpr ColumnLayout kColumns[] = {
    {SystemPortsColumn::port, "Port", 76, false},
    {SystemPortsColumn::name, "Name", 180, true},
    {SystemPortsColumn::runningFor, "Running For", 110, false},
    {SystemPortsColumn::path, "Path", 420, true},
};

// What one cell shows of a listener; every text is plain.
void fillCell(Gtk::Label& label, SystemPortsColumn column, const SystemListeningPort& port) {
    // The switch has no default, so a new SystemPortsColumn value needs a case here; the "Running
    // For" cell is the only one given no tooltip.
    switch (column) {
        case SystemPortsColumn::port:
            label.set_text(std::to_string(port.port));
            label.set_tooltip_text(SystemPortsTableState::portTooltip(port));
            break;
        case SystemPortsColumn::name:
            label.set_text(port.processName);
            label.set_tooltip_text(port.processName);
            break;
        case SystemPortsColumn::runningFor:
            label.set_text(port.runningTimeDescription());
            break;
        case SystemPortsColumn::path:
            label.set_text(port.executablePath);
            label.set_tooltip_text(port.executablePath);
            break;
    }
}

// Runs once per label at setup, not at each bind: the styling depends only on the column, so a
// label keeps it when it is rebound to another row. Name is cut at the end and Path in the middle,
// so both ends of a long path stay visible.
void styleCell(Gtk::Label& label, SystemPortsColumn column) {
    label.set_xalign(0);
    label.set_hexpand(true);
    label.set_single_line_mode(true);
    switch (column) {
        case SystemPortsColumn::port:
            label.add_css_class("port-number");
            break;
        case SystemPortsColumn::name:
            label.set_ellipsize(Pango::EllipsizeMode::END);
            break;
        case SystemPortsColumn::runningFor:
            label.add_css_class("running-for");
            label.add_css_class("secondary");
            break;
        case SystemPortsColumn::path:
            label.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
            label.add_css_class("secondary");
            break;
    }
}

}  // namespace

// Delegates to the other constructor with a model newly created over the runtime.
SystemPortsView::SystemPortsView(std::shared_ptr<MainLoopRuntime> runtime, const std::string& query)
    : SystemPortsView(SystemPortsModel::create(std::move(runtime)), query) {}

SystemPortsView::SystemPortsView(std::shared_ptr<SystemPortsModel> model, const std::string& query)
    : Gtk::Box(Gtk::Orientation::VERTICAL), model_(std::move(model)) {
    add_css_class("ports-table");
    store_ = Gio::ListStore<SystemPortItem>::create();
    filter_ = SystemPortsFilter::create(query);
    filtered_ = Gtk::FilterListModel::create(store_, filter_);
    // The column view's sorter follows the header clicks and each column's own sorter, so sorting
    // applies to the filtered rows only.
    sorted_ = Gtk::SortListModel::create(filtered_, table_.get_sorter());
    selection_ = Gtk::SingleSelection::create(sorted_);
    // Without autoselect the table opens with no row selected; can_unselect lets unselect_all
    // really clear it.
    selection_->set_autoselect(false);
    selection_->set_can_unselect(true);
    selection_->unselect_all();
    table_.set_model(selection_);
    table_.set_show_column_separators(true);
    buildColumns();
    // Needs buildColumns first: columns_ is empty before it, and front() is the Port column by
    // kColumns order.
    table_.sort_by_column(columns_.front(), Gtk::SortType::ASCENDING);

    scroller_.set_child(table_);
    scroller_.set_vexpand(true);
    scroller_.set_hexpand(true);
    stack_.set_child(scroller_);
    // The overlay takes no pointer input, so clicks and scrolling reach the table beneath it.
    overlay_.set_can_target(false);
    stack_.add_overlay(overlay_);
    stack_.set_vexpand(true);
    append(stack_);
    // The menu is a direct child of the view, which is why openContextMenu translates the press
    // point into the view's coordinates; it has to be unparented before the view goes away.
    menu_.set_parent(*this);

    // The model is shared and may outlive the view, so every connection is kept here and cut in
    // the destructor.
    connections_.push_back(model_->ports().signalChanged().connect([this] { portsChanged(); }));
    connections_.push_back(model_->errorMessage().signalChanged().connect([this] { updateOverlay(); }));
    connections_.push_back(model_->isRefreshing().signalChanged().connect([this] { updateOverlay(); }));
    connections_.push_back(model_->alert().signalChanged().connect([this] { presentAlert(); }));
    // sorted_ reports a change for a new query, a new sort order and each store splice alike.
    connections_.push_back(sorted_->signal_items_changed().connect([this](guint, guint, guint) { shownRowsChanged(); }));
    connections_.push_back(selection_->signal_selection_changed().connect([this](guint, guint) { selectionChanged(); }));

    // The scans run while the table is on screen.
    signal_map().connect([this] { model_->startMonitoring(); });
    // The destructor stops monitoring as well, for a view destroyed while still mapped.
    signal_unmap().connect([this] { model_->stopMonitoring(); });
    // A managed view is disposed by its parent before this object goes away.
    destroyed_ = signal_destroy().connect([this] {
        // Unparents only once; the destructor checks the parent again.
        if (menu_.get_parent()) menu_.unparent();
    });

    // Fills the table from whatever ports the model already holds.
    portsChanged();
}

SystemPortsView::~SystemPortsView() {
    // The base class emits "destroy" after the members are gone.
    destroyed_.disconnect();
    for (auto& connection : connections_) connection.disconnect();
    // The model is shared, so without this its scans could keep running after the view is gone.
    model_->stopMonitoring();
    if (menu_.get_parent()) menu_.unparent();
}

void SystemPortsView::buildColumns() {
    for (const auto& layout : kColumns) {
        auto factory = Gtk::SignalListItemFactory::create();
        const SystemPortsColumn column = layout.column;
        // One factory per column; the column is captured by value so each factory's handlers fill
        // and style only their own column.
        factory->signal_setup().connect([this, column](const Glib::RefPtr<Gtk::ListItem>& item) {
            auto* label = Gtk::make_managed<Gtk::Label>();
            styleCell(*label, column);
            // The context menu belongs to rows: each cell opens it for its own.
            auto secondary = Gtk::GestureClick::create();
            secondary->set_button(GDK_BUTTON_SECONDARY);
            // The row is read at press time, not at setup, because a list item is rebound to other
            // rows as the table scrolls; the menu thus opens for the row the cell shows now.
            Gtk::ListItem* listItem = item.get();
            secondary->signal_pressed().connect([this, label, listItem](int, double x, double y) {
                // portOf may give null for an item with no row, and openContextMenu passes that on
                // to the state.
                openContextMenu(*label, SystemPortItem::portOf(listItem->get_item()), x, y);
            });
            label->add_controller(secondary);
            item->set_child(*label);
        });
        factory->signal_bind().connect([column](const Glib::RefPtr<Gtk::ListItem>& item) {
            // A child that is not a Label, or an item that is no port, leaves the cell unfilled.
            auto* label = dynamic_cast<Gtk::Label*>(item->get_child());
            if (const SystemListeningPort* port = SystemPortItem::portOf(item->get_item()); label && port) {
                fillCell(*label, column, *port);
            }
        });
        auto viewColumn = Gtk::ColumnViewColumn::create(layout.title, factory);
        viewColumn->set_sorter(SystemPortsColumnSorter::create(column));
        // The fixed width is only the starting width: the column is resizable and may expand.
        viewColumn->set_fixed_width(layout.idealWidth);
        viewColumn->set_expand(layout.expands);
        viewColumn->set_resizable(true);
        table_.append_column(viewColumn);
        // columns_ keeps the kColumns order, which column() relies on to index by enum value.
        columns_.push_back(viewColumn);
    }
}

const Glib::RefPtr<Gtk::ColumnViewColumn>& SystemPortsView::column(SystemPortsColumn column) const {
    // Relies on each enum value's number being its column's index in kColumns; at() throws
    // std::out_of_range for any value beyond the four columns.
    return columns_.at(static_cast<std::size_t>(column));
}

// The filter change reaches sorted_, whose items-changed handler then restores the selection and
// the overlay.
void SystemPortsView::setQuery(const std::string& query) { filter_->setQuery(query); }

std::vector<SystemListeningPort> SystemPortsView::shownPorts() const {
    std::vector<SystemListeningPort> shown;
    // Reads the end of the chain, so the result is filtered and sorted as on screen.
    for (guint i = 0; i < sorted_->get_n_items(); ++i) {
        if (const SystemListeningPort* port = SystemPortItem::portOf(sorted_->get_object(i))) shown.push_back(*port);
    }
    return shown;
}

void SystemPortsView::portsChanged() {
    std::vector<Glib::RefPtr<SystemPortItem>> items;
    // A new item for every port each time; the whole list replaces the store in one splice.
    for (const auto& port : model_->ports().get()) items.push_back(SystemPortItem::create(port));
    // Replacing the rows drops GTK's selection; the state keeps the row's id.
    updatingRows_ = true;
    // The splice travels through the filter and sort to sorted_ and the selection; while the flag
    // is set neither handler runs, so the half-done change does not overwrite the kept selection.
    // The update then runs once below.
    store_->splice(0, store_->get_n_items(), items);
    updatingRows_ = false;
    shownRowsChanged();
    updateOverlay();
}

void SystemPortsView::shownRowsChanged() {
    // Skipped while the view is moving rows itself; the caller runs it afterwards.
    if (updatingRows_) return;
    std::vector<std::string> ids;
    const auto shown = shownPorts();
    for (const auto& port : shown) ids.push_back(port.id());
    state_.shownRowsChanged(ids);
    // Select the same row again where it now is, or nothing.
    guint position = GTK_INVALID_LIST_POSITION;
    // Finds the kept id among the shown ids, the last one if ids repeat: with selection "x" and
    // shown ids a, x, b the position is 1. No kept selection leaves the position invalid.
    for (guint i = 0; state_.selection() && i < ids.size(); ++i) {
        if (ids[i] == *state_.selection()) position = i;
    }
    // Set around the change so selectionChanged does not write the position back into the state.
    updatingRows_ = true;
    if (position == GTK_INVALID_LIST_POSITION) {
        selection_->unselect_all();
    } else {
        selection_->set_selected(position);
    }
    updatingRows_ = false;
    // Whether any row is still shown after filtering decides the overlay too.
    updateOverlay();
}

void SystemPortsView::selectionChanged() {
    if (updatingRows_) return;
    auto item = selection_->get_selected_item();
    const SystemListeningPort* port = item ? SystemPortItem::portOf(item) : nullptr;
    // An empty selection, or an item that is no port, records no selection.
    state_.select(port ? std::optional<std::string>(port->id()) : std::nullopt);
}

void SystemPortsView::updateOverlay() {
    // The overlay is chosen from four facts: whether the model has any ports at all, whether a
    // scan is running, its error message and whether any row survives the filter.
    const auto overlay = SystemPortsTableState::overlay(!model_->ports().get().empty(), model_->isRefreshing().get(),
                                                        model_->errorMessage().get(), sorted_->get_n_items() > 0);
    if (overlay.kind == SystemPortsOverlay::Kind::none) {
        overlay_.set_visible(false);
        return;
    }
    if (overlay.kind == SystemPortsOverlay::Kind::scanning) {
        // Scanning shows progress with the title only; every other kind shows a symbol, title and
        // description.
        overlay_.showProgress(overlay.title);
    } else {
        overlay_.showMessage(overlay.symbol, overlay.title, overlay.description);
    }
    overlay_.set_visible(true);
}

void SystemPortsView::openContextMenu(Gtk::Widget& cell, const SystemListeningPort* listener, double x, double y) {
    // A row is copied into an optional, none for a press without a row; the menu items get
    // presentConfirmation as their callback, which shows a dialog only once the state is
    // confirming.
    auto items = state_.menuItems(listener ? std::optional<SystemListeningPort>(*listener) : std::nullopt,
                                  [this] { presentConfirmation(); });
    // No items means no menu at all.
    if (items.empty()) return;
    menu_.setItems(std::move(items));
    double atX = 0, atY = 0;
    // The press point is in the cell's coordinates; the menu is parented to the view, so it is
    // moved into the view's.
    gtk_widget_translate_coordinates(cell.gobj(), GTK_WIDGET(gobj()), x, y, &atX, &atY);
    menu_.popupAt(atX, atY);
}

// Null while the view is not in a window; the dialogs are then presented without a parent.
Gtk::Window* SystemPortsView::window() { return dynamic_cast<Gtk::Window*>(get_root()); }

void SystemPortsView::presentConfirmation() {
    if (!state_.isConfirmingTermination()) return;
    // Message without markup, warning type, no stock buttons, modal; assigning replaces and
    // destroys any earlier confirmation dialog.
    confirmation_ = std::make_unique<Gtk::MessageDialog>(state_.confirmationTitle(), false, Gtk::MessageType::WARNING,
                                                         Gtk::ButtonsType::NONE, true);
    if (auto* parent = window()) confirmation_->set_transient_for(*parent);
    confirmation_->set_secondary_text(state_.confirmationMessage(), false);
    confirmation_->add_button("Cancel", Gtk::ResponseType::CANCEL);
    auto* confirm = confirmation_->add_button(state_.confirmationButtonTitle(), Gtk::ResponseType::ACCEPT);
    confirm->add_css_class("destructive-action");
    // Cancel is the default, so Enter alone does not end a process.
    confirmation_->set_default_response(Gtk::ResponseType::CANCEL);
    confirmation_->signal_response().connect([this](int response) { answerConfirmation(response); });
    confirmation_->present();
}

void SystemPortsView::answerConfirmation(int response) {
    if (response == Gtk::ResponseType::ACCEPT) {
        // confirmTermination gives a request only when one is pending; only then is the model
        // asked to terminate.
        if (auto request = state_.confirmTermination()) model_->terminate(request->listener, request->mode);
    } else {
        state_.cancelTermination();
    }
    // Hidden, not destroyed: it is still emitting. The next request replaces it.
    if (confirmation_) confirmation_->hide();
}

void SystemPortsView::presentAlert() {
    const auto& alert = model_->alert().get();
    // A cleared alert hides any shown dialog and forgets its id, so a later alert with any id is
    // shown.
    if (!alert) {
        if (alert_) alert_->hide();
        shownAlert_.reset();
        return;
    }
    // Repeated change signals for the alert already shown do not open a second dialog.
    if (shownAlert_ == alert->id) return;
    shownAlert_ = alert->id;
    alert_ = std::make_unique<Gtk::MessageDialog>(alert->title, false, Gtk::MessageType::WARNING, Gtk::ButtonsType::OK,
                                                  true);
    if (auto* parent = window()) alert_->set_transient_for(*parent);
    alert_->set_secondary_text(alert->message, false);
    alert_->signal_response().connect([this](int) {
        alert_->hide();
        // The dialog is hidden first; if dismissing clears the model's alert, presentAlert runs
        // again and forgets the shown id.
        model_->dismissAlert();
    });
    alert_->present();
}

}  // namespace tavrin
