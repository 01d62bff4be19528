#pragma once

#include <filesystem>

namespace tavrin {

// The user's login shell: the first executable of the password entry's shell,
// $SHELL (when set, even empty), /bin/zsh and /bin/bash; else /bin/zsh.
std::filesystem::path locateUserShell();

// The shell a session's runner starts. Typed lines are POSIX shell syntax, so a
// login shell outside the POSIX family (fish, tcsh, nushell, ...) would never
// run them: such a shell is replaced by /bin/zsh. sh, bash, zsh, ksh and dash
// are kept, at whatever path.
std::filesystem::path interactiveSessionShell(const std::filesystem::path& loginShell);

}  // namespace tavrin
