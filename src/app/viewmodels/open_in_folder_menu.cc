/*
 * Builds widget-free menu descriptions for opening a folder. Each application gets one item whose
 * action captures the folder, the application and the launcher by value. These items are wrapped
 * in an "Open in" submenu over the catalog's current list, or replaced by a disabled item with the
 * same title and symbol when no launcher is given.
 */
#include "app/viewmodels/open_in_folder_menu.h"

#include "app/services/open_in_application_catalog.h"

namespace tavrin {

std::vector<MenuItemDescriptor> openInFolderMenuItems(const std::string& directoryPath,
                                                      const std::vector<OpenInApplication>& applications,
                                                      const OpenInLauncher& launcher) {
    std::vector<MenuItemDescriptor> items;
    for (const OpenInApplication& application : applications) {
        MenuItemDescriptor item;
        item.title = application.name;
        // Captured by value because the action can run after the caller's arguments are gone; no
        // completion is passed, so nothing tracks the open.
        item.action = [directoryPath, application, launcher] { launcher.openOrBeep(directoryPath, application); };
        items.push_back(std::move(item));
    }
    return items;
}

MenuItemDescriptor openInFolderMenu(const std::string& directoryPath, const OpenInLauncher& launcher) {
    MenuItemDescriptor menu;
    menu.title = kOpenInFolderMenuTitle;
    menu.symbol = kOpenInFolderMenuSymbol;
    menu.submenu = openInFolderMenuItems(directoryPath, OpenInApplicationCatalog::currentApplications(), launcher);
    return menu;
}

MenuItemDescriptor commandOpenInMenuItem(const std::string& directoryPath,
                                         const std::optional<OpenInLauncher>& launcher) {
    if (launcher) return openInFolderMenu(directoryPath, *launcher);
    MenuItemDescriptor item;
    item.title = kOpenInFolderMenuTitle;
    item.symbol = kOpenInFolderMenuSymbol;
    item.enabled = false;
    return item;
}

}  // namespace tavrin
