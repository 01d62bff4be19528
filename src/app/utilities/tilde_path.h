#pragma once

#include <string>

namespace tavrin {

// `path` with the home folder written as "~", as people read paths: only a
// whole leading component run matches ("/home/u" and "/home/u/x" but not
// "/home/user2"); a home of "/" or "" abbreviates nothing.
std::string abbreviatingWithTilde(const std::string& path, const std::string& home);

// The same against this user's home folder.
std::string abbreviatingWithTilde(const std::string& path);

}  // namespace tavrin
