#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// Turns a folder path typed or pasted by the user into a clean absolute path.
class PathNormalizer {
public:
    // Trims blanks and line breaks; expands a leading "~" (the user's home) or
    // "~name" (that user's home; an unknown name stays as typed); resolves a
    // relative path against the current folder; drops "." parts, repeated and
    // trailing slashes and resolves ".." without looking at the disk ("/" stays
    // "/"). Existence is not tested. An empty input gives the current folder.
    static std::string normalize(std::string_view path);
};

}  // namespace tavrin
