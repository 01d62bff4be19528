#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/headerbar.h>
#include <gtkmm/overlay.h>
#include <gtkmm/paned.h>
#include <gtkmm/shortcutcontroller.h>

#include "app/models/command_list_filter.h"
#include "app/viewmodels/main_window_state.h"
#include "app/viewmodels/scoped_connection.h"
#include "app/views/common/app_alert_presenter.h"
#include "app/views/common/command_empty_state_view.h"
#include "app/views/common/deletion_confirmation_dialog.h"
#include "app/views/dashboard/command_dashboard_view.h"
#include "app/views/placeholders/command_grid_view.h"
#include "app/views/placeholders/command_sidebar_view.h"
#include "app/views/placeholders/command_workspace_view.h"
#include "app/views/window/main_window_services.h"
#include "app/views/window/main_window_sheets.h"
#include "app/views/window/main_window_toolbar.h"

namespace tavrin {

// The main window's content: the toolbar over a split view of the sidebar
// (170 to 260 wide, 210 at first) and the destination (dashboard, detail
// pane, ports table or settings form), dimmed while the palette is up. From
// its first showing it runs the model's monitoring loop, presents the
// model's alerts and the window's sheets, and answers Ctrl+N with the add
// sheet; the rules live in its `MainWindowState`.
class CommandListView : public Gtk::Overlay {
public:
    static constexpr int kMinimumWidth = 760;
    static constexpr int kMinimumHeight = 520;
    static constexpr int kSidebarMinimum = 170;
    static constexpr int kSidebarIdeal = 210;
    static constexpr int kSidebarMaximum = 260;

    CommandListView(MainWindowServices services, Observed<std::optional<CommandListFilter>>& filter,
                    Observed<std::optional<Uuid>>& selectedCommandID);
    ~CommandListView() override;

    MainWindowState& state() { return state_; }
    MainWindowToolbar& toolbar() { return toolbar_; }
    Gtk::Paned& splitView() { return split_; }
    CommandSidebarView& sidebar() { return sidebar_; }
    Gtk::Widget& dimmingLayer() { return dimming_; }
    // The destination's view now shown: "dashboard", "detail", "ports" or "settings".
    std::string visibleDestination() const { return shownName_; }
    Gtk::Widget* destinationView() { return shown_.get(); }
    CommandDashboardView* dashboard() { return dynamic_cast<CommandDashboardView*>(shown_.get()); }
    CommandWorkspaceView* detail() { return dynamic_cast<CommandWorkspaceView*>(shown_.get()); }
    // The dashboard's grid while the dashboard shows.
    CommandGridView* grid() { return dashboard() ? grid_ : nullptr; }
    // Present once the content was first shown.
    MainWindowSheets* sheets() { return sheets_.get(); }
    AppAlertPresenter* alertPresenter() { return alerts_.get(); }
    DeletionConfirmationDialog* dashboardDeletionDialog() { return dashboardDeletion_.get(); }

private:
    void firstShown();
    // Rebuilds the destination's view when the destination (or, on the
    // dashboard, whether a workspace is selected) changed; else refreshes it.
    void showDestination();
    std::unique_ptr<Gtk::Widget> makeDestination(CommandListFilter destination);
    void refreshDashboard();
    void takeBackEmptyState();
    void refreshSidebar();
    void confirmDashboardDeletion(const std::string& title, std::function<void()> confirmed);
    Gtk::Window* window();

    MainWindowServices services_;
    MainWindowState state_;
    Gtk::Box content_{Gtk::Orientation::VERTICAL};
    Gtk::HeaderBar header_;
    MainWindowToolbar toolbar_;
    Gtk::Paned split_{Gtk::Orientation::HORIZONTAL};
    CommandSidebarView sidebar_;
    Gtk::Box destination_;
    Gtk::Box dimming_;
    std::unique_ptr<Gtk::Widget> shown_;
    // A replaced view may still be emitting (opening a command from the
    // dashboard replaces it): it goes once the loop is idle.
    std::vector<std::unique_ptr<Gtk::Widget>> retired_;
    std::string shownName_;
    std::optional<bool> shownWithWorkspace_;
    CommandGridView* grid_ = nullptr;  // owned by the dashboard
    // Lent to each dashboard; taken back before that dashboard goes, so it
    // never dies inside its parent.
    std::unique_ptr<CommandEmptyStateView> emptyState_;
    std::unique_ptr<MainWindowSheets> sheets_;
    std::unique_ptr<AppAlertPresenter> alerts_;
    std::unique_ptr<DeletionConfirmationDialog> dashboardDeletion_;
    Glib::RefPtr<Gtk::ShortcutController> shortcuts_;
    bool shownOnce_ = false;
    std::vector<ScopedConnection> connections_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavrin
