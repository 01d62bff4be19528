/*
 * Keeps the program's login item as an XDG autostart desktop entry. The folders come from the
 * environment, and the user's entry takes precedence over the first system-wide one found. An
 * entry counts only if it parses, has the Desktop Entry group, and is neither Hidden nor switched
 * off for GNOME. Registering writes a user entry with a quoted Exec line. Unregistering deletes
 * that entry, or writes a hidden one when a system-wide entry exists. status, registerItem and
 * unregisterItem hold the mutex, and file errors surface as LoginItemError.
 */
#include "app/services/xdg_autostart_login_item.h"

#include <cstdlib>

#include <glibmm/keyfile.h>
#include <glibmm/ustring.h>

#include "app/utilities/desktop_entry_exec.h"
#include "core/application_paths.h"
#include "core/file_error.h"
#include "core/file_system.h"

namespace tavrin {
namespace {

constexpr const char* kGroup = "Desktop Entry";

// Whether an entry starts the program at login. An entry that cannot be read
// or parsed is one the session skips.
bool entryStartsAtLogin(const std::filesystem::path& entry) {
    try {
        auto file = Glib::KeyFile::create();
        file->load_from_data(readFile(entry));
        if (!file->has_group(kGroup)) return false;
        // Values are compared as exact text, so only "true" hides an entry and only "false"
        // switches it off.
        if (file->has_key(kGroup, "Hidden") && file->get_value(kGroup, "Hidden") == "true") return false;
        if (file->has_key(kGroup, "X-GNOME-Autostart-enabled") &&
            file->get_value(kGroup, "X-GNOME-Autostart-enabled") == "false") {
            return false;
        }
        return true;
    } catch (const Glib::Error&) {
        return false;
    } catch (const FileError&) {
        return false;
    }
}

}  // namespace

XdgAutostartLoginItem::Folders XdgAutostartLoginItem::environmentFolders() {
    Folders folders;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative or unset XDG_CONFIG_HOME falls back to .config in the home directory.
    std::filesystem::path base = configHome && std::filesystem::path(configHome).is_absolute()
                                     ? std::filesystem::path(configHome)
                                     : homeDirectory() / ".config";
    folders.user = base / "autostart";

    // Relative entries are ignored, as the base-directory rules say.
    const char* configDirs = std::getenv("XDG_CONFIG_DIRS");
    std::string list = configDirs && *configDirs ? configDirs : "/etc/xdg";
    std::size_t start = 0;
    // Splits at colons, including an empty last piece, and the loop ends once start passes the
    // end. "/etc/xdg:rel:/opt/xdg" yields /etc/xdg/autostart and /opt/xdg/autostart.
    while (start <= list.size()) {
        auto end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::filesystem::path folder = list.substr(start, end - start);
        if (folder.is_absolute()) folders.system.push_back(folder / "autostart");
        start = end + 1;
    }
    return folders;
}

std::optional<std::filesystem::path> XdgAutostartLoginItem::runningExecutable() {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // A program deleted while running still has a link target, but one that no longer exists, so
    // it is reported as absent.
    if (error || executable.empty() || !std::filesystem::exists(executable, error)) return std::nullopt;
    return executable;
}

XdgAutostartLoginItem::XdgAutostartLoginItem(std::string applicationID,
                                             std::optional<std::filesystem::path> executable, Folders folders)
    : applicationID_(std::move(applicationID)), executable_(std::move(executable)), folders_(std::move(folders)) {}

std::filesystem::path XdgAutostartLoginItem::userEntry() const {
    return folders_.user / (applicationID_ + ".desktop");
}

std::optional<std::filesystem::path> XdgAutostartLoginItem::systemEntry() const {
    // The first folder, in XDG_CONFIG_DIRS order, that holds an entry wins.
    for (const auto& folder : folders_.system) {
        auto entry = folder / (applicationID_ + ".desktop");
        if (fileExists(entry)) return entry;
    }
    return std::nullopt;
}

LoginItemStatus XdgAutostartLoginItem::status() const {
    std::lock_guard lock(mutex_);
    // Without a known executable, no entry is consulted at all.
    if (!executable_) return LoginItemStatus::notFound;
    // The user's entry, even a hidden one, overrides a system-wide one.
    std::optional<std::filesystem::path> entry;
    if (fileExists(userEntry())) {
        entry = userEntry();
    } else {
        entry = systemEntry();
    }
    return entry && entryStartsAtLogin(*entry) ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
}

void XdgAutostartLoginItem::registerItem() {
    std::lock_guard lock(mutex_);
    if (!executable_) throw LoginItemError("Tavrin can’t find its own program file.");
    writeUserEntry(false);
}

void XdgAutostartLoginItem::unregisterItem() {
    std::lock_guard lock(mutex_);
    if (systemEntry()) {
        // Removing the user's entry would let the system-wide one start it.
        writeUserEntry(true);
        return;
    }
    try {
        removeFileIfPresent(userEntry());
    } catch (const FileError& error) {
        throw LoginItemError(error.what());
    }
}

// Expects the mutex to be held by the caller. Every key is written each time. With hidden set, the
// entry is also marked Hidden and disabled, and Exec is left out when no executable is known.
void XdgAutostartLoginItem::writeUserEntry(bool hidden) {
    auto file = Glib::KeyFile::create();
    file->set_string(kGroup, "Type", "Application");
    file->set_string(kGroup, "Version", "1.0");
    file->set_string(kGroup, "Name", "Tavrin");
    if (executable_) {
        // Key files hold UTF-8 only; another path could not be written back.
        std::string path = executable_->string();
        if (!Glib::ustring(path).validate()) {
            throw LoginItemError("Tavrin’s program file has a name that a login entry cannot hold.");
        }
        // Quoted, so that no character of the path changes what runs at login.
        file->set_string(kGroup, "Exec", desktopEntryExecValue({path}));
    }
    file->set_string(kGroup, "Terminal", "false");
    if (hidden) file->set_string(kGroup, "Hidden", "true");
    file->set_string(kGroup, "X-GNOME-Autostart-enabled", hidden ? "false" : "true");
    try {
        // The folder is created if missing and the entry is replaced atomically. Any FileError
        // becomes a LoginItemError with the same text.
        createDirectories(folders_.user, 0700);
        writeFileAtomically(userEntry(), file->to_data().raw(), 0644);
    } catch (const FileError& error) {
        throw LoginItemError(error.what());
    }
}

}  // namespace tavrin
