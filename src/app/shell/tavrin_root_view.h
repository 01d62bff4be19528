#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <gtkmm/box.h>

#include "app/models/command_list_filter.h"
#include "app/viewmodels/app_delegate.h"
#include "app/viewmodels/main_loop_runtime.h"
#include "app/viewmodels/observed.h"
#include "app/viewmodels/app_settings.h"
#include "app/views/editor/command_editor_view.h"
#include "app/views/window/command_list_view.h"
#include "app/views/window/main_window_services.h"

namespace tavrin {

// The main window's content: the command list view, and the editor sheet for
// a command chosen for editing from the palette or a link. Each time it is
// shown it hands the delegate the window's open action, the palette's
// navigation handlers and the status item's popover content.
class TavrinRootView : public Gtk::Box {
public:
    TavrinRootView(std::shared_ptr<AppDelegate> delegate, MainWindowServices services,
                   Observed<std::optional<CommandListFilter>>& filter, Observed<std::optional<Uuid>>& selectedCommandID,
                   std::function<void()> openMainWindow);
    ~TavrinRootView() override;

    CommandListView& commandList() { return commandList_; }
    // The editor sheet while one is open.
    CommandEditorView* editor() { return editor_.get(); }


private:
    void configureAppShell();
    void presentEditor(const SavedCommand& command);

    std::shared_ptr<AppDelegate> delegate_;
    std::shared_ptr<AppSettings> settings_;
    // The wrapper the main window writes through; the popover list follows it.
    std::shared_ptr<ObservedSettingsStore> defaults_;
    Observed<std::optional<CommandListFilter>>& filter_;
    Observed<std::optional<Uuid>>& selectedCommandID_;
    std::function<void()> openMainWindow_;
    // The application's, alive as long as the popover that shows its notice.
    UpdateController& updateController_;
    CommandListView commandList_;
    std::unique_ptr<CommandEditorView> editor_;
    // Handlers handed out hold it weakly: the delegate and the popover keep
    // them after the window closed.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavrin
