/*
 * Lets a test rerun itself alone in a new process of the test binary. The child run is told apart
 * by an environment marker that the parent sets only while it launches that process.
 */
#include "support/fresh_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/command_runtime_process_runner.h"
#include "support/temp_dir.h"

namespace tavrin::testing {
namespace {

constexpr const char* kMarker = "TAVRIN_TEST_FRESH_PROCESS";

}  // namespace

bool isFreshTestProcess() {
    const char* marker = std::getenv(kMarker);
    // An empty value counts as unset, so the marker must hold at least one character to mark the
    // child run.
    return marker && *marker;
}

void runCurrentTestInFreshProcess() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    ScopedEnvironment environment;
    environment.set(kMarker, "1");
    // The binary is found through /proc/self/exe, which ties this to Linux. The disabled-tests
    // flag lets a DISABLED_ test be rerun by its full name too.
    const CommandRuntimeProcessResult result = CommandRuntimeProcessRunner::run(
        std::filesystem::read_symlink("/proc/self/exe"), {"--gtest_filter=" + name, "--gtest_also_run_disabled_tests", "--gtest_brief=1"});
    EXPECT_EQ(result.status, 0) << "in a fresh process:\n" << result.output << result.error;
    // A filter that matched nothing would pass silently.
    EXPECT_NE(result.output.find("1 test"), std::string::npos) << result.output;
}

}  // namespace tavrin::testing
