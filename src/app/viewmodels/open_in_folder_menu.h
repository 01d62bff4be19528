#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/models/open_in_application.h"
#include "app/viewmodels/menu_item_descriptor.h"
#include "app/viewmodels/open_in_launcher.h"

namespace tavrin {

inline constexpr const char* kOpenInFolderMenuTitle = "Open in";
inline constexpr const char* kOpenInFolderMenuSymbol = "arrow.up.forward.app";

// The items of the "Open in" submenu of a folder: one per application, in the
// given (catalog) order, titled with its name. Choosing one opens the folder
// in it and only beeps on failure; nothing is stored and nothing guards
// against a second choice.
std::vector<MenuItemDescriptor> openInFolderMenuItems(const std::string& directoryPath,
                                                      const std::vector<OpenInApplication>& applications,
                                                      const OpenInLauncher& launcher);

// The "Open in" item of a context menu, holding the items above for the
// catalog's installed applications.
MenuItemDescriptor openInFolderMenu(const std::string& directoryPath, const OpenInLauncher& launcher);

// A command menu's "Open in" item for the command's folder; off where the
// menu was given no launcher.
MenuItemDescriptor commandOpenInMenuItem(const std::string& directoryPath,
                                         const std::optional<OpenInLauncher>& launcher);

}  // namespace tavrin
