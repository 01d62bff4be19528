/*
 * Tests how the command list model saves its edits, first through the fixture's fake storage and
 * then through the real command store. Saves run one at a time in revision order. A failed save
 * keeps its edits, and the next save sends them ahead of its own. A read-only folder or an
 * unreadable list file leaves the file's bytes as they were, while the model keeps showing the
 * edits and raises an alert. The tests hold fake saves at a gate and drain the fake runtime with
 * idle() to fix the order of events.
 */
#include "app/viewmodels/command_list_model_fixture.h"

#include "core/command_store.h"
#include "support/read_only_folder.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// The gate holds the first save inside storage, so the second add and the move of "B" to index 0
// queue behind it. Releasing the gate gives revisions 1, 2 and 3 with one edit each, and the disk
// ends as "BA".
TEST_F(CommandListModelTest, SavesRunOneAtATimeInRevisionOrder) {
    makeModel();
    storage->saveGate.hold();
    ASSERT_TRUE(model->add(folder().string(), "one", "A"));
    ASSERT_TRUE(storage->saveGate.waitForCaller());
    ASSERT_TRUE(model->add(folder().string(), "two", "B"));
    model->moveCommands(std::vector<std::string>{model->commands().get()[1].id.string()}, 0);
    runtime->runPending();
    EXPECT_EQ(runtime->backgroundWorkCount(), 1);  // the later saves wait their turn
    storage->saveGate.release();
    idle();
    EXPECT_EQ(storage->savedRevisions, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(storage->editsPerSave, (std::vector<std::size_t>{1, 1, 1}));
    EXPECT_EQ(aliases(storage->onDisk()), "BA");
}

TEST_F(CommandListModelTest, AFailedSavesEditGoesFirstWithTheNextSave) {
    makeModel();
    // Every save fails from here on, so each add leaves its edit pending and raises one alert.
    storage->failSave = true;
    ChangeCounter alerts(model->alert());
    ASSERT_TRUE(model->add(folder().string(), "one", "A"));
    idle();
    ASSERT_TRUE(model->add(folder().string(), "two", "B"));
    idle();
    EXPECT_EQ(alerts.count(), 2);
    EXPECT_EQ(alertTexts(), std::make_pair(std::string("Couldn’t save commands"), std::string("No permission.")));
    EXPECT_EQ(shown(), "AB");

    // A reload meanwhile shows the list with the unsaved edits on top.
    EXPECT_EQ(aliases(probe().withPendingEdits({command("X")})), "ABX");

    storage->failSave = false;
    model->moveCommands(std::vector<std::string>{model->commands().get()[1].id.string()}, 0);
    idle();
    // Each attempt carries every edit still unsaved before its own. The two failed attempts held 1
    // and then 2 edits, and the move's successful save held 3.
    EXPECT_EQ(storage->editsPerSave, (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(aliases(storage->onDisk()), "BA");
    // After the successful save nothing is pending, so a reload over an empty list shows nothing.
    EXPECT_EQ(aliases(probe().withPendingEdits({})), "");
    // The successful save adds no alert to the two the failures raised.
    EXPECT_EQ(alerts.count(), 2);
}

// Uses the real store. The read-only root makes the add and the duplicate each fail with one
// alert, while the model shows "AAB" and the file keeps its earlier bytes. Once the folder is
// writable again, the next add writes all pending edits, so the disk equals the model's list.
TEST_F(CommandListModelTest, AReadOnlyDataFolderFailsEachSaveAndTheNextChangeWritesThemAll) {
    CommandStore(paths).save(commands({"A"}), 1);
    makeModelOverRealStore();
    ReadOnlyFolder readOnly(paths.rootDirectory());
    // Where the folder stays writable this test proves nothing, so it is skipped.
    if (!readOnly.effective()) GTEST_SKIP() << "this machine lets the test write into a read-only folder";
    auto before = readTextFile(paths.commandsFile());
    ChangeCounter alerts(model->alert());

    ASSERT_TRUE(model->add(folder().string(), "two", "B"));
    idle();
    ASSERT_TRUE(model->duplicate(model->commands().get()[0]));
    idle();
    EXPECT_EQ(alerts.count(), 2);
    ASSERT_TRUE(alertTexts());
    EXPECT_EQ(alertTexts()->first, "Couldn’t save commands");
    EXPECT_EQ(shown(), "AAB");
    EXPECT_EQ(readTextFile(paths.commandsFile()), before);

    readOnly.restore();
    ASSERT_TRUE(model->add(folder().string(), "three", "C"));
    idle();
    EXPECT_EQ(alerts.count(), 2);
    EXPECT_EQ(realDisk(), model->commands().get());
    EXPECT_EQ(aliases(realDisk()), "AABC");
}

// The list file is replaced with cut-off JSON after the model loaded it. The save must fail with a
// message that the list couldn't be read, the file must keep exactly those bytes, and no other
// file may appear beside it.
TEST_F(CommandListModelTest, AnUnreadableListFailsEverySaveAndStaysByteIdentical) {
    CommandStore(paths).save(commands({"A"}), 1);
    makeModelOverRealStore();
    const std::string corrupt = "[{\"id\": \"broken\"";
    writeTextFile(paths.commandsFile(), corrupt);
    ASSERT_TRUE(model->add(folder().string(), "two", "B"));
    idle();
    ASSERT_TRUE(alertTexts());
    EXPECT_EQ(alertTexts()->first, "Couldn’t save commands");
    EXPECT_NE(alertTexts()->second.find("couldn’t be read"), std::string::npos) << alertTexts()->second;
    EXPECT_EQ(shown(), "AB");
    EXPECT_EQ(readTextFile(paths.commandsFile()), corrupt);
    auto entries = std::distance(std::filesystem::directory_iterator(paths.rootDirectory()), {});
    EXPECT_EQ(entries, 2);  // the list and its lock, nothing set aside
}

}  // namespace
}  // namespace tavrin::testing
