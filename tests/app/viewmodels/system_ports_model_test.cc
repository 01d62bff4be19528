// The ports table's model on a driven main loop: its two-second refreshes and
// the stop and kill of the process behind a listener, with real lsof and ps
// and children the test started, or stand-in programs for failures.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/viewmodels/manual_main_loop_runtime.h"
#include "app/viewmodels/system_ports_model.h"
#include "support/fake_port_programs.h"
#include "support/isolated_tmux.h"
#include "support/listening_child.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::FakePortPrograms;
using testing::ListeningChild;
using Mode = SystemProcessTerminationMode;

const std::string kListing = "p4242\ncnode\nf3\nn127.0.0.1:3000\np4343\ncpython3\nn*:8000\n";
// ps rows of pid, elapsed time and executable for the same two pids.
const std::string kProcesses = " 4242 01:00 /usr/bin/node\n 4343 00:05 /usr/bin/python3\n";

// Change notifications per observable, so tests can show that an unchanged value notifies nothing.
struct Counts {
    int ports = 0, errors = 0, refreshing = 0, alerts = 0;
};

class SystemPortsModelTest : public ::testing::Test {
protected:
    // Each built model is kept in `model_` so TearDown can stop it. The counters connect before
    // any refresh, so every notification is counted.
    std::shared_ptr<SystemPortsModel> makeModel(std::shared_ptr<SystemPortScanner> scanner,
                                                std::shared_ptr<SystemProcessController> controller =
                                                    std::make_shared<SystemProcessController>()) {
        model_ = SystemPortsModel::create({runtime_, std::move(scanner), std::move(controller)});
        model_->ports().signalChanged().connect([this] { ++counts_.ports; });
        model_->errorMessage().signalChanged().connect([this] { ++counts_.errors; });
        model_->isRefreshing().signalChanged().connect([this] { ++counts_.refreshing; });
        model_->alert().signalChanged().connect([this] { ++counts_.alerts; });
        return model_;
    }
    std::shared_ptr<SystemPortsModel> fakeModel() {
        // The scanner runs the fake lsof and ps, whose output and exit status each test sets.
        // `realModel` uses the scanner's default programs instead.
        return makeModel(std::make_shared<SystemPortScanner>(SystemPortScanner::Programs{fake_.lsof(), fake_.ps()}));
    }
    std::shared_ptr<SystemPortsModel> realModel(std::shared_ptr<SystemProcessController> controller =
                                                    std::make_shared<SystemProcessController>()) {
        return makeModel(std::make_shared<SystemPortScanner>(), std::move(controller));
    }

    // Stopping monitoring and draining the loop keeps any scan or timer from running after the
    // test.
    void TearDown() override {
        if (model_) model_->stopMonitoring();
        runtime_->runUntilIdle();
    }

    // Returns the first row owned by the process, or nullopt when that pid is not listed.
    std::optional<SystemListeningPort> rowOf(pid_t pid) const {
        for (const auto& port : model_->ports().get()) {
            if (port.processID == pid) return port;
        }
        return std::nullopt;
    }

    // Runs the kill flow to its end: the fresh scan, the signal, the 0.3 s
    // pause and the refresh after it.
    void terminateAndSettle(const SystemListeningPort& listener, Mode mode) {
        // Remembering the alert count lets the wait tell a new alert from an earlier one.
        const int alertsBefore = counts_.alerts;
        model_->terminate(listener, mode);
        // The flow ends either in an alert, when the target is refused, or with the settle timer
        // pending after a signal. The wait stops at whichever comes first.
        ASSERT_TRUE(runtime_->runUntil([&] { return counts_.alerts > alertsBefore || runtime_->pendingTimerCount() > 0; }));
        if (counts_.alerts > alertsBefore) return;
        // Advancing by the settle period fires the refresh after the signal, and running to idle
        // lets that refresh finish.
        ASSERT_TRUE(runtime_->advance(SystemPortsModel::kSettleAfterSignal));
        ASSERT_TRUE(runtime_->runUntilIdle());
    }

    // Time on this loop moves only through `advance`, which keeps every timer deterministic.
    std::shared_ptr<ManualMainLoopRuntime> runtime_ = std::make_shared<ManualMainLoopRuntime>();
    FakePortPrograms fake_;
    std::shared_ptr<SystemPortsModel> model_;
    Counts counts_;
};

