/*
 * Checks the small pieces the tmux layer is built from: splitting tmux listings into lines and tab
 * fields, strict decimal and pane parsing, reading a process's terminal foreground group from a
 * stat line or from ps, the runner script's text and file mode, which login shell a session gets,
 * where tmux is looked up, and the exact words sent to tmux. Most cases feed fixed strings to pure
 * functions. The foreground-group, runner-file and location tests touch the live process table or
 * a temporary folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/decimal_integer.h"
#include "core/foreground_process_group.h"
#include "core/login_shell.h"
#include "core/pane_process.h"
#include "core/runner_script.h"
#include "core/tmux_calls.h"
#include "core/tmux_location.h"
#include "core/tmux_output.h"
#include "core/tmux_server.h"
#include "core/uuid.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using testing::TempDir;
using testing::writeTextFile;

TEST(TmuxListing, CutsLinesAtEveryBreakAndDropsEmptyOnes) {
    // Every kind of break is present: LF, CR LF counted as one break, a lone CR, vertical tab,
    // form feed, and the UTF-8 bytes of NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR. The closing
    // run of breaks yields no empty entries.
    EXPECT_EQ(listingLines("a\nb\r\nc\rd\ve\ff\xC2\x85g\xE2\x80\xA8h\xE2\x80\xA9i\n\n\r\n"),
              (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
    // Only empty lines are dropped: the one between the two LFs goes, while a line of two spaces
    // stays.
    EXPECT_EQ(listingLines(" a \t\n\n  "), (std::vector<std::string>{" a \t", "  "})) << "lines are not trimmed";
    EXPECT_TRUE(listingLines("").empty());
}

TEST(TmuxListing, SplitsTabFieldsKeepingEmptyOnesAndTheRestInTheLast) {
    // With a limit of three, the second field is empty and the third takes everything after the
    // second tab, that tab included.
    EXPECT_EQ(tabFields("1\t\t0\tx", 3), (std::vector<std::string_view>{"1", "", "0\tx"}));
    // Fewer fields than the limit gives only those present, with no padding.
    EXPECT_EQ(tabFields("1", 3), (std::vector<std::string_view>{"1"}));
    EXPECT_EQ(tabFields("\t", 2), (std::vector<std::string_view>{"", ""}));
}

TEST(PaneProcess, ParsesThePlainPaneList) {
    // The tty field is the rest of the line, so a third tab-separated part stays inside it. A
    // leading plus sign is accepted.
    EXPECT_EQ(PaneProcess::parsePane("123\t/dev/pts/4"), (PaneProcess{123, "/dev/pts/4"}));
    EXPECT_EQ(PaneProcess::parsePane("+7\ttty\textra"), (PaneProcess{7, "tty\textra"}));
    // Each of these is rejected: no tab, an empty tty, an empty or non-numeric pid, one past
    // INT32_MAX, and a pid with an inner space.
    for (const char* line : {"123", "123\t", "\t/dev/pts/1", "abc\t/dev/pts/1", "2147483648\t/dev/pts/1", "1 2\t/dev/pts/1"}) {
        EXPECT_EQ(PaneProcess::parsePane(line), std::nullopt) << line;
    }
    EXPECT_EQ(PaneProcess::parsePane("-2147483648\tt"), (PaneProcess{INT32_MIN, "t"}));
}

TEST(PaneProcess, ParsesOnlyLivePanesOfTheListWithState) {
    // Three fields are required and the last must be exactly "0". Unlike parsePane, an empty tty
    // is accepted here.
    EXPECT_EQ(PaneProcess::parseLivePane("55\t/dev/pts/2\t0"), (PaneProcess{55, "/dev/pts/2"}));
    EXPECT_EQ(PaneProcess::parseLivePane("55\t\t0"), (PaneProcess{55, ""}));
    // A trailing tab leaves "0\t" in the last field, which is not "0", so that line is rejected
    // too.
    for (const char* line : {"55\t/dev/pts/2\t1", "55\t/dev/pts/2", "55\t/dev/pts/2\t0\t", "x\t/dev/pts/2\t0", "\t/dev/pts/2\t0"}) {
        EXPECT_EQ(PaneProcess::parseLivePane(line), std::nullopt) << line;
    }
}

TEST(DecimalInteger, AcceptsAnOptionalSignAndDigitsInRange) {
    EXPECT_EQ(parseDecimalInt32("42"), 42);
    EXPECT_EQ(parseDecimalInt32("+42"), 42);
    EXPECT_EQ(parseDecimalInt32("-0"), 0);
    EXPECT_EQ(parseDecimalInt32("2147483647"), INT32_MAX);
    // Surrounding space, an exponent, a hex prefix, a non-ASCII digit or one past INT32_MAX each
    // fails.
    for (const char* text : {"", "+", "-", " 1", "1 ", "2147483648", "1e3", "0x10", "١"}) {
        EXPECT_EQ(parseDecimalInt32(text), std::nullopt) << text;
    }
}

TEST(ForegroundProcessGroup, ReadsTpgidAfterTheLastParenthesis) {
    // The fields after the last ')' are state, ppid, pgrp, session, tty_nr and tpgid, so the sixth
    // of them is read: 5151 here.
    EXPECT_EQ(parseTerminalProcessGroup("4242 (zsh) S 1 4242 4242 34816 5151 4194304 0 0"), 5151);
    // The process name itself holds ')' characters, which is why parsing starts at the last one.
    // The sixth field after it is -1.
    EXPECT_EQ(parseTerminalProcessGroup("9 (a) b) (c) R 1 9 9 0 -1 0"), -1);
    // Only three fields follow the parenthesis, too few to reach tpgid.
    EXPECT_EQ(parseTerminalProcessGroup("9 (x) R 1 9"), std::nullopt);
    EXPECT_EQ(parseTerminalProcessGroup("garbage"), std::nullopt);
}

TEST(ForegroundProcessGroup, ProcAndPsAgreeForALiveProcess) {
    TmuxServer server(std::nullopt);
    std::int32_t self = ::getpid();
    auto fromProc = foregroundProcessGroupFromProc(self);
    ASSERT_TRUE(fromProc);
    EXPECT_EQ(foregroundProcessGroupViaPS(self, server), *fromProc);
    EXPECT_EQ(foregroundProcessGroup(self, server), *fromProc);
    // INT32_MAX stands for a pid with no process. For it, both the ps path and processGroup report
    // -1.
    EXPECT_EQ(foregroundProcessGroupViaPS(2147483647, server), -1) << "ps fails for an unknown pid";
    EXPECT_EQ(processGroup(self), ::getpgrp());
    EXPECT_EQ(processGroup(2147483647), -1);
}

TEST(RunnerScript, IsExactlyFourLinesWithTheQuotedFolderAndShell) {
    EXPECT_EQ(RunnerScript::raiseOpenFileLimitCommand(65536), "ulimit -n 65536 > /dev/null 2>&1 || true");
    // The folder's single quote is written as '\'' inside single quotes. The ulimit line swallows
    // its own failure, and no newline follows the exec line.
    EXPECT_EQ(RunnerScript::text("/tmp/it's here", "/usr/bin/bash", 65536),
              "#!/bin/zsh\n"
              "cd -- '/tmp/it'\\''s here' || exit 1\n"
              "ulimit -n 65536 > /dev/null 2>&1 || true\n"
              "exec '/usr/bin/bash' -l -i");
    EXPECT_EQ(RunnerScript::paneCommand("/data/Runners/A B.zsh"), "exec /bin/zsh '/data/Runners/A B.zsh'");
}

TEST(RunnerScript, IsWrittenWithModeSevenHundred) {
    TempDir dir;
    auto file = dir / "R.zsh";
    writeTextFile(file, "old");
    ::chmod(file.c_str(), 0644);
    RunnerScript::write(file, "#!/bin/zsh\nnew");
    struct stat info;
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The 07777 mask also covers the setuid, setgid and sticky bits, so those must be clear as
    // well.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(testing::readTextFile(file), "#!/bin/zsh\nnew");
}

TEST(LoginShell, ShellsOutsideThePosixFamilyBecomeZsh) {
    for (const char* kept : {"/bin/sh", "/usr/bin/bash", "/bin/zsh", "/bin/ksh", "/usr/bin/dash", "/opt/my tools/bash"}) {
        EXPECT_EQ(interactiveSessionShell(kept), kept);
    }
    for (const char* replaced : {"/usr/bin/fish", "/bin/tcsh", "/bin/csh", "/usr/local/bin/nu", "/usr/bin/xonsh", "/bin/elvish"}) {
        EXPECT_EQ(interactiveSessionShell(replaced), "/bin/zsh") << replaced;
    }
    // The substitution also applies inside RunnerScript::text: the script's last line execs zsh,
    // not fish.
    EXPECT_EQ(RunnerScript::text("/w", "/usr/bin/fish", 10).substr(RunnerScript::text("/w", "/usr/bin/fish", 10).rfind('\n') + 1),
              "exec '/bin/zsh' -l -i");
}

TEST(TmuxLocation, TakesTheFirstExecutableCandidate) {
    TempDir dir;
    writeTextFile(dir / "plain", "");
    writeTextFile(dir / "tmux", "#!/bin/sh\n");
    ::chmod((dir / "tmux").c_str(), 0755);
    // A missing path and a folder are skipped. The first executable file wins, and later
    // candidates are never reached.
    EXPECT_EQ(locateTmux({dir / "missing", dir.path(), dir / "tmux", "/usr/bin/tmux"}), dir / "tmux");
    EXPECT_EQ(locateTmux({dir / "missing", dir.path()}), std::nullopt);
    auto candidates = tmuxCandidates();
    ASSERT_GE(candidates.size(), 4u);
    EXPECT_EQ(candidates[0], "/opt/homebrew/bin/tmux");
    EXPECT_EQ(candidates[2], "/usr/bin/tmux");
    EXPECT_EQ(candidates[3].filename(), "tmux");
    EXPECT_EQ(candidates[3].parent_path().filename(), "bin");
}

TEST(TmuxServer, PrefixesEveryCallAndMapsFailures) {
    // Every call starts with -L tavrin and -f /dev/null, which select a named tmux socket and an
    // empty configuration file.
    EXPECT_EQ(TmuxServer::arguments({"has-session", "-t", "s"}),
              (std::vector<std::string>{"-L", "tavrin", "-f", "/dev/null", "has-session", "-t", "s"}));
    // Standard error is trimmed and appended to the message. When it is blank, the message names
    // the exit status instead.
    EXPECT_EQ(TmuxServer::commandFailure({1, "out", "  no server running on /tmp/x\n"}).what(),
              std::string("tmux could not complete the request. no server running on /tmp/x"));
    EXPECT_EQ(TmuxServer::commandFailure({2, "out", " \n"}).what(),
              std::string("tmux could not complete the request. tmux exited with status 2."));

    TmuxServer missing(std::nullopt);
    // A server built without an executable throws before running anything. ADD_FAILURE fires only
    // if no exception comes.
    try {
        missing.run({"list-sessions"});
        ADD_FAILURE();
    } catch (const CommandRuntimeError& error) {
        EXPECT_EQ(error.kind(), CommandRuntimeError::Kind::executableMissing);
    }
}

TEST(TmuxCalls, BuildTheProtocolWords) {
    // Passing true adds -o. The log path is single-quoted for the shell, with its own quote
    // escaped.
    EXPECT_EQ(TmuxCalls::pipeStart("s", "/d/it's.log", true),
              (TmuxCalls::Words{"pipe-pane", "-o", "-t", "s", "exec /usr/bin/tee -a '/d/it'\\''s.log'"}));
    EXPECT_EQ(TmuxCalls::pipeStart("s", "/d/l.log", false),
              (TmuxCalls::Words{"pipe-pane", "-t", "s", "exec /usr/bin/tee -a '/d/l.log'"}));
    // The "--" keeps a buffer text that starts with a dash from being read as an option.
    EXPECT_EQ(TmuxCalls::setBuffer("b", "-x"), (TmuxCalls::Words{"set-buffer", "-b", "b", "--", "-x"}));
    std::string buffer = TmuxCalls::newPasteBufferName();
    // The name is a 13-character prefix plus a 36-character UUID, which must round-trip through
    // Uuid::parse in lowercase. Two calls give different names.
    ASSERT_EQ(buffer.size(), 13u + 36u);
    EXPECT_EQ(buffer.substr(0, 13), "tavrin-input-");
    auto id = Uuid::parse(buffer.substr(13));
    ASSERT_TRUE(id);
    EXPECT_EQ(id->lowercaseString(), buffer.substr(13));
    EXPECT_NE(buffer, TmuxCalls::newPasteBufferName());
}

}  // namespace
}  // namespace tavrin
