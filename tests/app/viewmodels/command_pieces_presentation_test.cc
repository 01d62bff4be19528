// The shared command pieces decided headless: the status dot, the branch
// badge and the run button in every run state, and the command menu.
#include <gtest/gtest.h>

#include "app/viewmodels/command_context_menu.h"
#include "app/viewmodels/command_status_presentation.h"
#include "app/viewmodels/run_button_presentation.h"

namespace tavrin {
namespace {

using State = app::CommandRuntimeState;

// Each of the four runtime states is checked against a CSS class, a visible text and a spoken
// label, and the label must be the text prefixed with "Status: ". The starting and stopping texts
// end in the single ellipsis character U+2026, not in three dots, so the comparisons fail if three
// dots are used.
TEST(CommandStatusPresentation, EachStateHasItsColourTextAndSpokenLabel) {
    struct Case {
        State state;
        const char* cssClass;
        const char* text;
    };
    for (const auto& [state, cssClass, text] : std::vector<Case>{
             {State::idle, "idle", "Idle"},
             {State::starting, "starting", "Starting\u2026"},
             {State::running, "running", "Running"},
             {State::stopping, "stopping", "Stopping\u2026"},
         }) {
        auto shown = statusDotPresentation(state);
        EXPECT_EQ(shown.cssClass, cssClass);
        EXPECT_EQ(shown.stateText, text);
        // The expected label is built from the same expected text, so rewording a state text only
        // needs the table changed, as long as the "Status: " prefix stays.
        EXPECT_EQ(shown.accessibilityLabel, std::string("Status: ") + text);
    }
    // The branch name mixes case, a slash and a dash, which shows that both helpers insert the
    // name exactly as given.
    EXPECT_EQ(gitBranchHelpText("Feature/X-1"), "On branch Feature/X-1");
    EXPECT_EQ(gitBranchAccessibilityLabel("main"), "Git branch main");
}

// Only idle and running give an enabled button with an action. The starting and stopping states
// show the "ellipsis" symbol, are disabled and carry RunButtonAction::none, so a click during a
// transition does nothing.
TEST(RunButtonPresentation, EachStateHasItsSymbolTextAndClick) {
    struct Case {
        State state;
        const char* symbol;
        const char* help;
        bool enabled;
        RunButtonAction action;
    };
    for (const auto& c : std::vector<Case>{
             {State::idle, "play.fill", "Start", true, RunButtonAction::start},
             {State::starting, "ellipsis", "Starting", false, RunButtonAction::none},
             {State::running, "stop.fill", "Stop", true, RunButtonAction::stop},
             {State::stopping, "ellipsis", "Stopping", false, RunButtonAction::none},
         }) {
        auto shown = runButtonPresentation(c.state);
        EXPECT_EQ(shown.symbol, c.symbol);
        EXPECT_EQ(shown.helpText, c.help);
        EXPECT_EQ(shown.enabled, c.enabled);
        EXPECT_EQ(shown.action, c.action);
        // The run button must reuse the status dot's CSS class for the same state, so both pieces
        // are coloured alike; changing one mapping without the other fails here.
        EXPECT_EQ(shown.cssClass, statusDotPresentation(c.state).cssClass);
    }
}

// Test double for the run control. runtimeState returns whatever `state` holds at the moment it is
// asked, and each run, stop or restart is recorded as the verb followed by the display title.
// Because of this, a test can change `state` after building menu items and see which call an item
// makes when chosen.
class RecordingRunControl : public CommandRunControl {
public:
    State state = State::idle;
    std::vector<std::string> calls;
    State runtimeState(const SavedCommand&) const override { return state; }
    void run(const SavedCommand& c) override { calls.push_back("run " + c.displayTitle()); }
    void stop(const SavedCommand& c) override { calls.push_back("stop " + c.displayTitle()); }
    void restart(const SavedCommand& c) override { calls.push_back("restart " + c.displayTitle()); }
};

// Fixture with one saved command whose title is "api" and whose path is "/home/u/api". Non-run
// actions record "name title" into the fixture's `calls`, while run-control calls go to
// `control.calls`, keeping the two streams apart. removeFromWorkspace is left unset, so menus are
// built without a workspace unless a test sets it.
class CommandContextMenu : public ::testing::Test {
protected:
    SavedCommand command = SavedCommand::make(Uuid::random(), "api", "/home/u/api", "npm start", Timestamp::now());
    RecordingRunControl control;
    std::vector<std::string> calls;
    CommandContextMenuActions actions;

