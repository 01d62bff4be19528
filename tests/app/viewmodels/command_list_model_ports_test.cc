// Port detection windows, from log files and pane text the test writes, on
// the fake clock.
#include "app/viewmodels/command_list_model_fixture.h"

#include <fstream>

#include "core/file_system.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// Fixture for a single stored command "web". It creates the logs folder so tests can append to
// that command's log file and drive port detection one fake second at a time.
class CommandListModelPortsTest : public CommandListModelTest {
protected:
    SavedCommand c = command("web");
    Cancellation cancellation;

    CommandListModelPortsTest() {
        storage->disk = {c};
        std::filesystem::create_directories(paths.logsDirectory());
    }
    // Cancelling first lets passes still queued see the cancellation, and draining the runtime
    // then runs them before the model is torn down.
    ~CommandListModelPortsTest() override {
        cancellation.cancel();
        if (runtime) runtime->runUntilIdle();
    }

    std::filesystem::path log() const { return tmux->logURL(c); }
    void append(const std::string& text) {
        std::ofstream out(log(), std::ios::app | std::ios::binary);
        out << text;
    }
    // Gives 0 when the log doesn't exist yet, so a run started before any append searches from the
    // log's beginning.
    std::uint64_t logSize() const {
        std::error_code error;
        auto size = std::filesystem::file_size(log(), error);
        return error ? 0 : size;
    }
    // The model made and monitoring, then the command run by it (from the
    // log's current end) and confirmed running.
    void runFromHere() {
        makeModel();
        model->monitor(cancellation, [] {});
        idle();
        // The run's offset is the log's size at this point, so anything appended earlier, such as
        // an older run's announcement, lies before the window and is never searched.
        tmux->logOffset = logSize();
        tmux->setRunning({c.id});
        model->run(c);
        idle();
    }
    void passes(int count) {
        // Each pass is one second of fake time, and the test stops at once if advance returns
        // false.
        for (int i = 0; i < count; ++i) ASSERT_TRUE(runtime->advance(1s));
    }
    std::vector<DetectedEndpoint> shownPorts() const {
        const auto& map = model->detectedEndpointsByCommandID().get();
        auto found = map.find(c.id);
        // A command with no entry counts as having no endpoints.
        return found == map.end() ? std::vector<DetectedEndpoint>{} : found->second;
    }
    std::optional<DetectedPortsSnapshot> snapshot() const { return DetectedPortsStore(paths).load(c); }
    static std::vector<DetectedEndpoint> http(std::initializer_list<std::int64_t> ports) {
        std::vector<DetectedEndpoint> endpoints;
        for (auto port : ports) endpoints.push_back(DetectedEndpoint::make("http", port));
        return endpoints;
    }
};

// The 9999 line lies before the run's offset and is never found. During 180 passes of plain output
// nothing shows, yet the window is still open, so 5173 is found on the next pass. The snapshot
// then holds that endpoint, the run's offset and the detection time, and the log alone was enough,
// so no pane was captured.
TEST_F(CommandListModelPortsTest, AnAnnouncementMinutesAfterTheStartIsFoundFromTheRunsOffset) {
    append("previous run: http://localhost:9999/\n");
    runFromHere();
    append("compiling...\n");
    passes(180);
    EXPECT_TRUE(shownPorts().empty());
    append("  Local: http://localhost:5173/\n");
    passes(1);
    EXPECT_EQ(shownPorts(), http({5173}));
    auto saved = snapshot();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->endpoints(), http({5173}));
    EXPECT_EQ(saved->logOffset(), tmux->logOffset);
    EXPECT_EQ(saved->lastDetectedAt(), wallClock());
    // The window closes 30 s after this detection: with detection at wall-clock time t, closesAt
    // is t + 30.
    EXPECT_EQ(probe().window(c.id)->closesAt, Timestamp(wallClock().secondsSinceReference() + 30));
    EXPECT_EQ(tmux->count("captureTerminal"), 0u);
}

