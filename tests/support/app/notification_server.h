#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <giomm.h>

namespace tavrin::testing {

// The notification service of a test: org.freedesktop.Notifications on its
// own connection to a (private) bus, recording every Notify call. Lives on the
// thread that iterates the default main context.
class NotificationServer {
public:
    struct Call {
        std::uint32_t id;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;
    };

    // Owns the name on the bus at `address`; throws when it cannot.
    explicit NotificationServer(const std::string& address);
    // The name is released before the connection closes, so that the next
    // test on the bus never sees it still owned.
    ~NotificationServer();
    NotificationServer(const NotificationServer&) = delete;
    NotificationServer& operator=(const NotificationServer&) = delete;

    const std::vector<Call>& calls() const { return calls_; }

    // What the server sends when the user clicks a notification.
    void click(std::uint32_t id);

private:
    void onMethodCall(const Glib::RefPtr<Gio::DBus::Connection>&, const Glib::ustring&, const Glib::ustring&,
                      const Glib::ustring&, const Glib::ustring& method, const Glib::VariantContainerBase& parameters,
                      const Glib::RefPtr<Gio::DBus::MethodInvocation>& invocation);

    Glib::RefPtr<Gio::DBus::Connection> connection_;
    Gio::DBus::InterfaceVTable vtable_{sigc::mem_fun(*this, &NotificationServer::onMethodCall)};
    guint registration_ = 0;
    std::vector<Call> calls_;
};

}  // namespace tavrin::testing
