#pragma once

#include <functional>
#include <string>

#include <giomm/icon.h>

namespace tavrin {

// An application a folder can be opened in: its display name and the
// desktop-file id by which it is found and launched ("file-manager" stands for
// whatever handles folders). Listed and identified by that id.
struct OpenInApplication {
    std::string name;
    std::string bundleIdentifier;

    const std::string& id() const { return bundleIdentifier; }

    // The installed application's icon, looked up afresh on every call; a
    // plain folder icon when it cannot be found.
    Glib::RefPtr<Gio::Icon> icon() const;

    friend bool operator==(const OpenInApplication&, const OpenInApplication&) = default;
};

}  // namespace tavrin

template <>
struct std::hash<tavrin::OpenInApplication> {
    std::size_t operator()(const tavrin::OpenInApplication& application) const noexcept {
        std::size_t h = std::hash<std::string>()(application.name);
        return h * 31 + std::hash<std::string>()(application.bundleIdentifier);
    }
};
