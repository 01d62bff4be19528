// The card grid's rules decided headless: its columns, a card's menu and
// look, the drag tracker and the deletion it confirms.
#include <gtest/gtest.h>

#include "app/viewmodels/command_grid_card_menu.h"
#include "app/viewmodels/command_grid_layout.h"
#include "app/viewmodels/command_grid_state.h"
#include "app/viewmodels/open_in_folder_menu.h"

namespace tavrin::testing {
namespace {

using State = app::CommandRuntimeState;

// A command with a random id, the given alias, /srv/app as its folder and "run" as its command
// line.
SavedCommand named(std::string alias) {
    return SavedCommand::make(Uuid::random(), std::move(alias), "/srv/app", "run", Timestamp::now());
}

// The cases fit this rule: the card width is the width minus 24, minus 12 per gap, divided by the
// number of columns, kept at or above 0 and at most 320, and the column count is the largest that
// keeps cards at least 240 wide. For example, 1080 − 24 − 36 = 1020, and 1020 / 4 = 255. At 515
// two columns would give 239.5, so there is one column.
TEST(CommandGridLayout, ColumnsOfAtLeast240AndCardsOfAtMost320) {
    struct Case {
        int width;
        int columns;
        int card;
    };
    for (auto c : std::vector<Case>{{0, 1, 0},
                                    {200, 1, 176},   // narrower than one card: still one column
                                    {264, 1, 240},
                                    {515, 1, 320},   // one column, capped
                                    {516, 2, 240},
                                    {767, 2, 320},   // (767 - 36) / 2 = 365, capped
                                    {768, 3, 240},
                                    {1080, 4, 255},
                                    {3000, 11, 259}}) {
        EXPECT_EQ(CommandGridLayout::columnCount(c.width), c.columns) << c.width;
        EXPECT_EQ(CommandGridLayout::cardWidth(c.width), c.card) << c.width;
    }
}

// Reports every command as idle and records each run, stop and restart call with the command's
// title.
class RecordingRunControl : public CommandRunControl {
public:
    State runtimeState(const SavedCommand&) const override { return State::idle; }
    void run(const SavedCommand& c) override { calls.push_back("run " + c.displayTitle()); }
    void stop(const SavedCommand& c) override { calls.push_back("stop " + c.displayTitle()); }
    void restart(const SavedCommand& c) override { calls.push_back("restart " + c.displayTitle()); }
    std::vector<std::string> calls;
};

// Flattens a menu into one string for comparison: items are joined by "|", a separator becomes
// "-", a disabled item gets "(off)" and a destructive one gets "!".
std::string titles(const std::vector<MenuItemDescriptor>& items) {
    std::string joined;
    for (const auto& item : items) {
        if (!joined.empty()) joined += "|";
        joined += item.separator ? "-" : item.title + (item.enabled ? "" : "(off)") + (item.destructive ? "!" : "");
    }
    return joined;
}

TEST(CommandGridCardMenu, ItemsFollowTheStateAndTheWorkspace) {
    RecordingRunControl control;
    std::vector<std::string> called;
    auto record = [&](const char* what) {
        return [&called, what](const SavedCommand& c) { called.push_back(std::string(what) + " " + c.displayTitle()); };
    };
    CommandContextMenuActions actions;
    actions.runControl = &control;
    actions.open = record("open");
    actions.edit = record("edit");
    actions.duplicate = record("duplicate");
    actions.requestDeletion = record("delete");
    const std::string common = "Open Shell|Open in(off)|Edit|Duplicate|-|Delete!";
    struct Case {
        State state;
        std::string expected;
    };
    // Idle offers Start, and running offers Stop and Restart. While starting or stopping, no run
    // items are shown, but the leading separator stays. Without an openIn launcher, "Open in" is
    // disabled, and without removeFromWorkspace there is no Remove item.
    for (const auto& c : std::vector<Case>{{State::idle, "Start|-|" + common},
                                           {State::running, "Stop|Restart|-|" + common},
                                           {State::starting, "-|" + common},
                                           {State::stopping, "-|" + common}}) {
        EXPECT_EQ(titles(commandGridCardMenuItems(named("api"), c.state, actions)), c.expected);
    }

    actions.removeFromWorkspace = record("remove");
    OpenInLauncher launcher;
    launcher.open = [&](const std::string& folder, const OpenInApplication&, const Glib::RefPtr<Gio::AppLaunchContext>&,
                        OpenInFolderService::Completion) { called.push_back("open in " + folder); };
    actions.openIn = launcher;
    auto items = commandGridCardMenuItems(named("api"), State::running, actions);
    // Adding the launcher enables "Open in", and adding removeFromWorkspace inserts its item after
    // Duplicate.
    EXPECT_EQ(titles(items), "Stop|Restart|-|Open Shell|Open in|Edit|Duplicate|Remove from Workspace|-|Delete!");
    std::vector<std::string> symbols;
    for (const auto& item : items) {
        // Items without an action, such as separators, are skipped. The rest go either to the run
        // control or to the recording actions.
        if (item.action) item.action();
        symbols.push_back(item.symbol);
    }
    EXPECT_EQ(control.calls, (std::vector<std::string>{"stop api", "restart api"}));
    EXPECT_EQ(called, (std::vector<std::string>{"open api", "edit api", "duplicate api", "remove api", "delete api"}));
    // "Open in" holds a submenu of applications opening the command's folder.
    EXPECT_EQ(items[4].submenu.size(), openInFolderMenu(named("api").workingDirectory, launcher).submenu.size());
    for (const auto& application : items[4].submenu) application.action();
    // Each submenu entry calls the launcher with the command's folder, adding one call apiece
    // after the five recorded actions.
    EXPECT_EQ(called.size(), 5 + items[4].submenu.size());
    EXPECT_EQ(symbols, (std::vector<std::string>{"stop.fill", "arrow.clockwise", "", "terminal", "arrow.up.forward.app",
                                                 "pencil", "plus.square.on.square", "rectangle.stack.badge.minus", "",
                                                 "trash"}));
    // The first item of an idle card is Start, which runs the command.
    commandGridCardMenuItems(named("web"), State::idle, actions).front().action();
    EXPECT_EQ(control.calls.back(), "run web");
}

TEST(CommandCardAppearance, DropTargetBeforeHoverBeforeNormal) {
    EXPECT_EQ(commandCardAppearance(true, true), CommandCardAppearance::dropTargeted);
    EXPECT_EQ(commandCardAppearance(true, false), CommandCardAppearance::dropTargeted);
    EXPECT_EQ(commandCardAppearance(false, true), CommandCardAppearance::hovered);
    EXPECT_EQ(commandCardAppearance(false, false), CommandCardAppearance::normal);
}

TEST(CommandGridState, ALateLeaveOfThePreviousCardKeepsTheCardEnteredSince) {
    CommandGridState state;
    auto a = Uuid::random(), b = Uuid::random();
    EXPECT_FALSE(state.dropTargetCommandID());
    // dragEntered returns true only when the drop target changes, and re-entering the current
    // target returns false.
    EXPECT_TRUE(state.dragEntered(a));
    EXPECT_TRUE(state.dragEntered(b));
    // Leaving a card that is no longer the target changes nothing. Leaving the current target
    // clears it and returns true; leaving again returns false.
    EXPECT_FALSE(state.dragLeft(a));  // late: B stays
    EXPECT_TRUE(state.isDropTargeted(b));
    EXPECT_FALSE(state.isDropTargeted(a));
    EXPECT_FALSE(state.dragEntered(b));
    EXPECT_TRUE(state.dragLeft(b));
    EXPECT_FALSE(state.dropTargetCommandID());
    EXPECT_FALSE(state.dragLeft(b));
}

TEST(CommandGridState, OnlyTheDestructiveAnswerDeletesAndForgetsThePendingCommand) {
    CommandGridState state;
    std::vector<std::string> deleted;
    auto remove = [&](const SavedCommand& c) { deleted.push_back(c.displayTitle()); };
    state.confirmDeletion(remove);  // nothing pending
    EXPECT_TRUE(deleted.empty());

    auto api = named("api"), web = named("web");
    state.requestDeletion(api);
    EXPECT_TRUE(state.isConfirmingDeletion());
    // Dismissing without confirming ends the confirmation but keeps the pending command.
    state.deletionDismissed();  // cancelled
    EXPECT_FALSE(state.isConfirmingDeletion());
    EXPECT_EQ(state.commandPendingDeletion()->id, api.id);
    EXPECT_TRUE(deleted.empty());

    state.requestDeletion(web);
    state.confirmDeletion(remove);
    // Confirming deletes once, and the dismissal that follows forgets the pending command.
    state.deletionDismissed();
    EXPECT_EQ(deleted, std::vector<std::string>{"web"});
    EXPECT_FALSE(state.commandPendingDeletion());
    state.confirmDeletion(remove);  // a second answer deletes nothing more
    EXPECT_EQ(deleted.size(), 1u);

    // Editing keeps the command until the editor closes.
    state.edit(api);
    EXPECT_EQ(state.commandToEdit()->id, api.id);
    state.editorClosed();
    EXPECT_FALSE(state.commandToEdit());
}

}  // namespace
}  // namespace tavrin::testing
