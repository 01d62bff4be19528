#pragma once

// Placeholder: the main window's content until the real sidebar, dashboard
// and detail views are built; delete this file with it.

#include <memory>
#include <optional>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/listbox.h>
#include <gtkmm/stack.h>
#include <gtkmm/togglebutton.h>

#include "app/viewmodels/scoped_connection.h"
#include "app/models/command_list_filter.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/async_task.h"
#include "app/viewmodels/main_loop_runtime.h"
#include "app/viewmodels/observed.h"

namespace tavrin {

// Placeholder. A switcher bound to the section; the dashboard and the detail
// section list the commands (title, state); detail marks the selection; the
// ports section is the real listening-ports table.
class CommandListView : public Gtk::Box {
public:
    CommandListView(std::shared_ptr<CommandListModel> model, std::shared_ptr<MainLoopRuntime> runtime,
                    Observed<std::optional<CommandListFilter>>& filter, Observed<std::optional<Uuid>>& selectedCommandID);
    ~CommandListView() override;

    // The page shown ("dashboard", "detail", "ports", "settings").
    std::string visiblePage() const { return stack_.get_visible_child_name(); }
    // The detail page's heading: the selected command's title.
    std::string detailTitle() const { return detailTitle_.get_text(); }
    // The dashboard's rows as shown: "<title> — <state>".
    std::vector<std::string> rowTexts() const;

private:
    void showSection();
    void rebuildRows();

    std::shared_ptr<CommandListModel> model_;
    std::shared_ptr<MainLoopRuntime> runtime_;
    Observed<std::optional<CommandListFilter>>& filter_;
    Observed<std::optional<Uuid>>& selectedCommandID_;

    Gtk::Box switcher_{Gtk::Orientation::HORIZONTAL};
    std::vector<std::pair<CommandListFilter, Gtk::ToggleButton*>> switches_;
    Gtk::Stack stack_;
    Gtk::ListBox dashboardList_;
    Gtk::Box detailPage_{Gtk::Orientation::VERTICAL};
    Gtk::Label detailTitle_;
    Gtk::ListBox detailList_;
    // The model's monitoring loop runs while this view lives, from its first map.
    Cancellation monitoring_;
    bool monitoringStarted_ = false;
    bool portsShown_ = false;
    bool updatingSwitches_ = false;
    std::vector<ScopedConnection> connections_;
};

}  // namespace tavrin