// Port 3000 is found at pass 1, and 3001 twenty seconds later pushes the close to 30 s after that
// pass. The next 35 passes put 3002 past the close, so it is never added to the shown list or the
// snapshot.
TEST_F(CommandListModelPortsTest, ANewPortKeepsTheWindowOpenThirtySecondsMoreAndNoLonger) {
    runFromHere();
    append("http://localhost:3000/\n");
    passes(1);
    ASSERT_EQ(shownPorts(), http({3000}));
    passes(19);
    append("api on http://localhost:3001/\n");
    passes(1);  // 20 s after the first
    EXPECT_EQ(shownPorts(), http({3000, 3001}));
    passes(30);
    append("late: http://localhost:3002/\n");
    passes(5);  // 31 s and more after the last new one
    EXPECT_EQ(shownPorts(), http({3000, 3001}));
    EXPECT_EQ(snapshot()->endpoints(), http({3000, 3001}));

    // A run opens a new window.
    tmux->logOffset = logSize();
    // The log offset moved to the log's end and the running set cleared, so run is allowed and
    // opens a fresh window with no endpoints, which then finds 3002.
    model->setAlert(std::nullopt);
    probe().setRunning({});
    model->run(c);
    idle();
    EXPECT_TRUE(shownPorts().empty());
    append("http://localhost:3002/\n");
    passes(1);
    EXPECT_EQ(shownPorts(), http({3002}));
}

// The same port seen again under another scheme replaces the old endpoint instead of adding one.
// It counts as new, so the window closes 30 s after this pass.
TEST_F(CommandListModelPortsTest, ASchemeChangeReplacesTheEndpointAndRewritesTheSnapshot) {
    runFromHere();
    append("http://localhost:8443/\n");
    passes(1);
    ASSERT_EQ(shownPorts(), http({8443}));
    passes(10);
    append("now https://localhost:8443/\n");
    passes(1);
    EXPECT_EQ(shownPorts(), std::vector<DetectedEndpoint>{DetectedEndpoint::make("https", 8443)});
    EXPECT_EQ(snapshot()->endpoints(), shownPorts());
    EXPECT_EQ(probe().window(c.id)->closesAt, Timestamp(wallClock().secondsSinceReference() + 30));
}

TEST_F(CommandListModelPortsTest, PastTheCapOnlyTheLogsTailIsSearched) {
    runFromHere();
    append("first: http://localhost:4001/\n");
    // A filler of kPortDetectionLogBytes bytes plus a newline pushes the first announcement out of
    // the searched tail, which leaves only 4002.
    append(std::string(CommandListModel::kPortDetectionLogBytes, 'x') + "\n");
    append("second: http://localhost:4002/\n");
    passes(1);
    EXPECT_EQ(shownPorts(), http({4002}));
}

// The command is already running when monitoring starts and has no run offset, so its pane text is
// captured and searched instead. Neither the window nor the snapshot records a log offset.
TEST_F(CommandListModelPortsTest, ACommandStartedElsewhereIsSearchedInItsPane) {
    makeModel();
    tmux->setRunning({c.id});
    tmux->capturedText = "$ npm run dev\nlistening on port 6006\n";
    model->monitor(cancellation, [] {});
    idle();
    EXPECT_EQ(shownPorts(), http({6006}));
    EXPECT_EQ(tmux->count("captureTerminal"), 1u);
    EXPECT_FALSE(probe().window(c.id)->logOffset);
    ASSERT_TRUE(snapshot());
    EXPECT_FALSE(snapshot()->logOffset());

    // Searched until 30 s after the last new endpoint.
    passes(40);
    // One capture at start plus one on each of 29 passes gives 30. Every pass after the window
    // closed, 30 s after 6006 was found, captures nothing.
    EXPECT_EQ(tmux->count("captureTerminal"), 30u);
}

// The saved snapshot has no endpoints and an offset between the two lines. The new model resumes
// from that offset, finds only 2222 and keeps the same offset.
TEST_F(CommandListModelPortsTest, AfterARestartOfTheModelASnapshotWithoutEndpointsResumesFromItsOffset) {
    append("old: http://localhost:1111/\n");
    auto offset = logSize();
    append("new: http://localhost:2222/\n");
    DetectedPortsStore(paths).save(DetectedPortsSnapshot({}, wallClock(), offset), c);
    tmux->setRunning({c.id});
    makeModel();
    model->monitor(cancellation, [] {});
    idle();
    EXPECT_EQ(shownPorts(), http({2222}));
    EXPECT_EQ(snapshot()->logOffset(), offset);
}

