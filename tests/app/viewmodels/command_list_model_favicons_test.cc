// Favicon and git-branch refresh over fake caches.
#include "app/viewmodels/command_list_model_fixture.h"

#include "support/app/sample_images.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// Adds a monitoring loop on top of the shared fixture; later passes are driven by moving the
// manual runtime's clock one second.
class CommandListModelFaviconsTest : public CommandListModelTest {
protected:
    // Handed to monitor() and cancelled at teardown.
    Cancellation cancellation;

    // Cancels before draining, so the loop work still queued runs with the cancellation already
    // set, before the base fixture releases its gates.
    ~CommandListModelFaviconsTest() override {
        cancellation.cancel();
        if (runtime) runtime->runUntilIdle();
    }
    // Starts the loop and runs its first pass to completion.
    void startMonitoring() {
        model->monitor(cancellation, [] {});
        idle();
    }
    // Moves the fake clock one second, the interval these tests treat as one pass; it fails the
    // test when advance reports false.
    void nextPass() { ASSERT_TRUE(runtime->advance(1s)); }
    // The decoded icon the model now publishes for `id`, or nothing.
    std::optional<FaviconImage> image(const Uuid& id) const {
        const auto& map = model->faviconImagesByCommandID().get();
        auto found = map.find(id);
        if (found == map.end()) return std::nullopt;
        return found->second;
    }
};

// Only running commands are asked for an icon, and the request carries the endpoints parsed from
// captured terminal text, here http on 5173. Identical bytes in later passes must not send a
// change. Bytes that fail to decode keep both the old image and its stored bytes. Stopping the
// command keeps its icon, while the cache is told that nothing runs.
TEST_F(CommandListModelFaviconsTest, RunningCommandsAreAskedAndTheSameBytesAreDecodedOnce) {
    auto list = commands({"web", "idle"});
    storage->disk = list;
    makeModel();
    tmux->setRunning({list[0].id});
    // Terminal output from which the model is expected to detect the endpoint.
    tmux->capturedText = "http://localhost:5173/\n";
    // Both commands have icons waiting, so only the running check decides who is asked.
    favicons->icons[list[0].id] = pngBytes(16);
    favicons->icons[list[1].id] = pngBytes(16);
    startMonitoring();
    auto first = image(list[0].id);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 16);
    EXPECT_FALSE(image(list[1].id));  // not running: not asked
    ASSERT_EQ(favicons->asked.size(), 1u);
    EXPECT_EQ(favicons->asked[0].second, std::vector<DetectedEndpoint>{DetectedEndpoint::make("http", 5173)});

    // Counting starts after the first image; equal bytes in later passes must give zero
    // notifications.
    ChangeCounter changes(model->faviconImagesByCommandID());
    nextPass();
    nextPass();
    EXPECT_EQ(image(list[0].id), first);  // the very same decoded image
    EXPECT_EQ(changes.count(), 0);

    // Bytes that do not decode leave the icon in place.
    favicons->icons[list[0].id] = "<html>not an image</html>";
    nextPass();
    EXPECT_EQ(image(list[0].id), first);
    // The stored raw bytes are still the first PNG, not the HTML.
    EXPECT_EQ(probe().faviconData(list[0].id), pngBytes(16));

    // New bytes make a new image; a stopped command keeps it.
    favicons->icons[list[0].id] = icoBytes(32);
    nextPass();
    ASSERT_TRUE(image(list[0].id));
    EXPECT_EQ(image(list[0].id)->width(), 32);
    tmux->setRunning({});
    favicons->icons.clear();
    nextPass();
    EXPECT_TRUE(image(list[0].id));
    EXPECT_EQ(favicons->retainedRunning.back(), std::set<Uuid>{});
}

// Changes and removals drained from the cache apply even to commands that are not running, but an
// id outside the list is neither shown nor stored. A command dropped from the stored list
// elsewhere loses its icon on the next pass.
TEST_F(CommandListModelFaviconsTest, QueuedChangesAndRemovalsReachTheImagesButNotForDeletedCommands) {
    auto list = commands({"web", "api"});
    storage->disk = list;
    makeModel();
    startMonitoring();
    // Never saved, so no listed command has this id.
    Uuid deleted = Uuid::random();
    favicons->changed = {{list[1].id, svgBytes()}, {deleted, pngBytes()}};
    nextPass();
    EXPECT_TRUE(image(list[1].id));  // applied though the command does not run
    EXPECT_FALSE(image(deleted));
    EXPECT_FALSE(probe().faviconData(deleted));

    favicons->removed = {list[1].id};
    nextPass();
    EXPECT_FALSE(image(list[1].id));
    EXPECT_FALSE(probe().faviconData(list[1].id));

    // A command deleted elsewhere loses its icon in the next pass.
    favicons->changed = {{list[0].id, pngBytes()}};
    nextPass();
    ASSERT_TRUE(image(list[0].id));
    // Replaces the fake disk under its lock, as another program would; the next pass sees it.
    storage->setDisk({list[1]});
    nextPass();
    EXPECT_FALSE(image(list[0].id));
    EXPECT_FALSE(probe().faviconData(list[0].id));
}

