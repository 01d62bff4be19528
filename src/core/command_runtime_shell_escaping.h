#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// Text handed to a shell is always one single-quoted word.
class CommandRuntimeShellEscaping {
public:
    // 'text', with each ' written as '\''. Nothing else is escaped: inside
    // single quotes the shell takes every other character literally.
    static std::string quote(std::string_view text);
};

}  // namespace tavrin
