// The port scanner with the machine's lsof and ps, and with stand-in programs
// for the ways they fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "app/services/process_runner.h"
#include "app/services/system_port_scanner.h"
#include "core/process_launch_error.h"
#include "support/listening_child.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using testing::ListeningChild;
using testing::TempDir;

// A real scan lists every listener on the machine, so rows are filtered to the one pid under test.
std::vector<SystemListeningPort> rowsOf(const std::vector<SystemListeningPort>& ports, pid_t pid) {
    std::vector<SystemListeningPort> rows;
    std::copy_if(ports.begin(), ports.end(), std::back_inserter(rows),
                 [&](const SystemListeningPort& port) { return port.processID == pid; });
    return rows;
}

TEST(SystemPortScanner, AChildOnIPv4AndIPv6LoopbackIsOneRowWithItsPidAndPath) {
    // The child listens on the same port on both loopback addresses.
    ListeningChild child({.addresses = {"127.0.0.1", "::1"}});
    const auto rows = rowsOf(SystemPortScanner().scan(), child.pid());
    // The two sockets must merge into one row, whichever address it keeps.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].port, child.port());
    EXPECT_TRUE(rows[0].address == "127.0.0.1" || rows[0].address == "[::1]") << rows[0].address;
    // The listening child runs the test's own executable.
    EXPECT_EQ(rows[0].executablePath, std::filesystem::read_symlink("/proc/self/exe").string());
    // Cut to 15 characters, the length of the command name the kernel keeps for a process.
    EXPECT_EQ(rows[0].processName, std::filesystem::read_symlink("/proc/self/exe").filename().string().substr(0, 15));
    ASSERT_TRUE(rows[0].runningDuration.has_value());
    EXPECT_GE(*rows[0].runningDuration, 0);
}

TEST(SystemPortScanner, PrefersTheSystemLsofAndNamesPs) {
    const auto programs = SystemPortScanner::systemPrograms();
    // /usr/sbin/lsof is taken when it exists, otherwise /usr/bin/lsof; ps is always /bin/ps.
    EXPECT_EQ(programs.lsof, std::filesystem::exists("/usr/sbin/lsof") ? "/usr/sbin/lsof" : "/usr/bin/lsof");
    EXPECT_EQ(programs.ps, "/bin/ps");
}

// Writes small shell scripts into a temporary folder to stand in for lsof and ps.
class FakePrograms : public ::testing::Test {
protected:
    // Adds a shebang line and sets mode 0755 so that the script can be run directly.
    std::filesystem::path script(const std::string& name, const std::string& body) {
        const auto file = dir_ / name;
        testing::writeTextFile(file, "#!/bin/sh\n" + body + "\n");
        ::chmod(file.c_str(), 0755);
        return file;
    }

    std::filesystem::path psMarker() const { return dir_ / "ps ran"; }
    // The folder's name holds a quote: the script finds the marker beside itself.
    std::filesystem::path goodPs() { return script("ps", "touch \"$(dirname \"$0\")/ps ran\"; echo '7 00:01 /bin/x'"); }

    TempDir dir_;
};

TEST_F(FakePrograms, LsofFailingWithoutOutputIsAnEmptyScanAndPsDoesNotRun) {
    // lsof exits 1 and prints nothing.
    SystemPortScanner scanner({script("lsof", "exit 1"), goodPs()});
    const auto before = ProcessRunner::launchedChildCount();
    // That counts as no listeners, not as a failure.
    EXPECT_EQ(scanner.scan(), std::vector<SystemListeningPort>{});
    // Exactly one child, lsof, was launched, and the missing marker shows ps never ran.
    EXPECT_EQ(ProcessRunner::launchedChildCount(), before + 1);
    EXPECT_FALSE(std::filesystem::exists(psMarker()));
}

TEST_F(FakePrograms, FailuresCarryTheProgramsErrorOutput) {
    struct Case {
        const char* lsof;
        const char* ps;
        const char* description;
    };
    // lsof exiting 1 after printing output is a failure, unlike exit 1 with no output. Each
    // failing program's standard error becomes the message. With no error output, the fixed text
    // shown is used.
    const std::vector<Case> cases{
        {"echo p7; exit 1", "echo '7 00:01 /bin/x'", "Couldn\xE2\x80\x99t read listening ports."},
        {"echo p7; echo 'lsof: WARNING: can'\\''t stat()' >&2; exit 1", "echo '7 00:01 /bin/x'",
         "lsof: WARNING: can't stat()\n"},
        {"printf 'p7\\ncx\\nn*:80\\n'", "echo 'ps: bad field' >&2; exit 1", "ps: bad field\n"},
        {"printf 'p7\\ncx\\nn*:80\\n'", "exit 2", "Couldn\xE2\x80\x99t read listening ports."},
    };
    for (const auto& [lsof, ps, description] : cases) {
        SystemPortScanner scanner({script("lsof", lsof), script("ps", ps)});
        try {
            scanner.scan();
            ADD_FAILURE() << "no failure for " << lsof << " / " << ps;
        } catch (const SystemPortScannerError& error) {
            EXPECT_STREQ(error.what(), description);
        }
    }
}

TEST_F(FakePrograms, ParsesWhatBothProgramsPrintAndPassesOnLaunchErrors) {
    SystemPortScanner scanner({script("lsof", "printf 'p7\\ncx\\nn*:80\\n'"), goodPs()});
    // A good run parses as usual: pid 7 on port 80 with name x, and path /bin/x and 1 s from ps.
    EXPECT_EQ(scanner.scan(), (std::vector<SystemListeningPort>{{7, 80, "*", "x", "/bin/x", 1}}));

    SystemPortScanner missingLsof({dir_ / "no lsof", goodPs()});
    // A program that cannot start throws ProcessLaunchError instead of the scanner's own error.
    // This holds for lsof and for ps, which runs only after lsof succeeds.
    EXPECT_THROW(missingLsof.scan(), ProcessLaunchError);
    SystemPortScanner missingPs({script("lsof", "printf 'p7\\ncx\\nn*:80\\n'"), dir_ / "no ps"});
    EXPECT_THROW(missingPs.scan(), ProcessLaunchError);
}

}  // namespace
}  // namespace tavrin
