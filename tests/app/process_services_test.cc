// The process runner, shell quoting and path normalizing of the application.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include "app/services/process_runner.h"
#include "app/utilities/path_normalizer.h"
#include "app/utilities/shell_escaping.h"
#include "core/process_launch_error.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using testing::ScopedEnvironment;
using testing::TempDir;

// Runs the script through /bin/sh -c with default options.
ProcessOutput sh(const std::string& script) { return ProcessRunner::run("/bin/sh", {"-c", script}); }

TEST(ProcessRunner, ReturnsTheStatusAndBothStreamsInFull) {
    // The spaces around " err " survive, so neither stream is trimmed.
    EXPECT_EQ(sh("printf 'out\\n'; printf ' err ' >&2; exit 3"), (ProcessOutput{3, "out\n", " err "}));
    EXPECT_EQ(sh("true"), (ProcessOutput{0, "", ""}));
    // Both streams are filled well past a pipe buffer in one run, and each must come back whole
    // and unmixed.
    auto large = sh("head -c 3000000 /dev/zero | tr '\\0' a; head -c 2000000 /dev/zero | tr '\\0' b >&2");
    EXPECT_EQ(large.standardOutput, std::string(3000000, 'a'));
    EXPECT_EQ(large.standardError, std::string(2000000, 'b'));
    // A lone 0xFF byte, which is not valid UTF-8, comes back as the three bytes shown instead of
    // as itself.
    EXPECT_EQ(sh("printf 'ok\\377'").standardOutput, "ok\xEF\xBF\xBD");
    // Arguments reach printf with no shell between them, so the space, $HOME and the quote stay
    // literal.
    EXPECT_EQ(ProcessRunner::run("/usr/bin/printf", {"%s|", "a b", "$HOME", "it's"}).standardOutput, "a b|$HOME|it's|");
}

// Sets the runner's own environment and checks what a child sees.
TEST(ProcessRunner, ChildrenGetTheSanitizedEnvironment) {
    ScopedEnvironment environment;
    environment.set("TERM", "dumb");
    environment.set("LC_ALL", "");
    environment.set("LANG", "en_US.UTF-8");
    // ${LC_ALL-unset} prints "unset" only when the variable is absent. The empty fourth field
    // shows that an empty LC_ALL is passed on, while LANG is replaced and LC_CTYPE added.
    EXPECT_EQ(sh("printf '%s|%s|%s|%s' \"$TERM\" \"$LANG\" \"$LC_CTYPE\" \"${LC_ALL-unset}\"").standardOutput,
              "xterm-256color|C.UTF-8|C.UTF-8|");
}

