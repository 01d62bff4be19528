#pragma once

#include <functional>
#include <map>
#include <memory>

#include <gtkmm/box.h>
#include <gtkmm/listbox.h>
#include <gtkmm/listboxrow.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/stack.h>

#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/menu_bar_command_list_state.h"
#include "app/viewmodels/menu_bar_command_snapshot.h"
#include "app/viewmodels/menu_bar_popover_height_store.h"
#include "app/viewmodels/scoped_connection.h"
#include "app/viewmodels/update_controller.h"
#include "app/views/common/command_empty_state_view.h"
#include "app/views/common/deletion_confirmation_dialog.h"
#include "app/views/common/empty_state_view.h"
#include "app/views/common/item_menu.h"
#include "app/views/editor/command_editor_view.h"
#include "app/views/popover/menu_bar_command_reorder_modifier.h"
#include "app/views/popover/menu_bar_command_row_view.h"
#include "app/views/popover/menu_bar_command_search_field.h"
#include "app/views/popover/menu_bar_workspace_picker_view.h"

namespace tavrin {

// The status item popover's content, 420 wide: the update notice (while an
// update waits), the filter strip with the sort button, the search field
// (under All), and the listed commands or an empty state. A row opens its
// command on a double click, offers its menu on a right click and, where the
// state allows, reorders by dragging. The editor and the deletion question
// open as modal windows over the popover.
class MenuBarCommandListView : public Gtk::Box {
public:
    static constexpr int kWidth = 420;

    // `updateController` may be none (no update notice ever shows).
    MenuBarCommandListView(std::shared_ptr<CommandListModel> model, UpdateController* updateController,
                           MenuBarPopoverHeightStore& heightStore, MenuBarCommandSnapshot& snapshot,
                           std::shared_ptr<ObservedSettingsStore> settings,
                           std::function<void(const SavedCommand&)> openCommand);
    ~MenuBarCommandListView() override;

    MenuBarCommandListState& state() { return state_; }
    MenuBarWorkspacePickerView& picker() { return picker_; }
    MenuBarCommandSearchField& searchField() { return searchField_; }
    Gtk::ListBox& list() { return list_; }
    // The rows shown, in order.
    std::vector<MenuBarCommandRowView*> rows() const;
    MenuBarCommandRowView* row(const Uuid& id) const;
    bool isReorderEnabled(const Uuid& id) const;
    // "commands", "setup" or "empty".
    std::string visibleContent() const { return content_.get_visible_child_name(); }
    EmptyStateView& filterEmptyState() { return emptyState_; }
    ItemMenu& menu() { return menu_; }
    CommandEditorView* editor() { return editor_.get(); }
    DeletionConfirmationDialog* deletionDialog() { return deletion_.get(); }
    bool showsUpdateNotice() const { return updateRow_.get_visible(); }

    // What a row's right click and double click do.
    void openMenu(const Uuid& id, double x, double y);
    void openCommand(const Uuid& id);

private:
    struct Row {
        std::unique_ptr<Gtk::ListBoxRow> listRow;
        MenuBarCommandRowView* view = nullptr;
        std::unique_ptr<MenuBarCommandReorderModifier> reorder;
    };

    Row makeRow(const SavedCommand& command);
    void scheduleRefresh();
    void refresh();
    void refreshRowStates();
    void refreshUpdateNotice();
    void presentEditor(const SavedCommand& command);
    void presentDeletion();
    Gtk::Window* window();
    Glib::RefPtr<Gdk::Texture> favicon(const Uuid& id) const;

    std::shared_ptr<CommandListModel> model_;
    UpdateController* updateController_;
    MenuBarPopoverHeightStore& heightStore_;
    std::function<void(const SavedCommand&)> openCommand_;
    MenuBarCommandListState state_;

    Gtk::Box updateRow_{Gtk::Orientation::VERTICAL};
    MenuBarWorkspacePickerView picker_;
    MenuBarCommandSearchField searchField_;
    Gtk::Stack content_;
    Gtk::ScrolledWindow scroller_;
    Gtk::ListBox list_;
    CommandEmptyStateView setupState_;
    EmptyStateView emptyState_;
    ItemMenu menu_;
    std::map<Uuid, Row> rows_;
    std::vector<Uuid> order_;
    std::unique_ptr<CommandEditorView> editor_;
    std::unique_ptr<DeletionConfirmationDialog> deletion_;
    bool refreshPending_ = false;
    std::vector<sigc::connection> connections_;
    sigc::connection destroyed_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavrin
