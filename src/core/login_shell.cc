/*
 * Picks the user's shell by trying candidates in order, and from that derives the shell a session
 * runs by checking only the file name of the path.
 */
#include "core/login_shell.h"

#include <array>
#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "core/executable_file.h"

namespace tavrin {

std::filesystem::path locateUserShell() {
    std::vector<std::filesystem::path> candidates;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_shell && *entry->pw_shell) {
        candidates.emplace_back(entry->pw_shell);
    }
    if (const char* shell = std::getenv("SHELL")) candidates.emplace_back(shell);
    candidates.emplace_back("/bin/zsh");
    candidates.emplace_back("/bin/bash");
    for (const auto& candidate : candidates) {
        if (isExecutableFile(candidate)) return candidate;
    }
    return "/bin/zsh";
}

std::filesystem::path interactiveSessionShell(const std::filesystem::path& loginShell) {
    static constexpr std::array<std::string_view, 5> kPosixShells{"sh", "bash", "zsh", "ksh", "dash"};
    std::string name = loginShell.filename().string();
    for (auto posix : kPosixShells) {
        // The match is on the exact file name, so "/usr/local/bin/bash" is kept, while "bash5"
        // becomes /bin/zsh.
        if (name == posix) return loginShell;
    }
    return "/bin/zsh";
}

}  // namespace tavrin
