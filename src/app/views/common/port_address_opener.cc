/*
 * Returns an opener that hands the address to Gio's default handler for its URI scheme and
 * silently ignores any Glib::Error the launch throws.
 */
#include "app/views/common/port_address_opener.h"

#include <giomm/appinfo.h>

namespace tavrin {

PortAddressOpener defaultPortAddressOpener() {
    return [](const std::string& address) {
        try {
            Gio::AppInfo::launch_default_for_uri(address);
        } catch (const Glib::Error&) {
        }
    };
}

}  // namespace tavrin
