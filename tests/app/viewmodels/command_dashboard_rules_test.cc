// The dashboard's rules decided headless: what it presents, selection and
// deletion, drops between rows, and the row updates of a monitoring pass.
#include "app/viewmodels/command_list_model_fixture.h"

#include "app/viewmodels/command_dashboard_state.h"
#include "app/viewmodels/command_row_states.h"
#include "app/viewmodels/command_table_drop.h"
#include "app/viewmodels/command_table_order.h"
#include "core/command_store.h"

namespace tavrin::testing {
namespace {

// A command with a random id, the given alias (possibly none) and folder, and "run" as its command
// line.
SavedCommand named(std::optional<std::string> alias, std::string folder = "/srv/app") {
    return SavedCommand::make(Uuid::random(), std::move(alias), std::move(folder), "run", Timestamp::now());
}

TEST(DashboardPresentationRule, EmptyWinsOverTheModeElseTheModeDecides) {
    std::vector<SavedCommand> none, one{named("a")};
    EXPECT_EQ(dashboardPresentation(none, CommandDisplayMode::grid), DashboardPresentation::emptyState);
    EXPECT_EQ(dashboardPresentation(none, CommandDisplayMode::list), DashboardPresentation::emptyState);
    EXPECT_EQ(dashboardPresentation(one, CommandDisplayMode::grid), DashboardPresentation::grid);
    EXPECT_EQ(dashboardPresentation(one, CommandDisplayMode::list), DashboardPresentation::table);
}

TEST(DashboardState, SelectionOpensChangesToAnIdAndDeletionClearsOnlyItsOwnSelection) {
    auto a = named("api"), b = named(std::nullopt, "/srv/web");
    std::vector<SavedCommand> commands{a, b};
    CommandDashboardState state;
    // command() returns the first entry in `commands` whose id is in the set. a comes before b
    // there, so a is returned, whatever order the set was written in.
    EXPECT_EQ(CommandDashboardState::command({b.id, a.id}, commands)->id, a.id);  // display order, not set order
    EXPECT_FALSE(CommandDashboardState::command({Uuid::random()}, commands));

    EXPECT_EQ(state.select(a.id, commands)->id, a.id);
    // select returns a command only when the selection changes to the id of an existing command. A
    // repeat, nullopt and an unknown id all return nothing, and a is selected again afterwards.
    EXPECT_FALSE(state.select(a.id, commands));  // no change, nothing opens
    EXPECT_FALSE(state.select(std::nullopt, commands));
    EXPECT_FALSE(state.select(Uuid::random(), commands));
    state.select(a.id, commands);

    // With nothing pending, the title is the generic one and deletePendingCommand calls nothing.
    EXPECT_EQ(state.deletionTitle(), "Delete this command?");
    std::vector<std::string> deleted;
    auto remove = [&](const SavedCommand& c) { deleted.push_back(c.displayTitle()); };
    state.deletePendingCommand(remove);
    EXPECT_TRUE(deleted.empty());

    state.requestDeletion(b);
    // The title uses displayTitle. b has no alias, so its folder is shown.
    EXPECT_EQ(state.deletionTitle(), "Delete /srv/web?");
    state.deletePendingCommand(remove);
    // Deleting a command that is not selected keeps the selection. Deleting the selected one,
    // below, clears the selection along with the pending command.
    EXPECT_EQ(state.selection(), a.id);
    state.requestDeletion(a);
    EXPECT_EQ(state.deletionTitle(), "Delete api?");
    state.deletePendingCommand(remove);
    EXPECT_FALSE(state.selection());
    EXPECT_FALSE(state.commandPendingDeletion());
    EXPECT_EQ(deleted, (std::vector<std::string>{"/srv/web", "api"}));
}

class CommandTableDropTest : public CommandListModelTest {
protected:
    std::vector<SavedCommand> stored;

