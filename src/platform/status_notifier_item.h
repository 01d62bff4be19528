#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <memory>

#include <giomm/dbusconnection.h>
#include <giomm/dbusownname.h>
#include <giomm/dbuswatchname.h>

namespace tavrin {

// The application's icon in the desktop's tray: a StatusNotifierItem object
// with its dbusmenu ("Open Window", a separator, "Quit Tavrin") on the session
// bus, registered with the StatusNotifierWatcher whenever one is there. With
// no watcher there is no icon, and nothing fails. Main loop only.
class StatusNotifierItem {
public:
    static constexpr const char* kItemPath = "/StatusNotifierItem";
    static constexpr const char* kMenuPath = "/MenuBar";
    static constexpr const char* kFallbackIconName = "utilities-terminal-symbolic";

    struct Callbacks {
        std::function<void(int x, int y)> activate;  // a primary click at screen coordinates
        std::function<void()> openWindow;            // "Open Window"
        std::function<void()> quit;                  // "Quit Tavrin"
        std::function<void()> menuOpening;           // the menu is about to open
    };

    // One ARGB32 image in network byte order, as the protocol carries it.
    struct Pixmap {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> argb;
    };

    // Exports the objects on the session bus and registers with the watcher.
    // `images` are the icon's files; those that do not load are skipped, and
    // with none the icon is named by kFallbackIconName.
    StatusNotifierItem(Callbacks callbacks, const std::vector<std::filesystem::path>& images);
    // Takes the objects off the bus, which removes the icon.
    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // Whether a watcher accepted the registration.
    bool isRegistered() const { return registered_; }
    const std::vector<Pixmap>& pixmaps() const { return pixmaps_; }

    static std::vector<Pixmap> loadPixmaps(const std::vector<std::filesystem::path>& images);

private:
    void exportObjects();
    void registerWithWatcher();
    void onItemCall(const Glib::ustring& method, const Glib::VariantContainerBase& parameters,
                    const Glib::RefPtr<Gio::DBus::MethodInvocation>& invocation);
    void onMenuCall(const Glib::ustring& method, const Glib::VariantContainerBase& parameters,
                    const Glib::RefPtr<Gio::DBus::MethodInvocation>& invocation);
    void itemProperty(Glib::VariantBase& value, const Glib::ustring& name) const;
    void menuProperty(Glib::VariantBase& value, const Glib::ustring& name) const;
    void menuEvent(int id, const std::string& event);

    Callbacks callbacks_;
    std::vector<Pixmap> pixmaps_;
    Glib::RefPtr<Gio::DBus::Connection> connection_;
    // giomm keeps pointers to the tables while the objects are registered.
    std::unique_ptr<Gio::DBus::InterfaceVTable> itemTable_;
    std::unique_ptr<Gio::DBus::InterfaceVTable> menuTable_;
    std::vector<guint> registrations_;
    guint watch_ = 0;
    bool registered_ = false;
    // Shared with pending bus replies, which hold it weakly.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavrin
