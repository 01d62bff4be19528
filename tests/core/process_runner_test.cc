/*
 * Tests a process runner that starts a program directly with an argument list and returns its exit
 * status with its standard output and error as separately decoded text. It also counts the
 * children it starts. runWithOptions adds a time limit that ends the child and throws with
 * whatever the child had written. sanitizedEnvironment rewrites TERM and the locale variables
 * taken from the caller's environment at the time of each call. The shell-quoting helper is
 * checked by running its output through three real shells with this runner.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>

#include "core/command_runtime_process_runner.h"
#include "core/command_runtime_process_time_limit_error.h"
#include "core/command_runtime_shell_escaping.h"
#include "core/process_launch_error.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using Runner = CommandRuntimeProcessRunner;
using testing::ScopedEnvironment;

// Running one script through /bin/sh -c lets tests use redirection and pipes.
CommandRuntimeProcessResult sh(const std::string& script) { return Runner::run("/bin/sh", {"-c", script}); }

TEST(CommandRuntimeProcessRunner, ReturnsStatusAndBothStreamsUntouched) {
    auto onlyError = sh("printf 'went wrong\\n' >&2; exit 3");
    EXPECT_EQ(onlyError.status, 3);
    EXPECT_EQ(onlyError.output, "");
    EXPECT_EQ(onlyError.error, "went wrong\n");

    auto both = sh("printf '  out  '; printf ' err ' >&2");
    // Blanks at both ends of both streams are kept, so no trimming happens.
    EXPECT_EQ(both, (CommandRuntimeProcessResult{0, "  out  ", " err "}));

    EXPECT_EQ(sh("true"), (CommandRuntimeProcessResult{0, "", ""}));
    // A child killed by a signal reports the signal's number as its status, so the status alone
    // cannot tell exit 15 from SIGTERM.
    EXPECT_EQ(sh("kill -TERM $$").status, SIGTERM);  // a signal's number
}

TEST(CommandRuntimeProcessRunner, PassesEachWordAsOneArgumentWithoutAShell) {
    // printf runs without a shell, so blanks, quotes, $HOME, the star and a leading -n reach it
    // unchanged, and the empty word still counts as an argument.
    auto result = Runner::run("/usr/bin/printf", {"%s|", "a b", "", "it's", "$HOME", "-n", "*"});
    EXPECT_EQ(result.output, "a b||it's|$HOME|-n|*|");
}

TEST(CommandRuntimeProcessRunner, DrainsSeveralMegabytesOnBothPipesWithoutStalling) {
    // Several megabytes go to output, with error text written in the middle, far more than a pipe
    // buffers, so both pipes have to be read while the child runs.
    auto result = sh("head -c 5000000 /dev/zero | tr '\\0' a; head -c 3000000 /dev/zero | tr '\\0' b >&2; "
                     "head -c 2000000 /dev/zero | tr '\\0' c");
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.output.size(), 7000000u);
    // The first byte other than 'a' sits at 5,000,000, which shows the two output runs stayed
    // whole and in order.
    EXPECT_EQ(result.output.find_first_not_of('a'), 5000000u);
    EXPECT_EQ(result.error, std::string(3000000, 'b'));
}

TEST(CommandRuntimeProcessRunner, DecodesInvalidUtf8WithReplacementCharacters) {
    // The octal escapes produce ill-formed bytes on both streams. The truncated run at the end of
    // output becomes one replacement, and the surrogate on error becomes three.
    auto result = sh("printf '\\377ok\\300 \\342\\202'; printf 'caf\\303\\251 \\355\\240\\200' >&2");
    EXPECT_EQ(result.output, "\xEF\xBF\xBDok\xEF\xBF\xBD \xEF\xBF\xBD");
    EXPECT_EQ(result.error, "caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(CommandRuntimeProcessRunner, AProgramThatCannotStartGivesTheLaunchError) {
    testing::TempDir dir;
    testing::writeTextFile(dir / "not executable", "#!/bin/sh\n");
    ::chmod((dir / "not executable").c_str(), 0600);
    struct Case {
        std::filesystem::path program;
        int error;
    };
    for (const auto& [program, error] : {Case{dir / "missing", ENOENT}, Case{dir / "not executable", EACCES}, Case{dir.path(), EACCES}}) {
        auto before = Runner::launchedChildCount();
        try {
            Runner::run(program, {});
            ADD_FAILURE() << program << " started";
        } catch (const ProcessLaunchError& launch) {
            // The launch error carries the errno from the failed start and the path exactly as
            // given.
            EXPECT_EQ(launch.code().value(), error) << program;
            EXPECT_EQ(launch.executable(), program);
        }
        EXPECT_EQ(Runner::launchedChildCount(), before) << "a child that never started is not counted";
    }
}

TEST(CommandRuntimeProcessRunner, CountsTheChildrenItStarts) {
    auto before = Runner::launchedChildCount();
    sh("true");
    sh("exit 1");
    // Both children count, whatever their exit status.
    EXPECT_EQ(Runner::launchedChildCount(), before + 2);
}

TEST(CommandRuntimeProcessRunner, ATimeLimitEndsTheChildAndKeepsWhatItWrote) {
    using namespace std::chrono_literals;
    Runner::Options options;
    // The 300 ms limit is far shorter than the 30-second sleep, and exec makes sleep replace the
    // shell, so ending the child ends the sleep as well.
    options.timeLimit = 300ms;
    auto before = Runner::launchedChildCount();
    try {
        Runner::runWithOptions("/bin/sh", {"-c", "printf partial; printf warning >&2; exec sleep 30"}, options);
        ADD_FAILURE() << "the run should have hit its limit";
    } catch (const CommandRuntimeProcessTimeLimitError& error) {
        // The message names the program and states the limit in milliseconds.
        EXPECT_STREQ(error.what(), "/bin/sh did not finish within 300 ms");
        EXPECT_EQ(error.executable(), "/bin/sh");
        EXPECT_EQ(error.limit(), 300ms);
        // Text written before the limit was reached is kept in the error's partial result.
        EXPECT_EQ(error.partialResult().output, "partial");
        EXPECT_EQ(error.partialResult().error, "warning");
    }
    // A child that ran out of time still counts as launched.
    EXPECT_EQ(Runner::launchedChildCount(), before + 1);
}

TEST(CommandRuntimeProcessRunner, SanitizesTheEnvironmentByTheTermAndLocaleRules) {
    using Env = Runner::Environment;
    struct Case {
        const char* name;
        Env given;
        Env expected;
    };
    const std::string utf8 = "C.UTF-8";
    // TERM becomes xterm-256color when it is missing, empty or exactly "dumb", compared
    // case-sensitively. LANG and LC_CTYPE are forced to C.UTF-8 when no locale is set, when LANG
    // is empty, or when LC_ALL is present but empty. A non-empty LC_ALL, a lone LANG or a lone
    // LC_CTYPE is kept.
    const Case cases[] = {
        {"TERM absent", {{"LANG", "en_US.UTF-8"}}, {{"LANG", "en_US.UTF-8"}, {"TERM", "xterm-256color"}}},
        {"TERM empty", {{"TERM", ""}, {"LANG", "x"}}, {{"TERM", "xterm-256color"}, {"LANG", "x"}}},
        {"TERM dumb", {{"TERM", "dumb"}, {"LANG", "x"}}, {{"TERM", "xterm-256color"}, {"LANG", "x"}}},
        {"TERM vt100 kept", {{"TERM", "vt100"}, {"LANG", "x"}}, {{"TERM", "vt100"}, {"LANG", "x"}}},
        {"TERM Dumb kept", {{"TERM", "Dumb"}, {"LANG", "x"}}, {{"TERM", "Dumb"}, {"LANG", "x"}}},
        {"no locale at all", {{"TERM", "screen"}}, {{"TERM", "screen"}, {"LANG", utf8}, {"LC_CTYPE", utf8}}},
        {"LANG alone", {{"TERM", "screen"}, {"LANG", "en_US.UTF-8"}}, {{"TERM", "screen"}, {"LANG", "en_US.UTF-8"}}},
        {"LC_ALL empty with LANG set",
         {{"TERM", "screen"}, {"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}},
         {{"TERM", "screen"}, {"LC_ALL", ""}, {"LANG", utf8}, {"LC_CTYPE", utf8}}},
        {"LC_CTYPE alone", {{"TERM", "screen"}, {"LC_CTYPE", "UTF-8"}}, {{"TERM", "screen"}, {"LC_CTYPE", "UTF-8"}}},
        {"LANG empty", {{"TERM", "screen"}, {"LANG", ""}}, {{"TERM", "screen"}, {"LANG", utf8}, {"LC_CTYPE", utf8}}},
        {"LC_ALL set wins over empty LANG",
         {{"TERM", "screen"}, {"LC_ALL", "de_DE.UTF-8"}, {"LANG", ""}},
         {{"TERM", "screen"}, {"LC_ALL", "de_DE.UTF-8"}, {"LANG", ""}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Runner::sanitizedEnvironment(c.given), c.expected) << c.name;
}

TEST(CommandRuntimeProcessRunner, ChildrenGetTheSanitizedEnvironmentOfTheMomentOfTheCall) {
    ScopedEnvironment environment;
    // The parent's environment is changed just before the call, so the child sees the values of
    // that moment, sanitized, and unrelated variables pass through.
    environment.set("TERM", "dumb");
    environment.set("LC_ALL", "");
    environment.set("LC_CTYPE", std::nullopt);
    environment.set("LANG", "en_US.UTF-8");
    environment.set("TAVRIN_RUNNER_PROBE", "kept as is");
    auto result = Runner::run("/usr/bin/env", {});
    // LANG is forced to C.UTF-8 because LC_ALL is set but empty, matching the case in the table
    // above.
    for (const char* line : {"TERM=xterm-256color\n", "LANG=C.UTF-8\n", "LC_CTYPE=C.UTF-8\n", "LC_ALL=\n",
                             "TAVRIN_RUNNER_PROBE=kept as is\n"}) {
        EXPECT_NE(result.output.find(line), std::string::npos) << line;
    }
}

TEST(CommandRuntimeShellEscaping, QuotesAsOneSingleQuotedWord) {
    using Q = CommandRuntimeShellEscaping;
    // Each text is wrapped in single quotes. An inner quote becomes quote, backslash-quote, quote,
    // which closes the word, adds a literal quote and reopens it.
    EXPECT_EQ(Q::quote(""), "''");
    EXPECT_EQ(Q::quote("a b"), "'a b'");
    EXPECT_EQ(Q::quote("it's"), "'it'\\''s'");
    EXPECT_EQ(Q::quote("$HOME"), "'$HOME'");
    EXPECT_EQ(Q::quote("one\ntwo"), "'one\ntwo'");
    // Two quotes in a row give two such sequences between empty quoted parts.
    EXPECT_EQ(Q::quote("''"), "''\\'''\\'''");
}

TEST(CommandRuntimeShellEscaping, EveryTextSurvivesARealShell) {
    // The texts cover expansions, backslashes, line breaks, a leading dash, a lone quote,
    // non-ASCII text, globs and shell operators.
    for (std::string text : {"", "a b", "it's", "$HOME `id` $(id)", "back\\slash \"dq\"", "line one\nline two",
                             "-n", "'", "h\xC3\xA9llo \xE2\x9C\x93", "*?[a]~ ; & | > <"}) {
        for (const char* shell : {"/bin/sh", "/bin/zsh", "/bin/bash"}) {
            // printf with '%s' prints its argument as is, so output equal to the text means the
            // shell saw one unchanged word.
            auto result = Runner::run(shell, {"-c", "printf '%s' " + CommandRuntimeShellEscaping::quote(text)});
            EXPECT_EQ(result.output, text) << shell;
        }
    }
}

}  // namespace
}  // namespace tavrin