    CommandContextMenu() {
        actions.runControl = &control;
        // record is a factory: each returned handler captures `name` by value, so it still has its
        // label after record has returned.
        auto record = [this](std::string name) {
            return [this, name](const SavedCommand& c) { calls.push_back(name + " " + c.displayTitle()); };
        };
        actions.open = record("open");
        actions.copyText = [this](const std::string& text) { calls.push_back("copy " + text); };
        actions.edit = record("edit");
        actions.duplicate = record("duplicate");
        actions.requestDeletion = record("delete");
    }

    // Flattens the items into one comparable line. Items are joined by " | ", separators become
    // "-", disabled items get " (off)" and destructive ones " (!)". For example, a disabled Start
    // followed by a separator gives "Start (off) | -".
    static std::string layout(const std::vector<MenuItemDescriptor>& items) {
        std::string out;
        for (const auto& item : items) {
            if (!out.empty()) out += " | ";
            if (item.separator) {
                out += "-";
                continue;
            }
            out += item.title;
            if (!item.enabled) out += " (off)";
            if (item.destructive) out += " (!)";
        }
        return out;
    }
    // Returns the first item with the title. It throws when there is none, so a missing item fails
    // the test instead of leaving a reference to nothing.
    const MenuItemDescriptor& item(const std::vector<MenuItemDescriptor>& items, const std::string& title) {
        for (const auto& i : items) {
            if (i.title == title) return i;
        }
        throw std::runtime_error("no item " + title);
    }
};

// The first item is Start or Stop depending on the state, and Restart appears only while running.
// "Remove from Workspace" appears only when that action is set, and Delete is always last,
// destructive and after a separator.
TEST_F(CommandContextMenu, ItemsPerStateWithAndWithoutAWorkspace) {
    struct Case {
        State state;
        bool workspace;
        const char* expected;
    };
    for (const auto& [state, workspace, expected] : std::vector<Case>{
             {State::idle, false,
              "Start | Shell | Open in (off) | Copy Path | - | Edit | Duplicate | - | Delete (!)"},
             {State::starting, false,
              "Start (off) | Shell | Open in (off) | Copy Path | - | Edit | Duplicate | - | Delete (!)"},
             {State::running, false,
              "Stop | Shell | Open in (off) | Copy Path | Restart | - | Edit | Duplicate | - | Delete (!)"},
             {State::stopping, true,
              "Start (off) | Shell | Open in (off) | Copy Path | - | Edit | Duplicate | Remove from Workspace | - | "
              "Delete (!)"},
             {State::running, true,
              "Stop | Shell | Open in (off) | Copy Path | Restart | - | Edit | Duplicate | Remove from Workspace | - | "
              "Delete (!)"},
         }) {
        // Works on a copy so that setting removeFromWorkspace for one case does not carry into the
        // following cases.
        auto withWorkspace = actions;
        if (workspace) withWorkspace.removeFromWorkspace = [](const SavedCommand&) {};
        EXPECT_EQ(layout(commandContextMenuItems(command, state, withWorkspace)), expected);
    }
    auto running = commandContextMenuItems(command, State::running, actions);
    EXPECT_EQ(running[0].symbol, "stop.fill");
    // While starting, the disabled first item still shows play.fill: its symbol follows Start
    // rather than the starting state.
    EXPECT_EQ(commandContextMenuItems(command, State::starting, actions)[0].symbol, "play.fill");
}

TEST_F(CommandContextMenu, ItemsCallTheirActionsAndStartOrStopRereadsTheState) {
    // These items are built before removeFromWorkspace is set, so only the second list carries
    // that item.
    auto items = commandContextMenuItems(command, State::running, actions);
    actions.removeFromWorkspace = [this](const SavedCommand& c) { calls.push_back("remove " + c.displayTitle()); };
    auto withWorkspace = commandContextMenuItems(command, State::running, actions);
    // Shell records as "open", Copy Path copies the working directory and Delete goes through
    // requestDeletion. Restart is the only one of these that reaches the run control.
    for (const char* title : {"Shell", "Copy Path", "Restart", "Edit", "Duplicate", "Delete"}) item(items, title).action();
    item(withWorkspace, "Remove from Workspace").action();
    EXPECT_EQ(calls, (std::vector<std::string>{"open api", "copy /home/u/api", "edit api", "duplicate api", "delete api",
                                               "remove api"}));
    EXPECT_EQ(control.calls, std::vector<std::string>{"restart api"});

    // Built while running, chosen after the command went idle: it starts.
    control.state = State::idle;
    // The first item reads the runtime state when chosen, not when built. The same item therefore
    // runs when the state is idle and stops when it is running.
    items[0].action();
    control.state = State::running;
    items[0].action();
    EXPECT_EQ(control.calls, (std::vector<std::string>{"restart api", "run api", "stop api"}));
}

}  // namespace
}  // namespace tavrin
