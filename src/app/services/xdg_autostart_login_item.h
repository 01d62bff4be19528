#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/services/login_item_service.h"

namespace tavrin {

// The login item as an XDG autostart entry "<application id>.desktop" in the
// user's autostart folder ($XDG_CONFIG_HOME/autostart). Enabled while the
// entry that applies (the user's, else the first system-wide one from
// $XDG_CONFIG_DIRS) is there and neither hidden nor switched off; not found
// while the program cannot name its own executable. Register writes the
// user's entry atomically; unregister removes it, or hides a system-wide one
// with a user entry. Calls are serialized.
class XdgAutostartLoginItem : public LoginItemService {
public:
    struct Folders {
        std::filesystem::path user;                 // written
        std::vector<std::filesystem::path> system;  // only read
    };

    // The folders the environment names now.
    static Folders environmentFolders();
    // The running program (/proc/self/exe); absent when it cannot be read or
    // has been deleted.
    static std::optional<std::filesystem::path> runningExecutable();

    XdgAutostartLoginItem(std::string applicationID, std::optional<std::filesystem::path> executable,
                          Folders folders = environmentFolders());

    std::filesystem::path userEntry() const;

    LoginItemStatus status() const override;
    void registerItem() override;
    void unregisterItem() override;

private:
    std::optional<std::filesystem::path> systemEntry() const;
    void writeUserEntry(bool hidden);

    std::string applicationID_;
    std::optional<std::filesystem::path> executable_;
    Folders folders_;
    mutable std::mutex mutex_;
};

}  // namespace tavrin
