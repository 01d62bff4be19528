#include "support/app/session_bus_environment.h"

#include <giomm.h>

namespace tavrin::testing {

const std::string& SessionBusEnvironment::address() {
    if (!bus_) {
        folder_.emplace();
        bus_.emplace(folder_->path());
        environment_.emplace();
        environment_->set("DBUS_SESSION_BUS_ADDRESS", bus_->address());
    }
    return bus_->address();
}

void SessionBusEnvironment::TearDown() {
    if (!bus_) return;
    // The process's connection to the bus must not end the process when the bus goes.
    Gio::DBus::Connection::get_sync(Gio::DBus::BusType::SESSION)->set_exit_on_close(false);
    bus_.reset();
    environment_.reset();
    folder_.reset();
}

}  // namespace tavrin::testing
