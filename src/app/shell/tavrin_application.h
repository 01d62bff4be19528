#pragma once

#include <memory>
#include <optional>

#include <gtkmm/application.h>
#include <gtkmm/applicationwindow.h>

#include "app/models/command_list_filter.h"
#include "app/shell/status_item_controller.h"
#include "app/shell/tavrin_root_view.h"
#include "app/shell/application_event_monitor.h"
#include "app/viewmodels/app_delegate.h"
#include "app/viewmodels/hot_key_managers.h"
#include "app/viewmodels/observed.h"
#include "app/viewmodels/app_settings.h"
#include "app/views/palette/command_palette_panel_controller.h"
#include "core/settings_store.h"

namespace tavrin {

// The single-instance application "com.tavrin.app": it owns the settings,
// the main window's section (dashboard at first) and selection (none), the
// delegate, and the one main window "main", which it opens at launch and
// again on request. Closing the window leaves it running; a second launch
// reaches this instance (its links through the open signal).
class TavrinApplication : public Gtk::Application {
public:
    static constexpr const char* kApplicationID = "com.tavrin.app";
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 760;

    static Glib::RefPtr<TavrinApplication> create();
    ~TavrinApplication() override;

    Observed<std::optional<CommandListFilter>>& filter() { return filter_; }
    Observed<std::optional<Uuid>>& selectedCommandID() { return selectedCommandID_; }
    AppDelegate& delegate() { return *delegate_; }
    AppSettings& settings() { return *settings_; }
    HotKeyManagers& hotKeys() { return *hotKeys_; }
    CommandPalettePanelController& palette() { return *palette_; }
    // Absent until the root view was first shown.
    StatusItemController* statusItemController() { return statusItemController_; }
    Gtk::ApplicationWindow* mainWindow() { return mainWindow_.get(); }
    TavrinRootView* rootView() { return rootView_; }

    // The window "main": presented when it exists, else made and shown.
    void openMainWindow();
    // The X time to present a window with: the latest user event's.
    std::uint32_t userTime() const;

protected:
    TavrinApplication();
    void on_startup() override;
    void on_activate() override;
    void on_open(const type_vec_files& files, const Glib::ustring& hint) override;
    void on_shutdown() override;

private:
    class Host;

    std::shared_ptr<SettingsStore> defaults_;
    std::shared_ptr<AppSettings> settings_;
    std::shared_ptr<MainLoopRuntime> runtime_;
    std::shared_ptr<HotKeyGrabBackend> hotKeyBackend_;
    std::shared_ptr<ApplicationEventMonitor> eventMonitor_;
    std::shared_ptr<HotKeyManagers> hotKeys_;
    std::shared_ptr<CommandPalettePanelController> palette_;
    std::shared_ptr<AppDelegate> delegate_;
    StatusItemController* statusItemController_ = nullptr;  // owned by the delegate
    Observed<std::optional<CommandListFilter>> filter_{CommandListFilter::dashboard};
    Observed<std::optional<Uuid>> selectedCommandID_;
    std::unique_ptr<Gtk::ApplicationWindow> mainWindow_;
    TavrinRootView* rootView_ = nullptr;
};

}  // namespace tavrin
