/*
 * Stands in for the desktop notification daemon on a private bus. The constructor registers the
 * object and takes the well-known name, onMethodCall answers clients and records each Notify in
 * calls_, and click() plays the user's side by emitting ActionInvoked. The destructor undoes the
 * registration and the name before closing, so every handler runs on the thread that iterates the
 * connection's main context.
 */
#include "support/app/notification_server.h"

#include <stdexcept>

namespace tavrin::testing {
namespace {

// The argument types here fix the child indexes that onMethodCall reads: in Notify, child 3 and
// child 4 are the fourth and fifth strings, and child 5 is the string array.
constexpr const char* kInterface =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
    "<arg type='u' direction='out'/></method>"
    "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
    "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
    "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
    "<signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>"
    "<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
    "</interface></node>";

// Reads the child at `index` as a Variant of T; a child of another type makes cast_dynamic throw
// instead of giving a wrong value.
template <typename T>
T child(const Glib::VariantContainerBase& parameters, gsize index) {
    Glib::VariantBase value;
    parameters.get_child(value, index);
    return Glib::VariantBase::cast_dynamic<Glib::Variant<T>>(value).get();
}

}  // namespace

// The object is registered before the name is requested, so a call that arrives once the name is
// owned finds the object already there.
NotificationServer::NotificationServer(const std::string& address) {
    connection_ = Gio::DBus::Connection::create_for_address_sync(
        address, Gio::DBus::ConnectionFlags::AUTHENTICATION_CLIENT | Gio::DBus::ConnectionFlags::MESSAGE_BUS_CONNECTION);
    auto node = Gio::DBus::NodeInfo::create_for_xml(kInterface);
    registration_ = connection_->register_object("/org/freedesktop/Notifications", node->lookup_interface(), vtable_);
    auto reply = connection_->call_sync(
        "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        Glib::VariantContainerBase::create_tuple({Glib::Variant<Glib::ustring>::create("org.freedesktop.Notifications"),
                                                  Glib::Variant<guint32>::create(4)}),  // do not queue
        "org.freedesktop.DBus");
    Glib::Variant<guint32> result;
    reply.get_child(result, 0);
    // RequestName replies 1 only when this connection became the primary owner; any other reply
    // leaves the server unusable, so construction fails.
    if (result.get() != 1) throw std::runtime_error("cannot own org.freedesktop.Notifications");
}

// Unregisters the object first, then releases the name, then closes, the reverse of construction.
NotificationServer::~NotificationServer() {
    connection_->unregister_object(registration_);
    connection_->call_sync("/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
                           Glib::VariantContainerBase::create_tuple(
                               Glib::Variant<Glib::ustring>::create("org.freedesktop.Notifications")),
                           "org.freedesktop.DBus");
    connection_->close_sync();
}

void NotificationServer::click(std::uint32_t id) {
    // An empty destination broadcasts the signal, and "default" is the action key sent for a plain
    // click on the notification.
    connection_->emit_signal("/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked", {},
                             Glib::VariantContainerBase::create_tuple(
                                 {Glib::Variant<guint32>::create(id), Glib::Variant<Glib::ustring>::create("default")}));
    // Flushing makes sure the signal has left before the test starts pumping its own loop to see
    // it.
    connection_->flush_sync();
}

void NotificationServer::onMethodCall(const Glib::RefPtr<Gio::DBus::Connection>&, const Glib::ustring&,
                                      const Glib::ustring&, const Glib::ustring&, const Glib::ustring& method,
                                      const Glib::VariantContainerBase& parameters,
                                      const Glib::RefPtr<Gio::DBus::MethodInvocation>& invocation) {
    if (method == "Notify") {
        // Ids are unique in the process, so that no other test's
        // application takes a click for one of its own notifications.
        static std::uint32_t lastID = 0;
        // The id is assigned before the summary and body are read, so a Notify with mistyped
        // arguments still uses up an id when child() throws.
        Call call{++lastID, child<Glib::ustring>(parameters, 3), child<Glib::ustring>(parameters, 4), {}};
        for (const auto& action : child<std::vector<Glib::ustring>>(parameters, 5)) call.actions.push_back(action);
        calls_.push_back(call);
        // The reply carries the new id, which click() takes to address this notification.
        invocation->return_value(Glib::VariantContainerBase::create_tuple(Glib::Variant<guint32>::create(call.id)));
    } else if (method == "GetCapabilities") {
        invocation->return_value(Glib::VariantContainerBase::create_tuple(
            Glib::Variant<std::vector<Glib::ustring>>::create({"actions", "body"})));
    } else if (method == "GetServerInformation") {
        auto text = [](const char* value) { return Glib::Variant<Glib::ustring>::create(value); };
        invocation->return_value(
            Glib::VariantContainerBase::create_tuple({text("test"), text("tavrin"), text("1"), text("1.2")}));
    } else {
        // CloseNotification and any other method get a reply with no values and leave calls_
        // unchanged.
        invocation->return_value(Glib::VariantContainerBase());
    }
}

}  // namespace tavrin::testing
