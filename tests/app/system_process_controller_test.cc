// Signalling the process behind a listener: only that one process, never a
// protected one, and never a process that took over its pid.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "app/services/system_process_controller.h"
#include "support/isolated_tmux.h"
#include "support/listening_child.h"

namespace tavrin {
namespace {

using testing::ListeningChild;
using Mode = SystemProcessTerminationMode;

// Returns the message of a SystemProcessControllerError, or "no failure"; other exceptions are not
// caught.
std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const SystemProcessControllerError& error) {
        return error.what();
    }
    return "no failure";
}

TEST(SystemProcessController, TerminateAndForceSendTheirSignals) {
    SystemProcessController controller;
    ListeningChild polite;
    // Terminate sends SIGTERM, which ends a child that does not ignore it.
    controller.terminate(polite.pid(), Mode::terminate);
    ASSERT_TRUE(testing::eventually([&] { return polite.hasExited(); }));
    EXPECT_TRUE(WIFSIGNALED(polite.waitStatus()));
    EXPECT_EQ(WTERMSIG(polite.waitStatus()), SIGTERM);

    ListeningChild stubborn({.ignoreTerminate = true});
    controller.terminate(stubborn.pid(), Mode::terminate);
    // A child that ignores SIGTERM is still running after 300 ms.
    EXPECT_FALSE(testing::eventually([&] { return stubborn.hasExited(); }, std::chrono::milliseconds(300)));
    // Force sends SIGKILL, which cannot be ignored.
    controller.terminate(stubborn.pid(), Mode::force);
    ASSERT_TRUE(testing::eventually([&] { return stubborn.hasExited(); }));
    EXPECT_EQ(WTERMSIG(stubborn.waitStatus()), SIGKILL);
}

TEST(SystemProcessController, ProtectedProcessesAreNeverSignalled) {
    SystemProcessController controller;
    // Pid 0 and negative pids would address process groups under kill(2), pid 1 is init, and the
    // last is the test itself. Each is refused in both modes with the same text.
    for (std::int32_t pid : {0, 1, -5, static_cast<std::int32_t>(::getpid())}) {
        for (Mode mode : {Mode::terminate, Mode::force}) {
            EXPECT_EQ(failureOf([&] { controller.terminate(pid, mode); }), "Tavrin cannot terminate this protected process.")
                << pid;
        }
    }
}

TEST(SystemProcessController, AProcessGoneAfterItWasPinnedIsNotFoundAgain) {
    SystemProcessController controller;
    ListeningChild child;
    // Pins the child as a target before it is ended and reaped.
    auto target = controller.target(child.pid());
    child.endAndReap();
    // The pinned target no longer matches a live process, and the message carries the system's "No
    // such process" text.
    EXPECT_EQ(failureOf([&] { controller.terminate(target, Mode::force); }),
              "The process could not be terminated: No such process");
    // Gone before it was pinned: the same text.
    EXPECT_EQ(failureOf([&] { controller.terminate(child.pid(), Mode::terminate); }),
              "The process could not be terminated: No such process");
}

}  // namespace
}  // namespace tavrin
