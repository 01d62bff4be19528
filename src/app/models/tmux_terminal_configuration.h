#pragma once

#include <string>
#include <vector>

#include "core/uuid.h"

namespace tavrin {

// The command line with which the embedded terminal attaches to a command's
// session: executablePath run with arguments in workingDirectory. Kept in
// memory only.
struct TmuxTerminalConfiguration {
    Uuid commandID;
    std::string sessionName;
    std::string executablePath;
    // "-L", "tavrin", "-f", "/dev/null", "attach-session", "-t", sessionName
    std::vector<std::string> arguments;
    std::string workingDirectory;

    friend bool operator==(const TmuxTerminalConfiguration&, const TmuxTerminalConfiguration&) = default;
};

}  // namespace tavrin
