/*
 * Stands in for the desktop's tray host on the private session bus. It exports
 * org.kde.StatusNotifierWatcher at /StatusNotifierWatcher, owns that name, and keeps the service
 * string of every RegisterStatusNotifierItem call. Its call helpers then invoke methods on the
 * registered item the way the desktop would, over the same connection, and run the GLib main
 * context until each reply arrives. All of this is dispatched on the main context, so
 * registrations only grows while something iterates it, such as iterateUntil.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <giomm/dbusconnection.h>
#include <giomm/dbusintrospection.h>
#include <giomm/dbusownname.h>
#include <gtest/gtest.h>

#include "support/display/test_display.h"

namespace tavrin::testing {

// Owns org.kde.StatusNotifierWatcher and records who registered.
class FakeWatcher {
public:
    // Service strings in arrival order; duplicates are kept.
    std::vector<std::string> registrations;

    FakeWatcher() {
        connection_ = Gio::DBus::Connection::get_sync(Gio::DBus::BusType::SESSION);
        // Only that one method is declared, so it is the only call the handler below is given.
        auto node = Gio::DBus::NodeInfo::create_for_xml(
            "<node><interface name='org.kde.StatusNotifierWatcher'>"
            "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
            "</interface></node>");
        // Held on the heap for the object's life because the registration refers to this table
        // until unregister_object.
        table_ = std::make_unique<Gio::DBus::InterfaceVTable>(
            [this](const Glib::RefPtr<Gio::DBus::Connection>&, const Glib::ustring&, const Glib::ustring&,
                   const Glib::ustring&, const Glib::ustring&, const Glib::VariantContainerBase& parameters,
                   const Glib::RefPtr<Gio::DBus::MethodInvocation>& invocation) {
                Glib::Variant<Glib::ustring> service;
                // Child 0 of the parameter tuple is the method's single string argument.
                parameters.get_child(service, 0);
                registrations.push_back(service.get());
                // An empty tuple, matching the method's lack of out arguments.
                invocation->return_value(Glib::VariantContainerBase());
            });
        registration_ = connection_->register_object("/StatusNotifierWatcher",
                                                     node->lookup_interface("org.kde.StatusNotifierWatcher"), *table_);
        // Ownership is requested without waiting; the name is held only once the bus grants it,
        // which is dispatched on the main context.
        owner_ = Gio::DBus::own_name(Gio::DBus::BusType::SESSION, "org.kde.StatusNotifierWatcher");
    }
    ~FakeWatcher() {
        // Releases the name and then the object, the reverse of the order the constructor took
        // them.
        Gio::DBus::unown_name(owner_);
        connection_->unregister_object(registration_);
    }

    // Calls a method of the item as the desktop would; the reply's error text, if any.
    std::optional<std::string> call(const std::string& path, const std::string& interface, const std::string& method,
                                    Glib::VariantContainerBase parameters) {
        bool done = false;
        std::optional<std::string> failure;
        // The destination is this connection's own unique name, so the call reaches an object
        // registered on this same connection.
        connection_->call(
            path, interface, method, parameters,
            [&](const Glib::RefPtr<Gio::AsyncResult>& result) {
                try {
                    connection_->call_finish(result);
                } catch (const Glib::Error& error) {
                    // Only an error reply sets failure; a successful reply leaves it empty.
                    failure = error.what();
                }
                done = true;
            },
            connection_->get_unique_name());
        // If no reply arrives within iterateUntil's default timeout, the expectation fails and an
        // empty result is returned.
        EXPECT_TRUE(iterateUntil([&] { return done; }));
        return failure;
    }
    std::optional<std::string> activate(int x, int y) {
        // Activate takes the x and y position as two ints.
        return call("/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                    Glib::VariantContainerBase::create_tuple(
                        {Glib::Variant<int>::create(x), Glib::Variant<int>::create(y)}));
    }
    std::optional<std::string> menuClick(int item) {
        // The dbusmenu Event arguments are the item id, the event name "clicked", an empty string
        // wrapped in a variant as data, and a timestamp of 0.
        return call("/MenuBar", "com.canonical.dbusmenu", "Event",
                    Glib::VariantContainerBase::create_tuple(
                        {Glib::Variant<int>::create(item), Glib::Variant<Glib::ustring>::create("clicked"),
                         Glib::Variant<Glib::VariantBase>::create(Glib::Variant<Glib::ustring>::create("")),
                         Glib::Variant<guint32>::create(0)}));
    }

private:
    Glib::RefPtr<Gio::DBus::Connection> connection_;
    std::unique_ptr<Gio::DBus::InterfaceVTable> table_;
    guint registration_ = 0;
    guint owner_ = 0;
};

}  // namespace tavrin::testing