TEST(ProcessRunner, SanitizedEnvironmentTable) {
    using Environment = ProcessRunner::Environment;
    struct Case {
        Environment given;
        Environment expected;
    };
    const Environment utf8{{"LANG", "C.UTF-8"}, {"LC_CTYPE", "C.UTF-8"}};
    // TERM "dumb" or empty becomes xterm-256color, and "screen" or "vt100" stays. A LANG or
    // LC_CTYPE already given is kept, and with neither, both are set to C.UTF-8. When LC_ALL is
    // present but empty, LANG is replaced and LC_CTYPE added, as in the last case.
    std::vector<Case> cases{
        {{{"TERM", "dumb"}, {"LANG", "en_US.UTF-8"}}, {{"TERM", "xterm-256color"}, {"LANG", "en_US.UTF-8"}}},
        {{{"TERM", "screen"}, {"LANG", "en_US.UTF-8"}}, {{"TERM", "screen"}, {"LANG", "en_US.UTF-8"}}},
        {{{"TERM", ""}, {"LC_CTYPE", "UTF-8"}}, {{"TERM", "xterm-256color"}, {"LC_CTYPE", "UTF-8"}}},
        {{{"TERM", "vt100"}}, {{"TERM", "vt100"}, {"LANG", "C.UTF-8"}, {"LC_CTYPE", "C.UTF-8"}}},
        {{{"TERM", "vt100"}, {"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}},
         {{"TERM", "vt100"}, {"LC_ALL", ""}, {"LANG", "C.UTF-8"}, {"LC_CTYPE", "C.UTF-8"}}},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(ProcessRunner::sanitizedEnvironment(given), expected);
}

TEST(ProcessRunner, AProgramThatCannotStartGivesTheLaunchErrorAndIsNotCounted) {
    TempDir dir;
    auto before = ProcessRunner::launchedChildCount();
    // A program that is not there throws ProcessLaunchError and adds nothing to the count.
    EXPECT_THROW(ProcessRunner::run(dir / "missing", {}), ProcessLaunchError);
    EXPECT_EQ(ProcessRunner::launchedChildCount(), before);
    // Two good runs after the failure add exactly two, so the counter still works.
    sh("true");
    sh("true");
    EXPECT_EQ(ProcessRunner::launchedChildCount(), before + 2);
}

TEST(ShellEscaping, QuotesAsOneWord) {
    // The single quote is closed, escaped with a backslash and reopened: 'it' + \' + 's'.
    EXPECT_EQ(ShellEscaping::quote("it's"), "'it'\\''s'");
    // An empty string still yields one shell word.
    EXPECT_EQ(ShellEscaping::quote(""), "''");
    // Inside single quotes, $, double quotes, newline and a trailing backslash need no escaping.
    EXPECT_EQ(ShellEscaping::quote("$HOME \"a\"\nb\\"), "'$HOME \"a\"\nb\\'");
    // The shell reads it back as the very text.
    std::string text = "a 'b' $c `d` \\e\n\"f\"";
    // Round trip: the shell must turn the quoted word back into the exact text.
    EXPECT_EQ(ProcessRunner::run("/bin/sh", {"-c", "printf %s " + ShellEscaping::quote(text)}).standardOutput, text);
}

TEST(PathNormalizer, CleansTypedPathsIntoAbsoluteOnes) {
    TempDir dir;
    ScopedEnvironment environment;
    // HOME points into the temporary folder so that "~" expands to a known path.
    environment.set("HOME", (dir / "home").string());
    std::string cwd = std::filesystem::current_path().string();
    // The passwd record supplies the current user's name and home for the ~name case, which
    // ignores HOME.
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    std::string userHome = user->pw_dir;
    std::string home = (dir / "home").string();

    struct Case {
        std::string typed;
        std::string expected;
    };
    // Whitespace is trimmed, and repeated or trailing slashes and dot segments are collapsed. A
    // relative path is resolved against the working directory, and "/.." stays at "/". "~" and
    // "~/" give HOME, and "~name" gives that user's passwd home. An unknown "~name" is treated as
    // a relative name, a "~" later in the path is left alone, and empty text gives the working
    // directory.
    std::vector<Case> cases{
        {"/srv/app", "/srv/app"},
        {"  /srv/app \t\n", "/srv/app"},
        {"\xE2\x80\x83/srv/app\xE2\x80\xA8", "/srv/app"},  // Unicode space and line separator
        {"/srv/app/", "/srv/app"},
        {"/srv//app///", "/srv/app"},
        {"/srv/a/./b/../c", "/srv/a/c"},
        {"a/./b/../c", cwd + "/a/c"},
        {"../x", std::filesystem::path(cwd).parent_path().string() + "/x"},
        {"/", "/"},
        {"//", "/"},
        {"/..", "/"},
        {"~", home},
        {"~/", home},
        {" ~/projects/app/ ", home + "/projects/app"},
        {"~" + std::string(user->pw_name) + "/x", (std::filesystem::path(userHome) / "x").lexically_normal().string()},
        {"~no-such-user-here/x", cwd + "/~no-such-user-here/x"},
        {"/srv/~/x", "/srv/~/x"},
        {"", cwd},
    };
    // The typed text is quoted in the failure message so that its whitespace is visible.
    for (const auto& [typed, expected] : cases) EXPECT_EQ(PathNormalizer::normalize(typed), expected) << "'" << typed << "'";
}

}  // namespace
}  // namespace tavrin
