/*
 * Turns typed path text into an absolute path by name alone, and splits off a path's last
 * component. expandingTilde finds the home of "~" or of a named user through the password
 * database. standardizedAbsolutePath builds on it: relative text is prefixed with the current
 * folder, then empty, "." and ".." components are folded without reading the disk.
 */
#include "core/standardized_path.h"

#include <filesystem>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "core/application_paths.h"

namespace tavrin {
namespace {

std::optional<std::string> homeOfUser(const std::string& user) {
    // sysconf returns -1 when there is no fixed limit, and 16384 bytes are used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // An unknown user, a failed lookup or an entry without a home all give absent, and the caller
    // keeps the path as written.
    if (::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) {
        return std::nullopt;
    }
    return std::string(found->pw_dir);
}

std::string currentDirectory() {
    std::error_code error;
    auto current = std::filesystem::current_path(error);
    // When the current folder cannot be read, relative paths resolve from the root.
    return error ? std::string("/") : current.string();
}

}  // namespace

std::string expandingTilde(std::string_view path) {
    if (path.empty() || path.front() != '~') return std::string(path);
    std::size_t slash = path.find('/');
    // The user name lies between "~" and the first slash. "~bob/src" gives user "bob" and rest
    // "/src"; a bare "~" gives an empty user and an empty rest.
    std::string user(path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1));
    std::string rest(slash == std::string_view::npos ? std::string_view() : path.substr(slash));
    if (user.empty()) return homeDirectory().string() + rest;
    if (auto home = homeOfUser(user)) return *home + rest;
    return std::string(path);
}

std::string standardizedAbsolutePath(std::string_view path) {
    std::string absolute = expandingTilde(path);
    // Tilde text for an unknown user is treated as relative, so "~nobody/x" becomes "<current
    // folder>/~nobody/x".
    if (absolute.empty() || absolute.front() != '/') absolute = currentDirectory() + "/" + absolute;
    std::vector<std::string_view> components;
    std::string_view rest = absolute;
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view component = rest.substr(0, slash);
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            // ".." at the root is dropped, so "/../a" gives "/a".
            if (!components.empty()) components.pop_back();
            continue;
        }
        components.push_back(component);
    }
    if (components.empty()) return "/";
    std::string result;
    for (auto component : components) {
        result.push_back('/');
        result.append(component);
    }
    return result;
}

std::string_view lastPathComponent(std::string_view path) {
    std::size_t end = path.size();
    while (end > 0 && path[end - 1] == '/') --end;
    // When the path is nothing but slashes, one slash is returned: "///" gives "/".
    if (end == 0) return path.empty() ? path : path.substr(0, 1);
    // For "/a/web/", end stops just after "web" and rfind finds the slash at index 2, giving
    // "web".
    std::size_t slash = path.rfind('/', end - 1);
    std::size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
    return path.substr(begin, end - begin);
}

}  // namespace tavrin