    // Each test starts from four commands, A to D, saved to the real store at revision 1, with a
    // model loaded over that store.
    void SetUp() override {
        stored = commands({"A", "B", "C", "D"});
        CommandStore(paths).save(stored, 1);
        makeModelOverRealStore();
    }
    // Returns the stored commands whose alias starts with each letter, in the order the letters
    // are given. For example, "DB" gives D, then B.
    std::vector<SavedCommand> pick(const std::string& names) {
        std::vector<SavedCommand> out;
        for (char name : names) {
            for (const auto& c : stored) {
                if ((*c.alias)[0] == name) out.push_back(c);
            }
        }
        return out;
    }
    std::string id(char name) { return pick(std::string(1, name)).at(0).id.string(); }
};

// The offset indexes the shown rows, and the drop lands before that shown row in the stored order,
// or after the last shown row when the offset is past the end. For example, with "BD" shown, D
// dropped at 0 goes before B in ABCD, giving ADBC. B dropped at 2 goes after D, giving ACDB.
TEST_F(CommandTableDropTest, DropsLandBesideTheShownNeighbourInTheStoredOrder) {
    struct Case {
        const char* shown;
        char dragged;
        std::int64_t offset;
        const char* expected;
    };
    for (const auto& [shownNames, dragged, offset, expected] : std::vector<Case>{
             {"ABCD", 'A', 3, "BCAD"},  // the full order: the offset itself
             {"ABCD", 'A', 4, "BCDA"},
             {"ABCD", 'D', 0, "DABC"},
             {"ABCD", 'B', 1, "ABCD"},  // onto its own place
             {"ABCD", 'B', 2, "ABCD"},
             {"BD", 'D', 0, "ADBC"},    // a workspace showing B, D
             {"BD", 'B', 2, "ACDB"},    // after the last shown row
             {"DCBA", 'A', 0, "BCAD"},  // Z–A: before D
             {"DCBA", 'D', 4, "ADBC"},  // after the shown last, A
         }) {
        // Disk and model are reset for each case so the cases don't build on one another.
        CommandStore(paths).save(stored, 1);
        makeModelOverRealStore();
        dropIntoCommandTable(*model, pick(shownNames), {id(dragged)}, offset);
        EXPECT_EQ(shown(), expected) << shownNames << ": " << dragged << " at " << offset;
        idle();
        // After the model's pending work runs, the real store on disk holds the same order.
        EXPECT_EQ(aliases(realDisk()), expected);
    }
}

// Texts that are not exactly the id of a stored command are ignored: a prefixed id, a non-UUID, an
// id not in the list, and no text at all. Revision 0 shows that nothing changed or was saved.
TEST_F(CommandTableDropTest, ForeignTextsChangeAndSaveNothing) {
    auto deleted = command("X");
    for (const std::vector<std::string>& texts : std::vector<std::vector<std::string>>{
             {"workspace:" + stored[0].id.string()},
             {"not a uuid"},
             {deleted.id.string()},
             {},
         }) {
        dropIntoCommandTable(*model, stored, texts, 0);
        EXPECT_EQ(shown(), "ABCD");
        EXPECT_EQ(model->revision(), 0);
    }
    // Only the first of several texts moves.
    dropIntoCommandTable(*model, stored, {id('D'), id('C')}, 0);
    EXPECT_EQ(shown(), "DABC");
}

TEST(CommandTableOrder, StoredIndexOfTheShownNeighbour) {
    std::vector<Uuid> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(Uuid::random());
    // With nothing shown, the index is the end of the stored list: 4.
    EXPECT_EQ(storedDropIndex({}, ids, 0), 4);
    // The shown list is ids[3], ids[1]. At offset 1 the neighbour is ids[1], at stored index 1. An
    // offset of 2 or more lands after the last shown row, ids[1], which is index 2.
    EXPECT_EQ(storedDropIndex({ids[3], ids[1]}, ids, 1), 1);
    EXPECT_EQ(storedDropIndex({ids[3], ids[1]}, ids, 2), 2);
    EXPECT_EQ(storedDropIndex({ids[3], ids[1]}, ids, 9), 2);
    // A shown id that is not stored gives no index.
    EXPECT_FALSE(storedDropIndex({Uuid::random()}, ids, 0));
}

// rowSplice keeps the longest common head and then the longest common tail, and replaces only the
// middle. It returns nothing when the lists are equal.
TEST(CommandTableOrder, OneSpliceKeepsTheCommonHeadAndTail) {
    std::vector<Uuid> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(Uuid::random());
    auto x = Uuid::random();
    using V = std::vector<Uuid>;
    EXPECT_FALSE(rowSplice(ids, ids));
    EXPECT_EQ(rowSplice({}, {ids[0]}), (RowSplice{0, 0, {ids[0]}}));
    EXPECT_EQ(rowSplice(ids, V{ids[0], ids[1], x, ids[2], ids[3], ids[4]}), (RowSplice{2, 0, {x}}));
    EXPECT_EQ(rowSplice(ids, V{ids[0], ids[1], ids[3], ids[4]}), (RowSplice{2, 1, {}}));
    EXPECT_EQ(rowSplice(ids, V{ids[0], ids[3], ids[1], ids[2], ids[4]}), (RowSplice{1, 3, {ids[3], ids[1], ids[2]}}));
    // After the common head of one, the tail cannot reuse that same element, so one element is
    // removed at 1.
    EXPECT_EQ(rowSplice(V{ids[0], ids[0]}, V{ids[0]}), (RowSplice{1, 1, {}}));
    EXPECT_EQ(rowSplice(ids, {}), (RowSplice{0, 5, {}}));
    // Applying the splice gives the wanted list.
    V wanted{x, ids[4], ids[2]};
    auto splice = *rowSplice(ids, wanted);
    V applied = ids;
    applied.erase(applied.begin() + splice.position, applied.begin() + splice.position + splice.removed);
    applied.insert(applied.begin() + splice.position, splice.added.begin(), splice.added.end());
    EXPECT_EQ(applied, wanted);
}

TEST(CommandRowStatesRule, APassReportsOnlyRowsWhoseStateChanged) {
    auto a = named("a"), b = named("b"), c = named("c");
    std::vector<SavedCommand> rows{a, b, c};
    CommandRowStates states;
    // With no earlier states known, the first pass reports every row; the same inputs again report
    // none.
    EXPECT_EQ(states.update(rows, {}, {}, {}), (std::set<Uuid>{a.id, b.id, c.id}));
    EXPECT_TRUE(states.update(rows, {}, {}, {}).empty());
    // As traced here, a row in both the first and the second set is starting, one in both the
    // first and the third set is stopping, and one in the first set alone is running.
    EXPECT_EQ(states.update(rows, {b.id}, {b.id}, {}), std::set<Uuid>{b.id});
    EXPECT_EQ(states.state(b.id), app::CommandRuntimeState::starting);
    EXPECT_EQ(states.update(rows, {b.id, c.id}, {}, {c.id}), (std::set<Uuid>{b.id, c.id}));
    EXPECT_EQ(states.state(b.id), app::CommandRuntimeState::running);
    EXPECT_EQ(states.state(c.id), app::CommandRuntimeState::stopping);
}

}  // namespace
}  // namespace tavrin::testing