// Branches are matched by the folder string exactly. Two commands on the same folder share "main".
// The same folder with a trailing slash is a separate key and gets "feature". An unknown folder
// gets no entry. Unchanged answers send nothing, and a folder gone from the answer drops its
// commands' entries in one notification.
TEST_F(CommandListModelFaviconsTest, BranchesMatchEachCommandsFolderExactlyAsWritten) {
    auto base = folder().string();
    std::vector<SavedCommand> list = {
        SavedCommand::make(Uuid::random(), "a", base, "echo a", Timestamp::now()),
        SavedCommand::make(Uuid::random(), "b", base, "echo b", Timestamp::now()),
        SavedCommand::make(Uuid::random(), "c", base + "/", "echo c", Timestamp::now()),
        SavedCommand::make(Uuid::random(), "d", "/elsewhere", "echo d", Timestamp::now()),
    };
    storage->disk = list;
    makeModel();
    branches->branchesByFolder = {{base, "main"}, {base + "/", "feature"}};
    startMonitoring();
    EXPECT_EQ(model->gitBranchesByCommandID().get(),
              (std::map<Uuid, std::string>{{list[0].id, "main"}, {list[1].id, "main"}, {list[2].id, "feature"}}));

    ChangeCounter changes(model->gitBranchesByCommandID());
    nextPass();
    EXPECT_EQ(changes.count(), 0);
    branches->branchesByFolder.erase(base);  // the folder left git
    nextPass();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(model->gitBranchesByCommandID().get(), (std::map<Uuid, std::string>{{list[2].id, "feature"}}));
}

// A branch lookup that never returns must not stall monitoring. Passes keep coming once a second
// and keep updating the runtime state, and no second lookup starts until the first answers. The
// late answer is applied, and the pass after it asks again.
TEST_F(CommandListModelFaviconsTest, AHungBranchLookupHoldsUpNoPassAndIsNotAskedAgainMeanwhile) {
    auto c = command("web");
    storage->disk = {c};
    makeModel();
    tmux->setRunning({c.id});
    branches->branchesByFolder = {{c.workingDirectory, "main"}};
    // The first lookup now blocks inside the fake until the test releases it.
    branches->gate.hold();
    model->monitor(cancellation, [] {});
    // The first pass ends (its loop sleeps) with its lookup still hanging.
    ASSERT_TRUE(pumpUntil([&] { return branches->calls == 1 && runtime->pendingTimerCount() == 1; }));
    EXPECT_EQ(model->runtimeState(c), app::CommandRuntimeState::running);

    // Stopped outside the app: the next pass shows it, and the passes go on,
    // one a second, none asking again while the lookup hangs.
    tmux->setRunning({});
    for (std::size_t pass = 1; pass <= 3; ++pass) {
        auto listings = tmux->count("runningCommandIDs");
        // Moves the clock without waiting on background work, since the held lookup is still
        // outstanding.
        runtime->advanceWithoutWaiting(1s);
        // A pass counts as over once tmux has been listed one more time and the loop has rearmed
        // its single timer.
        ASSERT_TRUE(pumpUntil([&] {
            return tmux->count("runningCommandIDs") == listings + 1 && runtime->pendingTimerCount() == 1;
        })) << "pass " << pass;
        EXPECT_EQ(model->runtimeState(c), app::CommandRuntimeState::idle);
    }
    // Three more passes, and still just the one lookup.
    EXPECT_EQ(branches->calls.load(), 1);
    EXPECT_TRUE(model->gitBranchesByCommandID().get().empty());

    // The answer lands when it comes; the pass after asks afresh.
    branches->gate.release();
    ASSERT_TRUE(pumpUntil([&] { return !model->gitBranchesByCommandID().get().empty(); }));
    EXPECT_EQ(model->gitBranchesByCommandID().get(), (std::map<Uuid, std::string>{{c.id, "main"}}));
    nextPass();
    EXPECT_EQ(branches->calls.load(), 2);
}

// Deleting a command clears its image, its stored icon bytes and its branch entry without
// advancing the clock to another monitoring pass.
TEST_F(CommandListModelFaviconsTest, DeletingACommandDropsItsIconAndBranchAtOnce) {
    auto c = command("web");
    storage->disk = {c};
    makeModel();
    favicons->changed = {{c.id, pngBytes()}};
    branches->branchesByFolder = {{c.workingDirectory, "main"}};
    startMonitoring();
    ASSERT_TRUE(image(c.id));
    model->deleteCommand(c);
    idle();
    EXPECT_FALSE(image(c.id));
    EXPECT_FALSE(probe().faviconData(c.id));
    EXPECT_TRUE(model->gitBranchesByCommandID().get().empty());
}

}  // namespace
}  // namespace tavrin::testing
