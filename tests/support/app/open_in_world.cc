/*
 * Builds a throwaway desktop in a temporary folder so tests can see what an "open in" action would
 * launch. The constructor makes the XDG folders, writes the recorder script, starts a private bus,
 * points the environment at all of these, moves the working directory into the root and only then
 * initialises GIO. Entries added later all run the recorder. waitForRecord() pumps the main loop
 * until the recorder's output appears, parses it and deletes it, so each wait sees only a new
 * launch.
 */
#include "support/app/open_in_world.h"

#include <giomm/init.h>
#include <glibmm/main.h>

#include "support/isolated_tmux.h"

namespace tavrin::testing {

namespace fs = std::filesystem;

OpenInWorld::OpenInWorld() {
    for (const char* folder : {"data/applications", "system", "config", "home", "bin"}) {
        fs::create_directories(dir_ / folder);
    }
    recorder_ = dir_ / "bin" / "recorder";
    // The record is written to a .tmp file and renamed, so waitForRecord, which polls only for the
    // final name, never reads a half-written record; each field ends in a NUL byte.
    writeTextFile(recorder_,
                  "#!/bin/sh\n"
                  "cp \"$TAVRIN_OPEN_IN_SNAPSHOT\" \"$TAVRIN_OPEN_IN_RECORD.snapshot\" 2>/dev/null\n"
                  "{ printf '%s\\0' \"$(pwd -P)\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } "
                  "> \"$TAVRIN_OPEN_IN_RECORD.tmp\" && mv \"$TAVRIN_OPEN_IN_RECORD.tmp\" \"$TAVRIN_OPEN_IN_RECORD\"\n");
    // Owner read, write and execute, so desktop entries can launch the script.
    fs::permissions(recorder_, fs::perms::owner_all);
    bus_ = std::make_unique<PrivateSessionBus>(dir_ / "bus");
    environment_.set("HOME", home().string());
    environment_.set("XDG_DATA_HOME", (dir_ / "data").string());
    environment_.set("XDG_DATA_DIRS", (dir_ / "system").string());
    environment_.set("XDG_CONFIG_HOME", (dir_ / "config").string());
    environment_.set("XDG_CONFIG_DIRS", (dir_ / "system").string());
    environment_.set("XDG_CURRENT_DESKTOP", std::nullopt);
    environment_.set("DBUS_SESSION_BUS_ADDRESS", bus_->address());
    environment_.set("TAVRIN_OPEN_IN_RECORD", record().string());
    environment_.set("TAVRIN_OPEN_IN_SNAPSHOT", snapshotSource().string());
    previousDirectory_ = fs::current_path();
    fs::current_path(dir_.path());
    // GIO starts only after the environment and working directory are in place, so it picks up the
    // fresh folders.
    Gio::init();
}

OpenInWorld::~OpenInWorld() {
    std::error_code error;
    // The error_code overload keeps the destructor from throwing when the old directory has gone.
    fs::current_path(previousDirectory_, error);
}

void OpenInWorld::addEntry(const std::string& id, const std::string& arguments, const std::string& extraLines) {
    // Quoted as the entry format wants: the folder names hold a space and a quote.
    addRawEntry(id, "Exec=\"" + recorder_.string() + "\" " + arguments + "\n" + extraLines);
}

void OpenInWorld::addRawEntry(const std::string& id, const std::string& lines) {
    writeTextFile(applications() / id, "[Desktop Entry]\nType=Application\nName=" + id + "\n" + lines);
}

void OpenInWorld::addFolderHandler(const std::string& id) {
    addEntry(id, "%U", "MimeType=inode/directory;\n");
    // Rewrites the whole mimeapps.list, so each call replaces the folder default set by an earlier
    // one.
    writeTextFile(dir_ / "config" / "mimeapps.list", "[Default Applications]\ninode/directory=" + id + ";\n");
}

void OpenInWorld::removeEntry(const std::string& id) { fs::remove(applications() / id); }

std::optional<OpenInRecord> OpenInWorld::waitForRecord() {
    if (!pump([&] { return fs::exists(record()); })) return std::nullopt;
    std::string bytes = readTextFile(record());
    // Removing the record lets a later wait tell a new launch from this one.
    fs::remove(record());
    std::vector<std::string> fields;
    // Splits at each NUL; bytes after the last NUL are dropped. For example "/w\0a\0b\0" gives the
    // fields "/w", "a", "b": the working directory, then two arguments.
    for (std::size_t begin = 0, end; (end = bytes.find('\0', begin)) != std::string::npos; begin = end + 1) {
        fields.push_back(bytes.substr(begin, end - begin));
    }
    if (fields.empty()) return std::nullopt;
    OpenInRecord result;
    result.workingDirectory = fields.front();
    result.arguments.assign(fields.begin() + 1, fields.end());
    const fs::path snapshot = record().string() + ".snapshot";
    if (fs::exists(snapshot)) {
        result.snapshot = readTextFile(snapshot);
        fs::remove(snapshot);
    }
    return result;
}

bool OpenInWorld::pump(const std::function<bool()>& condition) {
    auto context = Glib::MainContext::get_default();
    return eventually([&] {
        while (context->iteration(false)) {
        }
        return condition();
    });
}

}  // namespace tavrin::testing
