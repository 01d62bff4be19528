/*
 * Builds the application's object graph once at startup and routes the application's signals to
 * the delegate. on_startup creates the settings store, main-loop runtime, update controller, hot
 * key backend and managers, palette and delegate in dependency order, runs the delegate's launch
 * steps, then opens the main window. Activation and opened files go to the delegate, and shutdown
 * notifies the delegate before the update controller. Host lets the delegate see the main window
 * and other clients' windows through X11, and userTime picks the X time that windows are presented
 * with.
 */
#include "app/shell/tavrin_application.h"

#include "app/services/feed_software_updater.h"
#include "app/services/update_build_configuration.h"
#include "app/services/xdg_autostart_login_item.h"

#include <glibmm/main.h>

#include "app/utilities/packaged_resource_validator.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/views/common/application_style.h"
#include "core/tmux_location.h"
#include "platform/gdk_clipboard.h"
#include "platform/gdk_system_beep.h"
#include "platform/x11_desktop.h"
#include "platform/x11_hot_key_backend.h"

namespace tavrin {

// The desktop as the delegate sees it: this application's main window, and
// other clients' windows through the window manager.
class TavrinApplication::Host : public AppShellHost {
public:
    explicit Host(TavrinApplication& application) : application_(application) {}

    bool hasMainWindow() const override { return application_.mainWindow_ != nullptr; }
    // False without a window or while it is hidden; when the window manager reports an active
    // window, that window is compared with ours, and only otherwise does GTK's own notion of
    // activity decide.
    bool isMainWindowVisibleAndActive() const override {
        auto* window = application_.mainWindow_.get();
        if (!window || !window->get_visible()) return false;
        // A hot key's grab takes the keyboard focus from GTK's point of view
        // while the key is down, so GTK calls our window inactive just then;
        // the window manager's active window does not change.
        if (auto active = x11::activeWindow()) return x11::windowOf(*window) == active;
        return window->is_active();
    }
    // Does nothing once the window was closed, because closing releases the window from the
    // application.
    void presentMainWindow() override {
        if (auto* window = application_.mainWindow_.get()) window->present(application_.userTime());
    }
    void hideMainWindow() override {
        if (auto* window = application_.mainWindow_.get()) window->set_visible(false);
    }
    // Returns the active window only when it belongs to none of this application's registered
    // windows, which includes the palette panel and the status item's popover.
    std::optional<ForeignWindow> activeForeignWindow() const override {
        auto active = x11::activeWindow();
        if (!active) return std::nullopt;
        for (auto* window : application_.get_windows()) {
            if (x11::windowOf(*window) == active) return std::nullopt;
        }
        return active;
    }
    void activateForeignWindow(ForeignWindow window) override { x11::activateWindow(window); }

private:
    TavrinApplication& application_;
};

Glib::RefPtr<TavrinApplication> TavrinApplication::create() {
    return Glib::make_refptr_for_instance<TavrinApplication>(new TavrinApplication());
}

TavrinApplication::TavrinApplication() : Gtk::Application(kApplicationID, Gio::Application::Flags::HANDLES_OPEN) {}

TavrinApplication::~TavrinApplication() = default;

void TavrinApplication::on_startup() {
    Gtk::Application::on_startup();
    // Closing the last window leaves the application running.
    hold();
    installApplicationStyle(Gdk::Display::get_default());

    defaults_ = std::make_shared<SettingsStore>();
    observedDefaults_ = std::make_shared<ObservedSettingsStore>(defaults_);
    runtime_ = std::make_shared<GlibMainLoopRuntime>();
    // The updater's callbacks hold the runtime weakly: work posted after the runtime is gone is
    // dropped rather than sent to a destroyed loop.
    std::weak_ptr<MainLoopRuntime> loop = runtime_;
    updateController_ = std::make_shared<UpdateController>(
        std::make_shared<FeedSoftwareUpdater>(FeedSoftwareUpdater::applicationConfiguration(
            defaults_, [loop](std::function<void()> work) {
                if (auto runtime = loop.lock()) runtime->postToMain(std::move(work));
            })));
    settings_ = std::make_shared<AppSettings>(
        defaults_,
        std::make_shared<XdgAutostartLoginItem>(kApplicationID, XdgAutostartLoginItem::runningExecutable()), runtime_);
    hotKeyBackend_ = X11HotKeyBackend::create(Gdk::Display::get_default());
    // The empty deleter makes this pointer non-owning, so the monitor never releases the
    // application that in turn owns the monitor.
    eventMonitor_ = std::make_shared<ApplicationEventMonitor>(Glib::RefPtr<Gtk::Application>(this, [](auto*) {}));
    hotKeys_ = std::make_shared<HotKeyManagers>(defaults_, hotKeyBackend_, runtime_, eventMonitor_);
    auto model = CommandListModel::createForApplication(
        ApplicationPaths(), std::make_shared<RecentCommandStore>(defaults_), runtime_, std::make_shared<GdkClipboard>());
    CommandPalettePanelController::Dependencies palette;
    palette.model = model;
    palette.defaults = defaults_;
    palette.runtime = runtime_;
    palette.seams.clipboard = std::make_shared<GdkClipboard>();
    palette.seams.beep = std::make_shared<GdkSystemBeep>();
    palette.userTime = [this] { return userTime(); };
    palette_ = std::make_shared<CommandPalettePanelController>(std::move(palette));
    // Application windows: the key monitors see them and the delegate knows them as ours.
    add_window(palette_->panel());
    palette_->watchApplication(Glib::RefPtr<Gtk::Application>(this, [](auto*) {}));

    std::vector<std::filesystem::path> images;
    if (auto resources = resourceDirectory()) {
        for (const auto& name : PackagedResourceValidator::imageNames()) images.push_back(*resources / name);
    }
    AppDelegate::Dependencies dependencies;
    dependencies.model = model;
    dependencies.defaults = defaults_;
    dependencies.host = std::make_shared<Host>(*this);
    dependencies.hotKeys = hotKeys_;
    dependencies.palettePanel = palette_;
    dependencies.runtime = runtime_;
    // Called by the delegate when it builds its status item; it reads delegate_, so it must not
    // run from inside AppDelegate's constructor. The image paths are captured by value, and the
    // returned shared pointer is what owns the controller; statusItemController_ only borrows it.
    dependencies.makeStatusItem = [this, images](std::function<void()> prepareToOpen, std::function<void()> openWindow) {
        auto controller = std::make_shared<StatusItemController>(
            delegate_->menuBarPopoverHeightStore(), std::move(prepareToOpen), std::move(openWindow),
            [this] { quit(); }, images);
        statusItemController_ = controller.get();
        // Registered like the palette panel, so the Host counts the popover among this
        // application's own windows.
        add_window(controller->popover());
        return controller;
    };
    delegate_ = std::make_shared<AppDelegate>(std::move(dependencies));
    // The will-finish step runs before the did-finish step, and both run before the main window
    // exists.
    delegate_->applicationWillFinishLaunching();
    delegate_->applicationDidFinishLaunching();
    // The only window of the application opens at launch.
    openMainWindow();
}

// Activation without files hands over to the delegate's reopen handling.
void TavrinApplication::on_activate() { delegate_->applicationShouldHandleReopen(); }

// Each file is passed on as its URI, in the order received.
void TavrinApplication::on_open(const type_vec_files& files, const Glib::ustring&) {
    std::vector<std::string> urls;
    for (const auto& file : files) urls.push_back(file->get_uri());
    delegate_->openURLs(urls);
}

// The null checks let shutdown run with whatever startup managed to create.
void TavrinApplication::on_shutdown() {
    if (delegate_) delegate_->applicationWillTerminate();
    if (mainWindow_) mainWindow_->set_visible(false);
    // Last: the windows are gone before a waiting update replaces the program.
    if (updateController_) updateController_->applicationWillTerminate();
    Gtk::Application::on_shutdown();
}

std::uint32_t TavrinApplication::userTime() const {
    // A hot key's press reaches us on a connection of its own, unseen by GDK.
    const std::uint32_t pressed = hotKeyBackend_ ? hotKeyBackend_->lastPressTime() : 0;
    const std::uint32_t seen = x11::lastUserTime();
    // X times are 32-bit milliseconds that wrap, so the signed difference picks the later one even
    // across a wrap: pressed 5 and seen 0xFFFFFFF0 give a difference of 21, which is positive, so
    // pressed wins.
    return static_cast<std::int32_t>(pressed - seen) > 0 ? pressed : seen;
}

void TavrinApplication::openMainWindow() {
    // An existing window is only raised; a second window is never made.
    if (mainWindow_) {
        mainWindow_->present(userTime());
        return;
    }
    mainWindow_ = std::make_unique<Gtk::ApplicationWindow>();
    auto& window = *mainWindow_;
    window.set_title("Tavrin");
    window.set_default_size(kDefaultWidth, kDefaultHeight);
    add_window(window);
    MainWindowServices services{delegate_->sharedModel(),
                                settings_,
                                *updateController_,
                                *hotKeys_->hotKeyManager(),
                                hotKeys_->commandPaletteHotKeyManager(),
                                observedDefaults_,
                                runtime_,
                                eventMonitor_,
                                buildVersion()};
    // The window owns the root view through make_managed; rootView_ just borrows it and is cleared
    // when the window closes.
    rootView_ = Gtk::make_managed<TavrinRootView>(delegate_, std::move(services), filter_, selectedCommandID_,
                                                  [this] { openMainWindow(); });
    window.set_child(*rootView_);
    // Connected before the default handler, and returning true stops GTK's own close. mainWindow_
    // is emptied at once, so a later openMainWindow builds a fresh window; deletion waits for idle
    // because the window is still emitting its own signal.
    window.signal_close_request().connect(
        [this] {
            // The window goes; the application, its status item and hot keys stay.
            auto* closing = mainWindow_.release();
            rootView_ = nullptr;
            closing->set_visible(false);
            Glib::signal_idle().connect_once([closing] { delete closing; });
            return true;
        },
        false);
    // Presenting with the latest user time, rather than the current time, lets the window manager
    // grant focus to a window opened from a hot key.
    window.present(userTime());
}

}  // namespace tavrin
