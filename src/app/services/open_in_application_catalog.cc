/*
 * Maps a fixed table of applications to what is installed on this desktop, through GIO. rowFor is
 * the only lookup: launchFor and locate both refuse any identifier that no row names, and
 * installedApplications probes each row's desktop ids through locate in order of preference.
 * currentApplications keeps one such list for the whole process, and preferred picks from whatever
 * list the caller passes.
 */
#include "app/services/open_in_application_catalog.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <unordered_set>

#include <giomm/desktopappinfo.h>
#include <giomm/init.h>

namespace tavrin {
namespace {

// One row of the table; the file-manager row lists the catalog's own identifier instead of a
// desktop id.
struct KnownApplication {
    const char* name;
    std::initializer_list<const char*> desktopIDs;  // in order of preference
    OpenInApplicationCatalog::Launch launch;
};

using Launch = OpenInApplicationCatalog::Launch;

// The order of every list the catalog gives.
const std::array<KnownApplication, 11> kKnownApplications{{
    {OpenInApplicationCatalog::kFileManagerName, {OpenInApplicationCatalog::kFileManagerIdentifier}, Launch::folderHandler},
    {"VS Code", {"code.desktop", "code_code.desktop", "com.visualstudio.code.desktop"}, Launch::folderArgument},
    {"VS Code Insiders", {"code-insiders.desktop"}, Launch::folderArgument},
    {"Cursor", {"cursor.desktop"}, Launch::folderArgument},
    {"Sublime Text", {"sublime_text.desktop"}, Launch::folderArgument},
    {"Zed", {"dev.zed.Zed.desktop", "zed.desktop"}, Launch::folderArgument},
    {"Android Studio", {"android-studio.desktop", "jetbrains-studio.desktop"}, Launch::folderArgument},
    {"IntelliJ IDEA", {"jetbrains-idea.desktop", "jetbrains-idea-ce.desktop"}, Launch::folderArgument},
    {"WebStorm", {"jetbrains-webstorm.desktop"}, Launch::folderArgument},
    // Terminals are started in the folder: their D-Bus activation would drop it.
    {"Terminal",
     {"org.gnome.Terminal.desktop", "org.gnome.Console.desktop", "org.kde.konsole.desktop", "xfce4-terminal.desktop"},
     Launch::workingDirectory},
    {"Warp", {"dev.warp.Warp.desktop"}, Launch::workingDirectory},
}};

// Linear search over every desktop id of every row; the first match wins.
const KnownApplication* rowFor(std::string_view bundleIdentifier) {
    for (const KnownApplication& row : kKnownApplications) {
        for (const char* id : row.desktopIDs) {
            if (bundleIdentifier == id) return &row;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<OpenInApplicationCatalog::Launch> OpenInApplicationCatalog::launchFor(std::string_view bundleIdentifier) {
    const KnownApplication* row = rowFor(bundleIdentifier);
    if (!row) return std::nullopt;
    return row->launch;
}

Glib::RefPtr<Gio::AppInfo> OpenInApplicationCatalog::locate(std::string_view bundleIdentifier) {
    const KnownApplication* row = rowFor(bundleIdentifier);
    if (!row) return {};
    // giomm is initialized before any Gio type is used.
    Gio::init();
    // The file-manager row names no desktop file: it resolves to whatever application handles the
    // inode/directory content type, or to nothing when no handler is set.
    if (row->launch == Launch::folderHandler) return Gio::AppInfo::get_default_for_type("inode/directory", false);
    auto desktopEntry = Gio::DesktopAppInfo::create(std::string(bundleIdentifier));
    // A hidden entry is one the user or the system removed.
    if (!desktopEntry || desktopEntry->is_hidden()) return {};
    return desktopEntry;
}

std::vector<OpenInApplication> OpenInApplicationCatalog::installedApplications() {
    std::vector<OpenInApplication> applications;
    std::unordered_set<std::string> taken;
    for (const KnownApplication& row : kKnownApplications) {
        // The first desktop id of the row that locate finds installed and not hidden becomes the
        // entry's identifier; a row with no such id is skipped.
        auto installed = std::find_if(row.desktopIDs.begin(), row.desktopIDs.end(),
                                      [](const char* id) { return static_cast<bool>(locate(id)); });
        // taken keeps any identifier from being listed twice.
        if (installed == row.desktopIDs.end() || !taken.insert(*installed).second) continue;
        applications.push_back({row.name, *installed});
    }
    // When no folder handler was found, the file-manager row was skipped above, so a plain
    // file-manager entry is put at the front here; either way the file manager comes first.
    if (!taken.count(kFileManagerIdentifier)) applications.insert(applications.begin(), fileManager());
    return applications;
}

const std::vector<OpenInApplication>& OpenInApplicationCatalog::currentApplications() {
    // Installed or removed applications are noticed at the next launch.
    static const std::vector<OpenInApplication> applications = installedApplications();
    return applications;
}

OpenInApplication OpenInApplicationCatalog::preferred(const std::vector<OpenInApplication>& applications,
                                                      const std::optional<std::string>& preferredBundleIdentifier) {
    auto withIdentifier = [&](std::string_view id) {
        return std::find_if(applications.begin(), applications.end(),
                            [&](const OpenInApplication& application) { return application.bundleIdentifier == id; });
    };
    // Example: a stored id of an editor that has since been removed is not found, so the file
    // manager is returned instead. The final fallback is reached only for a list without a file
    // manager, which installedApplications never produces.
    if (preferredBundleIdentifier) {
        if (auto found = withIdentifier(*preferredBundleIdentifier); found != applications.end()) return *found;
    }
    if (auto found = withIdentifier(kFileManagerIdentifier); found != applications.end()) return *found;
    if (!applications.empty()) return applications.front();
    return fileManager();
}

}  // namespace tavrin
