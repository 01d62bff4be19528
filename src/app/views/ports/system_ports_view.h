#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <giomm/liststore.h>
#include <gtkmm/box.h>
#include <gtkmm/columnview.h>
#include <gtkmm/columnviewcolumn.h>
#include <gtkmm/filterlistmodel.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/singleselection.h>
#include <gtkmm/sortlistmodel.h>

#include "app/viewmodels/system_ports_model.h"
#include "app/viewmodels/system_ports_table_state.h"
#include "app/views/common/empty_state_view.h"
#include "app/views/common/item_menu.h"
#include "app/views/ports/system_port_item.h"
#include "app/views/ports/system_ports_filter.h"

namespace tavrin {

// Every listening TCP port of the machine as a sortable table (Port, Name,
// Running For, Path), filtered by a search query, with a context menu that
// stops or kills the process behind a row after a confirmation. The view owns
// its model and runs the model's two-second scans while it is shown.
class SystemPortsView : public Gtk::Box {
public:
    // A new model over the system's lsof and ps.
    explicit SystemPortsView(std::shared_ptr<MainLoopRuntime> runtime, const std::string& query = "");
    explicit SystemPortsView(std::shared_ptr<SystemPortsModel> model, const std::string& query = "");
    ~SystemPortsView() override;

    // The caller's search text (the palette's).
    void setQuery(const std::string& query);

    SystemPortsModel& model() { return *model_; }
    const SystemPortsTableState& state() const { return state_; }

    // For tests and the windows that embed the table.
    Gtk::ColumnView& table() { return table_; }
    const Glib::RefPtr<Gtk::ColumnViewColumn>& column(SystemPortsColumn column) const;
    // The listeners shown, in the order shown.
    std::vector<SystemListeningPort> shownPorts() const;
    EmptyStateView& overlayView() { return overlay_; }
    ItemMenu& contextMenu() { return menu_; }
    Gtk::MessageDialog* confirmationDialog() { return confirmation_.get(); }
    Gtk::MessageDialog* alertDialog() { return alert_.get(); }

private:
    void buildColumns();
    void portsChanged();
    void shownRowsChanged();
    void selectionChanged();
    void updateOverlay();
    void openContextMenu(Gtk::Widget& cell, const SystemListeningPort* listener, double x, double y);
    void presentConfirmation();
    void answerConfirmation(int response);
    void presentAlert();
    Gtk::Window* window();

    std::shared_ptr<SystemPortsModel> model_;
    SystemPortsTableState state_;
    std::vector<sigc::connection> connections_;
    sigc::connection destroyed_;
    bool updatingRows_ = false;

    Glib::RefPtr<Gio::ListStore<SystemPortItem>> store_;
    Glib::RefPtr<SystemPortsFilter> filter_;
    Glib::RefPtr<Gtk::FilterListModel> filtered_;
    Glib::RefPtr<Gtk::SortListModel> sorted_;
    Glib::RefPtr<Gtk::SingleSelection> selection_;
    std::vector<Glib::RefPtr<Gtk::ColumnViewColumn>> columns_;

    Gtk::Overlay stack_;
    Gtk::ScrolledWindow scroller_;
    Gtk::ColumnView table_;
    EmptyStateView overlay_;
    ItemMenu menu_;
    std::unique_ptr<Gtk::MessageDialog> confirmation_;
    std::unique_ptr<Gtk::MessageDialog> alert_;
    std::optional<Uuid> shownAlert_;
};

}  // namespace tavrin