TEST_F(SystemPortsModelTest, RefreshesEveryTwoSecondsAfterEachRefreshEndsUntilStopped) {
    auto model = fakeModel();
    EXPECT_FALSE(model->isRefreshing().get());
    model->startMonitoring();
    // `startMonitoring` sets the refreshing flag at once, and the scan itself runs on the loop.
    // The count of 2 is one change to true and one back to false.
    EXPECT_TRUE(model->isRefreshing().get());
    ASSERT_TRUE(runtime_->runUntilIdle());
    EXPECT_FALSE(model->isRefreshing().get());
    EXPECT_EQ(fake_.lsofRuns(), 1);
    EXPECT_EQ(counts_.refreshing, 2);
    EXPECT_TRUE(model->ports().get().empty());
    EXPECT_EQ(counts_.ports, 0);

    // The next scan comes exactly 2 s after the previous one ended. At 1999 ms there is still one
    // run, and 1 ms more makes the second run with two more refreshing changes.
    ASSERT_TRUE(runtime_->advance(1999ms));
    EXPECT_EQ(fake_.lsofRuns(), 1);
    ASSERT_TRUE(runtime_->advance(1ms));
    EXPECT_EQ(fake_.lsofRuns(), 2);
    EXPECT_EQ(counts_.refreshing, 4);

    // A slow scan stretches the cycle: the next wait starts when it ends.
    fake_.holdLsof();
    EXPECT_FALSE(runtime_->advance(2s, 0ms));  // the held scan keeps the loop busy
    EXPECT_TRUE(model->isRefreshing().get());
    fake_.releaseLsof();
    ASSERT_TRUE(runtime_->runUntil([&] { return !model->isRefreshing().get(); }));
    // The wait is measured from when the held scan ended, not from when it started.
    EXPECT_EQ(runtime_->nextTimerDue(), runtime_->uptime() + 2s);

    model->stopMonitoring();
    ASSERT_TRUE(runtime_->runUntilIdle());
    ASSERT_TRUE(runtime_->advance(10s));
    // The held scan was run three. After `stopMonitoring`, ten seconds bring no further scan.
    EXPECT_EQ(fake_.lsofRuns(), 3);
}

TEST_F(SystemPortsModelTest, AFailingScanKeepsTheRowsAndASuccessClearsOnlyTheError) {
    fake_.setLsof(kListing);
    fake_.setPs(kProcesses);
    auto model = fakeModel();
    model->startMonitoring();
    ASSERT_TRUE(runtime_->runUntilIdle());
    // kListing gives two rows and a single ports notification.
    ASSERT_EQ(model->ports().get().size(), 2u);
    const auto rows = model->ports().get();
    EXPECT_EQ(counts_.ports, 1);

    // lsof exits with status 1 and writes to stderr. The error becomes that stderr text verbatim,
    // while the rows stay as they were and ports does not notify.
    fake_.setLsof("p1\n", 1, "lsof: status error on /proc\n");
    ASSERT_TRUE(runtime_->advance(2s));
    EXPECT_EQ(model->errorMessage().get(), "lsof: status error on /proc\n");
    EXPECT_EQ(model->ports().get(), rows);
    EXPECT_EQ(counts_.ports, 1);

    // The same failure again notifies nothing.
    ASSERT_TRUE(runtime_->advance(2s));
    // The error notifies only when its text changes, so two identical failures notify once.
    EXPECT_EQ(counts_.errors, 1);

    fake_.setLsof(kListing);
    // A success clears the error, which is the second error notification. The listing is the same,
    // so ports equals the old rows and does not notify again.
    ASSERT_TRUE(runtime_->advance(2s));
    EXPECT_EQ(model->errorMessage().get(), std::nullopt);
    EXPECT_EQ(counts_.errors, 2);
    EXPECT_EQ(model->ports().get(), rows);
    EXPECT_EQ(counts_.ports, 1);
}

TEST_F(SystemPortsModelTest, ScanFailuresBecomeTheirDescriptions) {
    struct Case {
        std::function<void(FakePortPrograms&)> setUp;
        bool missingLsof;
        std::string expected;
    };
    const std::vector<Case> cases{
        {[](FakePortPrograms& fake) { fake.setLsof("p1\n", 1); }, false, "Couldn\xE2\x80\x99t read listening ports."},
        {[](FakePortPrograms& fake) {
             fake.setLsof(kListing);
             fake.setPs("", 1, "ps: unknown option\n");
         },
         false, "ps: unknown option\n"},
        {[](FakePortPrograms&) {}, true, ""},
    };
    for (const auto& [setUp, missingLsof, expected] : cases) {
        FakePortPrograms fake;
        setUp(fake);
        // Points at a file that does not exist, in the folder holding the fake programs.
        auto lsof = missingLsof ? fake.lsof().parent_path() / "no lsof" : fake.lsof();
        auto model = makeModel(std::make_shared<SystemPortScanner>(SystemPortScanner::Programs{lsof, fake.ps()}));
        // A single refresh without monitoring, so no timer is left behind.
        model->refresh();
        ASSERT_TRUE(runtime_->runUntilIdle());
        ASSERT_TRUE(model->errorMessage().get().has_value());
        if (missingLsof) {
            EXPECT_NE(model->errorMessage().get()->find("no lsof"), std::string::npos) << *model->errorMessage().get();
        } else {
            EXPECT_EQ(*model->errorMessage().get(), expected);
        }
    }
}

