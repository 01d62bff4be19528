/*
 * Shortens a path so it starts with "~"; the one-argument form passes GLib's home folder to the
 * two-argument form.
 */
#include "app/utilities/tilde_path.h"

#include <glibmm/miscutils.h>

namespace tavrin {

std::string abbreviatingWithTilde(const std::string& path, const std::string& home) {
    std::string root = home;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (root.empty() || root == "/") return path;
    if (path.compare(0, root.size(), root) != 0) return path;
    if (path.size() == root.size()) return "~";
    if (path[root.size()] != '/') return path;
    return "~" + path.substr(root.size());
}

std::string abbreviatingWithTilde(const std::string& path) {
    return abbreviatingWithTilde(path, Glib::get_home_dir());
}

}  // namespace tavrin