// The undecodable file is deleted and reported once. A second bad file written later is deleted on
// the next pass with no second alert, and no endpoints are shown.
TEST_F(CommandListModelPortsTest, AnUndecodableSnapshotIsDeletedAndReportedOnTheFirstPassOnly) {
    tmux->setRunning({c.id});
    tmux->capturedText = "";
    std::filesystem::create_directories(paths.detectedPortsDirectory());
    writeTextFile(paths.detectedPortsFile(c), "{\"endpoints\": 7");
    makeModel();
    ChangeCounter alerts(model->alert());
    model->monitor(cancellation, [] {});
    idle();
    ASSERT_TRUE(model->alert().get());
    EXPECT_EQ(model->alert().get()->title, "Couldn’t restore detected ports");
    EXPECT_FALSE(fileExists(paths.detectedPortsFile(c)));
    writeTextFile(paths.detectedPortsFile(c), "not json");
    passes(1);
    EXPECT_FALSE(fileExists(paths.detectedPortsFile(c)));
    EXPECT_EQ(alerts.count(), 1);
    EXPECT_TRUE(shownPorts().empty());
}

// A plain file in place of the Ports folder makes every snapshot write fail. Three passes that
// find one new port alert once, because only a pass whose endpoints changed tries to save. The
// second port alerts again, and the endpoints are shown either way.
TEST_F(CommandListModelPortsTest, AnUnsavableSnapshotIsReportedOnEveryPassThatChangesEndpoints) {
    runFromHere();
    // A "Ports" that is no folder: nothing can be written into it.
    std::filesystem::remove_all(paths.detectedPortsDirectory());
    writeTextFile(paths.detectedPortsDirectory(), "");
    ChangeCounter alerts(model->alert());
    append("http://localhost:3000/\n");
    passes(3);
    EXPECT_EQ(alerts.count(), 1);
    EXPECT_EQ(model->alert().get()->title, "Couldn’t save detected ports");
    EXPECT_EQ(shownPorts(), http({3000}));
    append("http://localhost:3001/\n");
    passes(1);
    EXPECT_EQ(alerts.count(), 2);
    EXPECT_EQ(shownPorts(), http({3000, 3001}));
}

// A log removed mid-run gives nothing to search: no endpoints, no alert, and the window stays
// open.
TEST_F(CommandListModelPortsTest, ALogDeletedMidRunGivesNoEndpoints) {
    runFromHere();
    append("booting\n");
    passes(1);
    std::filesystem::remove(log());
    passes(3);
    EXPECT_TRUE(shownPorts().empty());
    EXPECT_FALSE(model->alert().get());
    EXPECT_TRUE(probe().window(c.id));
}

// The pane capture of the first window is held in tmux while restart replaces that window with one
// at offset 0. When released, the capture's 4000 result belongs to a window that is gone, so it is
// dropped and the new window and snapshot stay empty.
TEST_F(CommandListModelPortsTest, AResultForAWindowARestartReplacedMeanwhileIsDropped) {
    makeModel();
    tmux->setRunning({c.id});
    tmux->capturedText = "http://localhost:4000/\n";
    tmux->gates["captureTerminal"].hold();
    model->monitor(cancellation, [] {});
    // Waiting until the capture has begun makes sure restart happens while it is held.
    ASSERT_TRUE(pumpUntil([&] { return tmux->count("captureTerminal") == 1; }));
    tmux->logOffset = 0;
    model->restart(c);
    ASSERT_TRUE(pumpUntil([&] { return probe().window(c.id).has_value(); }));
    tmux->gates["captureTerminal"].release();
    idle();
    EXPECT_TRUE(shownPorts().empty());
    EXPECT_EQ(probe().window(c.id), (PortDetectionWindow{{}, std::nullopt, 0}));
    EXPECT_TRUE(snapshot()->endpoints().empty());
}

}  // namespace
}  // namespace tavrin::testing
