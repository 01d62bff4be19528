#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// "~" or "~/..." is the current user's home, "~name..." that user's; anything
// else, an unknown user included, stays as written.
std::string expandingTilde(std::string_view path);

// An absolute path for a folder text typed by a person: the tilde expanded, a
// relative path taken from the current folder, "." parts, doubled and trailing
// separators dropped and ".." resolved by name (links are not followed, the
// disk is not read). "/" stays "/".
std::string standardizedAbsolutePath(std::string_view path);

// The last component of a file path, trailing slashes ignored ("/a/web/" gives
// "web"; the root stays "/", the empty path stays empty).
std::string_view lastPathComponent(std::string_view path);

}  // namespace tavrin
