#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <giomm/appinfo.h>

#include "app/models/open_in_application.h"

namespace tavrin {

// The applications a folder can be opened in: a fixed table of file managers,
// editors, IDEs and terminals, of which the installed ones are listed. Each row
// names the desktop-file ids it may be installed under; the first one installed
// becomes the entry's identifier. The file manager is always listed, first.
//
// Only identifiers of this table are ever looked up or launched, so a stored
// or forged identifier cannot start anything else.
class OpenInApplicationCatalog {
public:
    OpenInApplicationCatalog() = delete;

    static constexpr const char* kFileManagerIdentifier = "file-manager";
    static constexpr const char* kFileManagerName = "File Manager";

    // How a folder reaches the application.
    enum class Launch {
        folderHandler,     // the default handler of folders, given the folder's URI
        folderArgument,    // the application, given the folder's URI
        workingDirectory,  // the application's command line, started in the folder
    };

    // The installed applications in table order, built on the first call and
    // returned unchanged for the rest of the process.
    static const std::vector<OpenInApplication>& currentApplications();

    // The same list built afresh, without touching the kept one.
    static std::vector<OpenInApplication> installedApplications();

    // The application for a one-click open: the preferred one when listed
    // (exact identifier), else the file manager, else the first listed; the
    // file manager when the list is empty.
    static OpenInApplication preferred(const std::vector<OpenInApplication>& applications,
                                       const std::optional<std::string>& preferredBundleIdentifier);

    static OpenInApplication fileManager() { return {kFileManagerName, kFileManagerIdentifier}; }

    // How the application with this identifier is launched; none for an
    // identifier that is not in the table.
    static std::optional<Launch> launchFor(std::string_view bundleIdentifier);

    // The installed application behind an identifier of the table, or none
    // (not installed, hidden, or not in the table).
    static Glib::RefPtr<Gio::AppInfo> locate(std::string_view bundleIdentifier);
};

}  // namespace tavrin