TEST_F(SystemPortsModelTest, ForceKillRemovesTheRowAtTheRefreshAfterwardsAndTerminateLeavesAStubbornOne) {
    // The child listens on IPv4 and IPv6 loopback and ignores SIGTERM.
    ListeningChild stubborn({.addresses = {"127.0.0.1", "::1"}, .ignoreTerminate = true});
    auto model = realModel();
    model->refresh();
    ASSERT_TRUE(runtime_->runUntilIdle());
    auto row = rowOf(stubborn.pid());
    ASSERT_TRUE(row.has_value());

    // Terminate sends SIGTERM and raises no alert, but the child survives and is still listed
    // after the settle refresh.
    terminateAndSettle(*row, Mode::terminate);
    EXPECT_EQ(model->alert().get(), std::nullopt);
    EXPECT_FALSE(stubborn.hasExited());
    EXPECT_TRUE(rowOf(stubborn.pid()).has_value());

    // Force sends SIGKILL, the settle refresh drops the row, and the child's wait status confirms
    // the signal.
    terminateAndSettle(*row, Mode::force);
    EXPECT_EQ(model->alert().get(), std::nullopt);
    EXPECT_FALSE(rowOf(stubborn.pid()).has_value());
    ASSERT_TRUE(testing::eventually([&] { return stubborn.hasExited(); }));
    EXPECT_EQ(WTERMSIG(stubborn.waitStatus()), SIGKILL);
}

// Before signalling, the model scans again and refuses a listener that no longer matches the row.
TEST_F(SystemPortsModelTest, AListenerThatChangedIsNotSignalled) {
    auto model = realModel();
    ListeningChild gone;
    ListeningChild changed;
    model->refresh();
    ASSERT_TRUE(runtime_->runUntilIdle());
    auto goneRow = rowOf(gone.pid());
    auto changedRow = rowOf(changed.pid());
    ASSERT_TRUE(goneRow && changedRow);

    const std::string listenerChanged =
        "The process is no longer listening on this port. Refresh the table and try again.";
    // The child is ended and reaped before the kill, so the fresh scan no longer finds its
    // listener.
    gone.endAndReap();
    terminateAndSettle(*goneRow, Mode::terminate);
    ASSERT_TRUE(model->alert().get().has_value());
    EXPECT_EQ(model->alert().get()->title, "Couldn\xE2\x80\x99t kill process");
    EXPECT_EQ(model->alert().get()->message, listenerChanged);

    // Same pid and port, another executable: the shell it became would die of
    // a SIGTERM, so its survival shows that none was sent.
    changed.execIntoShell();
    terminateAndSettle(*changedRow, Mode::force);
    // The alert title names the mode that was asked for.
    EXPECT_EQ(model->alert().get()->title, "Couldn\xE2\x80\x99t force kill process");
    EXPECT_EQ(model->alert().get()->message, listenerChanged);
    EXPECT_FALSE(testing::eventually([&] { return changed.hasExited(); }, 300ms));
    // Two alerts were raised. `dismissAlert` clears the alert, which is the third notification.
    EXPECT_EQ(counts_.alerts, 2);
    model->dismissAlert();
    EXPECT_EQ(model->alert().get(), std::nullopt);
    EXPECT_EQ(counts_.alerts, 3);
}

// Ends and reaps the child after the listener was checked, right before the
// signal: the pinned process is gone, and its pid may already be another's.
class EndingController : public SystemProcessController {
public:
    // Keeps only a reference, so the child must outlive the controller.
    explicit EndingController(ListeningChild& child) : child_(child) {}
    // Runs after the model's checks. Ending the child here makes the base class signal a pid that
    // is already gone.
    void terminate(const Target& target, SystemProcessTerminationMode mode) override {
        child_.endAndReap();
        SystemProcessController::terminate(target, mode);
    }

private:
    ListeningChild& child_;
};

TEST_F(SystemPortsModelTest, AProcessEndedBetweenTheCheckAndTheSignalIsNotFound) {
    ListeningChild child;
    auto model = realModel(std::make_shared<EndingController>(child));
    model->refresh();
    ASSERT_TRUE(runtime_->runUntilIdle());
    auto row = rowOf(child.pid());
    ASSERT_TRUE(row.has_value());
    terminateAndSettle(*row, Mode::force);
    ASSERT_TRUE(model->alert().get().has_value());
    EXPECT_EQ(model->alert().get()->title, "Couldn\xE2\x80\x99t force kill process");
    // An error from the signal itself reaches the message with the system's error text.
    EXPECT_EQ(model->alert().get()->message, "The process could not be terminated: No such process");
}

TEST_F(SystemPortsModelTest, OurOwnListenerIsProtected) {
    // SOCK_CLOEXEC keeps the lsof and ps the scan starts from inheriting the socket, so only this
    // process owns the listener.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed port asks the kernel for any free port on loopback.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);

    auto model = realModel();
    model->refresh();
    ASSERT_TRUE(runtime_->runUntilIdle());
    // The test process itself appears as a listener.
    auto row = rowOf(::getpid());
    ASSERT_TRUE(row.has_value());
    terminateAndSettle(*row, Mode::force);
    ::close(listener);
    ASSERT_TRUE(model->alert().get().has_value());
    // The model refuses to signal its own process. The test surviving a force kill shows that no
    // signal was sent.
    EXPECT_EQ(model->alert().get()->message, "Tavrin cannot terminate this protected process.");
}

}  // namespace
}  // namespace tavrin
