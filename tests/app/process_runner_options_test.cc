// The runner's options: standard input from /dev/null, extra environment and a
// time limit that ends the child's whole process group.
#include <gtest/gtest.h>

#include <csignal>

#include "app/services/process_runner.h"
#include "app/services/process_time_limit_error.h"
#include "support/process_probe.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// Runs the script through /bin/sh -c, so each case is just a shell command line passed to
// ProcessRunner::run with the given options.
ProcessOutput sh(const std::string& script, const ProcessRunner::Options& options) {
    return ProcessRunner::run("/bin/sh", {"-c", script}, options);
}

TEST(ProcessRunnerOptions, NullInputAndExtraEnvironmentOverTheSanitizedOne) {
    ProcessRunner::Options options;
    options.standardInputFromNull = true;
    options.extraEnvironment = {{"GIT_TERMINAL_PROMPT", "0"}, {"TERM", "vt100"}};
    // cat reads standard input, so with a normal pipe it could block; from /dev/null it ends at
    // once. The third field prints the locale variables but is left unchecked.
    auto output = sh("printf '%s|%s|%s|' \"$GIT_TERMINAL_PROMPT\" \"$TERM\" \"$LC_CTYPE$LANG$LC_ALL\"; cat; echo end", options);
    EXPECT_EQ(output.terminationStatus, 0);
    // find rather than equality, because the unchecked locale field follows "0|vt100|" in the
    // output.
    EXPECT_NE(output.standardOutput.find("0|vt100|"), std::string::npos) << output.standardOutput;
    EXPECT_TRUE(output.standardOutput.ends_with("|end\n")) << "cat read end of file at once: " << output.standardOutput;
}

// A 20 s limit must not change the status or either stream of a child that finishes in time.
TEST(ProcessRunnerOptions, AChildWithinItsLimitEndsAsUsual) {
    ProcessRunner::Options options;
    options.timeLimit = 20s;
    auto before = ProcessRunner::launchedChildCount();
    // ProcessOutput lists the status, standard output and standard error, in that order.
    EXPECT_EQ(sh("printf out; printf err >&2; exit 3", options), (ProcessOutput{3, "out", "err"}));
    // Three million bytes, far past a typical pipe buffer, must all arrive while the limit is
    // being watched.
    auto large = sh("head -c 3000000 /dev/zero | tr '\\0' a", options);
    EXPECT_EQ(large.standardOutput.size(), 3000000u);
    // Each finished run counts exactly one launched child.
    EXPECT_EQ(ProcessRunner::launchedChildCount(), before + 2);
}

// The script's extra arguments become $0 (inner) and $1 (holder). The inner file gets the pid of a
// background sleep in the child's own group. The holder file gets the pid of a process that setsid
// moved into a session of its own. The run must still throw while that holder keeps the pipes
// open, so ending the run cannot wait for the pipes to close.
TEST(ProcessRunnerOptions, TheLimitEndsTheWholeGroupEvenWhenItIgnoresTermAndAnOutsiderHoldsThePipes) {
    TempDir dir;
    auto inner = dir / "inner", holder = dir / "holder";
    // The shell and its sleeping child ignore SIGTERM, so only the SIGKILL that
    // follows ends them; a process in a session of its own keeps both pipes open.
    std::string script = "setsid sh -c 'echo $$ > \"$0\"; exec sleep 30' \"$1\" & "
                         "trap '' TERM; sleep 30 & echo $! > \"$0\"; echo started; wait";
    ProcessRunner::Options options;
    options.timeLimit = 500ms;
    // The grace must pass before the SIGKILL the script's comment relies on, since SIGTERM alone
    // ends nothing here.
    options.terminationGrace = 300ms;
    try {
        ProcessRunner::run("/bin/sh", {"-c", script, inner.string(), holder.string()}, options);
        // Reached only if run returned instead of throwing.
        ADD_FAILURE() << "the run should have hit its limit";
    } catch (const ProcessTimeLimitError& error) {
        EXPECT_EQ(error.limit(), 500ms);
        // The error keeps what was printed before the limit; "started" was echoed before wait
        // blocked.
        EXPECT_EQ(error.partialOutput().standardOutput, "started\n");
    }
    // The pid files are written by processes the runner does not wait for, so they are polled for
    // up to 5 s.
    pid_t innerPid = testing::waitForPidFile(inner, 5s);
    pid_t holderPid = testing::waitForPidFile(holder, 5s);
    ASSERT_GT(innerPid, 0);
    ASSERT_GT(holderPid, 0);
    EXPECT_TRUE(testing::waitUntilProcessEnds(innerPid, 5s)) << "the group's sleeping child was left running";
    // The holder is outside the signalled group and must survive; it is killed by hand below.
    EXPECT_TRUE(testing::processIsAlive(holderPid)) << "only the child's own group is signalled";
    ::kill(holderPid, SIGKILL);
    EXPECT_TRUE(testing::waitUntilProcessEnds(holderPid, 5s));
}

}  // namespace
}  // namespace tavrin
