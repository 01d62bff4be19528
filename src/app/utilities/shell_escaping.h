#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// Quoting for the lines and scripts the application hands to a shell: the same
// rule as the core's, so both programs quote alike.
class ShellEscaping {
public:
    // 'text', with each ' written as '\''; nothing else is escaped.
    static std::string quote(std::string_view text);
};

}  // namespace tavrin
