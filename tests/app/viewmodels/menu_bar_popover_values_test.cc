// The popover's filter value, its snapshot of recent and running commands,
// and the remembered height with its paced writes.
#include <gtest/gtest.h>

#include <unordered_set>

#include "app/viewmodels/command_list_model_fixture.h"
#include "app/viewmodels/menu_bar_command_filter.h"
#include "app/viewmodels/menu_bar_command_snapshot.h"
#include "app/viewmodels/menu_bar_popover_height_store.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// Filters compare by kind and, for workspaces, by ID. A workspace with the empty Uuid() still
// differs from All. Seven inserts with two repeats leave five entries.
TEST(MenuBarCommandFilterTest, WorkspacesCompareAndHashByTheirIDs) {
    const Uuid a = Uuid::random(), b = Uuid::random();
    std::hash<MenuBarCommandFilter> hash;
    EXPECT_EQ(MenuBarCommandFilter::workspace(a), MenuBarCommandFilter::workspace(a));
    EXPECT_EQ(hash(MenuBarCommandFilter::workspace(a)), hash(MenuBarCommandFilter::workspace(a)));
    EXPECT_NE(MenuBarCommandFilter::workspace(a), MenuBarCommandFilter::workspace(b));
    EXPECT_NE(MenuBarCommandFilter::workspace(Uuid()), MenuBarCommandFilter::all());
    EXPECT_NE(MenuBarCommandFilter::recent(), MenuBarCommandFilter::running());
    std::unordered_set<MenuBarCommandFilter> set{MenuBarCommandFilter::all(), MenuBarCommandFilter::recent(),
                                                 MenuBarCommandFilter::running(), MenuBarCommandFilter::workspace(a),
                                                 MenuBarCommandFilter::workspace(b), MenuBarCommandFilter::workspace(a),
                                                 MenuBarCommandFilter::all()};
    EXPECT_EQ(set.size(), 5u);
}

// Four commands, with db then web stored as recent before the model is built, so the model reads
// them.
class MenuBarCommandSnapshotTest : public CommandListModelTest {
protected:
    std::vector<SavedCommand> saved = commands({"web", "worker", "db", "queue"});
    MenuBarCommandSnapshot snapshot;

    MenuBarCommandSnapshotTest() {
        storage->disk = saved;
        settings->setValue("recentCommandIDs", Json::array({saved[2].id.string(), saved[0].id.string()}));
        makeModel();
    }
};

TEST_F(MenuBarCommandSnapshotTest, KeepsOnlyRunningCommandsAndNotifiesOnlyChanges) {
    auto p = probe();
    // web, worker and db are marked running, worker is also stopping, and queue is only starting.
    // Only web and db count as running.
    p.setRunning({saved[0].id, saved[1].id, saved[2].id});
    p.beginStopping(saved[1].id);  // running and stopping: stopping
    p.beginStarting(saved[3].id);
    snapshot.capture(*model);
    EXPECT_EQ(snapshot.runningCommandIDs().get(), (std::set<Uuid>{saved[0].id, saved[2].id}));
    EXPECT_EQ(snapshot.recentCommandIDs().get(), (std::vector<Uuid>{saved[2].id, saved[0].id}));

    // Each counter counts notifications from one value. A second capture with nothing changed must
    // leave both at zero.
    ChangeCounter running(snapshot.runningCommandIDs()), recent(snapshot.recentCommandIDs());
    snapshot.capture(*model);
    EXPECT_EQ(running.count(), 0);
    EXPECT_EQ(recent.count(), 0);

    // Started after the capture: it joins at the next one only.
    p.finishStarting(saved[3].id, std::nullopt);
    p.setRunning({saved[0].id, saved[1].id, saved[2].id, saved[3].id});
    // queue now runs in the model, but the snapshot still holds the earlier capture.
    EXPECT_EQ(snapshot.runningCommandIDs().get().count(saved[3].id), 0u);
    snapshot.capture(*model);
    EXPECT_EQ(snapshot.runningCommandIDs().get().count(saved[3].id), 1u);
    // Only the running set changed, so only its counter moved. The recent list is untouched.
    EXPECT_EQ(running.count(), 1);
    EXPECT_EQ(recent.count(), 0);
}

