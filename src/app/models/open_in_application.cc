/*
 * Looks up an application's icon through the catalog, falling back to a themed folder icon when
 * the application or its icon is missing.
 */
#include "app/models/open_in_application.h"

#include <giomm/appinfo.h>
#include <giomm/themedicon.h>

#include "app/services/open_in_application_catalog.h"

namespace tavrin {

Glib::RefPtr<Gio::Icon> OpenInApplication::icon() const {
    if (auto located = OpenInApplicationCatalog::locate(bundleIdentifier)) {
        if (auto icon = located->get_icon()) return icon;
    }
    return Gio::ThemedIcon::create("folder");
}

}  // namespace tavrin