class PacedHeightStoreTest : public CommandListModelTest {
protected:
    std::optional<double> stored() const { return settings->numberValue("menuBarPopoverHeight"); }
    // Counts the file's replacements.
    int writes = 0;
    // The hook counts each time the settings file is replaced, that is, each actual write.
    PacedHeightStoreTest() { settings->setBeforeReplaceHook([this] { ++writes; }); }
};

TEST_F(PacedHeightStoreTest, StoredValuesAreClampedOnReadAndNeverWrittenBack) {
    struct Case {
        std::optional<Json> stored;
        double height;
    };
    // Numbers are clamped to 280–720: 1000 gives 720, and both 100 and −5 give 280. Absent, null,
    // a string or a boolean give 420. 333.5 lies in range and is kept.
    const std::vector<Case> cases{
        {Json(1000), 720}, {Json(100), 280}, {Json(-5), 280}, {Json("tall"), 420},
        {Json(nullptr), 420}, {std::nullopt, 420}, {Json(true), 420}, {Json(333.5), 333.5},
    };
    for (const auto& c : cases) {
        if (c.stored) {
            settings->setValue("menuBarPopoverHeight", *c.stored);
        } else {
            settings->removeValue("menuBarPopoverHeight");
        }
        writes = 0;
        {
            // The store is destroyed at the end of the block, so the checks after it also cover
            // its destructor.
            MenuBarPopoverHeightStore store(settings, runtime);
            EXPECT_EQ(store.height(), c.height) << (c.stored ? c.stored->dump() : "absent");
        }
        EXPECT_EQ(writes, 0);
        // Reading never writes, so the stored value stays exactly as it was, even when it is out
        // of range.
        EXPECT_EQ(settings->value("menuBarPopoverHeight"), c.stored);
    }
}

TEST_F(PacedHeightStoreTest, SetHeightClampsStoresOnceAndNotifiesOnlyChanges) {
    MenuBarPopoverHeightStore store(settings, runtime);
    int changes = 0;
    store.signalChanged().connect([&] { ++changes; });
    // 900 clamps to 720 and is written at once, without any time passing.
    store.setHeight(900);
    EXPECT_EQ(store.height(), 720);
    EXPECT_EQ(stored(), 720);
    EXPECT_EQ(writes, 1);
    // 800 also clamps to 720. Neither call changes the height, so there is no write and no signal.
    store.setHeight(800);  // still 720
    store.setHeight(720);
    runtime->advance(1s);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(changes, 1);

    // A direct assignment is neither clamped nor stored.
    store.assignHeight(5000);
    EXPECT_EQ(store.height(), 5000);
    EXPECT_EQ(changes, 2);
    store.assignHeight(5000);
    EXPECT_EQ(changes, 2);
    runtime->advance(1s);
    EXPECT_EQ(stored(), 720);
    EXPECT_EQ(writes, 1);
}

TEST_F(PacedHeightStoreTest, ADragWritesAtMostEveryQuarterSecondAndAlwaysTheLastHeight) {
    MenuBarPopoverHeightStore store(settings, runtime);
    // 120 motions a second for a second, one point each.
    for (int i = 1; i <= 120; ++i) {
        store.setHeight(420 + i);
        runtime->advance(std::chrono::nanoseconds(1s) / 120);
    }
    EXPECT_EQ(store.height(), 540);
    EXPECT_LE(writes, 5);
    // After a quiet quarter second, the last height, 540, is stored, and no later write follows.
    runtime->advance(250ms);
    EXPECT_EQ(stored(), 540);
    const int afterDrag = writes;
    runtime->advance(1s);
    EXPECT_EQ(writes, afterDrag);

    // A change pending at quit is written by flush.
    store.setHeight(600);
    store.setHeight(610);
    EXPECT_EQ(stored(), 600);
    store.flush();
    EXPECT_EQ(stored(), 610);
    EXPECT_EQ(runtime->pendingTimerCount(), 0u);
}

TEST_F(PacedHeightStoreTest, APendingWriteHappensWhenTheStoreEnds) {
    {
        MenuBarPopoverHeightStore store(settings, runtime);
        // 500 is written at once. 505 is still pending when the block ends, so the destructor
        // writes it and cancels the timer.
        store.setHeight(500);
        store.setHeight(505);
    }
    EXPECT_EQ(stored(), 505);
    EXPECT_EQ(runtime->pendingTimerCount(), 0u);
}

}  // namespace
}  // namespace tavrin::testing
