// The sidebar's rules without widgets: the kept expansion and its stored
// form, the rows under each workspace, the shared selection and the command
// row's menu.
#include <gtest/gtest.h>

#include "app/viewmodels/command_sidebar_expansion.h"
#include "app/viewmodels/command_sidebar_navigation.h"
#include "app/viewmodels/command_sidebar_rows.h"
#include "app/viewmodels/manual_main_loop_runtime.h"
#include "app/viewmodels/open_in_folder_menu.h"
#include "app/viewmodels/sidebar_menus.h"
#include "core/file_system.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"

namespace tavrin::testing {
namespace {

// Fixed ids whose text is the upper-case form, so sets can be compared and a lower-case variant of
// kB can be built.
const Uuid kA = *Uuid::parse("AAAAAAAA-0000-4000-8000-000000000001");
const Uuid kB = *Uuid::parse("BBBBBBBB-0000-4000-8000-000000000002");
const Uuid kC = *Uuid::parse("CCCCCCCC-0000-4000-8000-000000000003");

// Fixture with a settings store in a temporary folder. `expansion` shares this store, and every
// test reads the setting back through it.
class CommandSidebarExpansionTest : public ::testing::Test {
protected:
    TempDir dir;
    std::shared_ptr<SettingsStore> defaults =
        std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, dir / "config" / "settings.json");
    CommandSidebarExpansion expansion{defaults};

    // Empty when the key is absent, which lets tests tell "nothing written" apart from an empty
    // array.
    std::optional<Json> stored() const { return defaults->value(CommandSidebarExpansion::kKey); }
    void store(const std::string& json) { defaults->setValue(CommandSidebarExpansion::kKey, Json::parse(json)); }
    // The stored ids, which must be upper-case id texts.
    std::set<Uuid> storedIDs() const {
        std::set<Uuid> ids;
        auto value = stored();
        EXPECT_TRUE(value && value->is_array());
        if (!value || !value->is_array()) return ids;
        for (const auto& element : *value) {
            auto text = element.get<std::string>();
            EXPECT_EQ(Uuid::parse(text)->string(), text);
            ids.insert(*Uuid::parse(text));
        }
        return ids;
    }
};

// Restore rule. The first workspacesChanged reads the setting. A readable array keeps only the ids
// of existing workspaces, and an empty array keeps the set empty. Anything unreadable (absent, not
// an array, or holding even one bad element) expands every workspace. The setting is then
// rewritten in canonical form, so ["<lower-case B>"] is stored back as the upper-case B.
TEST_F(CommandSidebarExpansionTest, RestoreKeepsValidIdsOfExistingWorkspacesAndRewritesTheSetting) {
    struct Case {
        const char* label;
        std::optional<std::string> stored;  // none: absent
        std::set<Uuid> expanded;
    };
    const std::string lowerB = "\"" + kB.lowercaseString() + "\"";
    const Case cases[] = {
        {"absent", std::nullopt, {kA, kB}},
        {"empty text", "\"\"", {kA, kB}},
        {"empty array", "[]", {}},
        {"garbage element", "[\"garbage\"]", {kA, kB}},
        {"one bad among good", "[\"" + kA.string() + "\", 7]", {kA, kB}},
        {"object", "{\"a\": 1}", {kA, kB}},
        {"number", "42", {kA, kB}},
        {"stale id dropped", "[\"" + kA.string() + "\", \"" + kC.string() + "\"]", {kA}},
        {"lower-case id", "[" + lowerB + "]", {kB}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the key before each case so the previous case's rewrite does not become this
        // case's input.
        defaults->removeValue(CommandSidebarExpansion::kKey);
        if (c.stored) store(*c.stored);
        // Uses a fresh instance per case because the restore happens only on the first list an
        // instance sees.
        CommandSidebarExpansion fresh{defaults};
        fresh.workspacesChanged({kA, kB});
        EXPECT_EQ(fresh.expandedWorkspaceIDs().get(), c.expanded);
        EXPECT_EQ(storedIDs(), c.expanded);
    }
}

TEST_F(CommandSidebarExpansionTest, FollowsTheWorkspaceList) {
    // First shown with none: an empty set is stored.
    expansion.workspacesChanged({});
    // Nothing was stored and there are no workspaces, so the restore rewrites the setting as an
    // empty array.
    EXPECT_EQ(*stored(), Json::array());
    // The first workspace after none takes the restore path: the stored empty
    // set keeps it collapsed.
    expansion.workspacesChanged({kA});
    EXPECT_EQ(expansion.expandedWorkspaceIDs().get(), std::set<Uuid>{});
    // One created among others starts expanded.
    expansion.workspacesChanged({kA, kB});
    EXPECT_EQ(expansion.expandedWorkspaceIDs().get(), std::set<Uuid>{kB});
    EXPECT_EQ(storedIDs(), std::set<Uuid>{kB});
    // Expands kA, giving {kA, kB}.
    expansion.toggleWorkspace(kA);
    // A deleted one leaves the set and the setting.
    expansion.workspacesChanged({kA});
    // kB is gone from the list, so it leaves the set: {kA}.
    EXPECT_EQ(storedIDs(), std::set<Uuid>{kA});
    // kC is new and starts expanded, giving {kA, kC}.
    expansion.workspacesChanged({kA, kC});
    // The same list writes nothing; a reorder writes the set again.
    defaults->removeValue(CommandSidebarExpansion::kKey);
    expansion.workspacesChanged({kA, kC});
    EXPECT_FALSE(stored());
    expansion.workspacesChanged({kC, kA});
    // Only the order changed, yet the set is written again.
    EXPECT_EQ(storedIDs(), (std::set<Uuid>{kA, kC}));
    // All deleted, then one created while nothing is stored: expanded.
    expansion.workspacesChanged({});
    defaults->removeValue(CommandSidebarExpansion::kKey);
    // The list went from none to one, so the restore path runs. With nothing stored, it expands
    // all, giving {kB}.
    expansion.workspacesChanged({kB});
    EXPECT_EQ(expansion.expandedWorkspaceIDs().get(), std::set<Uuid>{kB});
}

TEST_F(CommandSidebarExpansionTest, TogglesAndAllExpandedLookOnlyAtExistingWorkspaces) {
    // With no workspace list seen yet, allExpanded is false.
    EXPECT_FALSE(expansion.allExpanded());
    expansion.toggleAllWorkspaces();  // before any list: nothing to expand
    EXPECT_EQ(expansion.expandedWorkspaceIDs().get(), std::set<Uuid>{});

    // kC names no workspace in the coming list {kA, kB}. The array is still readable, so the
    // restore keeps nothing and both stay collapsed.
    store("[\"" + kC.string() + "\"]");
    expansion.workspacesChanged({kA, kB});
    EXPECT_FALSE(expansion.allExpanded());
    expansion.toggleWorkspace(kA);
    EXPECT_TRUE(expansion.isExpanded(kA));
    EXPECT_FALSE(expansion.allExpanded());
    // With kA expanded and kB not, toggleAllWorkspaces expands all. Once all are expanded, the
    // next call collapses all.
    expansion.toggleAllWorkspaces();
    EXPECT_TRUE(expansion.allExpanded());
    EXPECT_EQ(storedIDs(), (std::set<Uuid>{kA, kB}));
    expansion.toggleAllWorkspaces();
    EXPECT_EQ(storedIDs(), std::set<Uuid>{});
    expansion.toggleWorkspace(kB);
    expansion.toggleWorkspace(kB);
    EXPECT_FALSE(expansion.isExpanded(kB));

    // A foreign id in the set neither helps nor hinders.
    CommandSidebarExpansion withForeign{defaults};
    store("[\"" + kA.string() + "\", \"" + kB.string() + "\"]");
    withForeign.workspacesChanged({kA, kB});
    // kC is not a workspace, so the set holds a foreign id. allExpanded looks only at kA and kB.
    withForeign.toggleWorkspace(kC);
    EXPECT_TRUE(withForeign.allExpanded());
    withForeign.toggleWorkspace(kB);
    EXPECT_FALSE(withForeign.allExpanded());
}

// When the write fails, the toggle still changes the shown set, but the setting keeps its old
// content. The next successful write brings the two back in line.
TEST_F(CommandSidebarExpansionTest, AnUnwritableSettingKeepsTheShownSet) {
    expansion.workspacesChanged({kA});
    ReadOnlyFolder readOnly(dir / "config");
    // Skips where the folder stays writable despite the attempt.
    if (!readOnly.effective()) GTEST_SKIP() << "the folder cannot be made read-only here";
    expansion.toggleWorkspace(kA);
    // The failed write did not undo the collapse on screen.
    EXPECT_FALSE(expansion.isExpanded(kA));
    EXPECT_EQ(storedIDs(), std::set<Uuid>{kA});
    readOnly.restore();
    expansion.toggleWorkspace(kA);
    // The toggle expands kA again, and the write now succeeds with the same content as before.
    EXPECT_EQ(storedIDs(), std::set<Uuid>{kA});
}

// Each command's alias is its name and its working directory is "/srv/<name>".
SavedCommand commandNamed(const std::string& name) {
    return SavedCommand::make(Uuid::random(), name, "/srv/" + name, "run " + name, Timestamp::now());
}

// Concatenates the aliases. It dereferences alias, so every command passed in must have one, as
// commandNamed ensures.
std::string names(const std::vector<SavedCommand>& commands) {
    std::string out;
    for (const auto& c : commands) out += *c.alias;
    return out;
}

// commandsInWorkspace keeps the order of the shown list, not the workspace's own order, drops ids
// of no command and lists a repeated id once. Dev holds c, an unknown id, a and c: with shown c,
// b, a it gives "ca", and with a, b, c it gives "ac".
TEST(CommandSidebarRowsTest, MembersFollowTheShownOrderAndSkipUnknownIds) {
    auto a = commandNamed("a"), b = commandNamed("b"), c = commandNamed("c");
    SavedWorkspace dev{kA, "Dev", {c.id, Uuid::random(), a.id, c.id}, std::nullopt};
    SavedWorkspace empty{kB, "Empty", {Uuid::random()}, std::nullopt};
    const std::vector<SavedCommand> shown{c, b, a};
    EXPECT_EQ(names(commandsInWorkspace(dev, shown)), "ca");
    EXPECT_EQ(names(commandsInWorkspace(dev, {a, b, c})), "ac");
    EXPECT_EQ(names(commandsInWorkspace(empty, shown)), "");

    // Sections follow the order of the workspace list given. A section is expanded only when its
    // id is in the set, here {kA}.
    auto sections = sidebarSections({empty, dev}, shown, {kA});
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].workspace.name, "Empty");
    EXPECT_FALSE(sections[0].expanded);
    EXPECT_EQ(names(sections[1].commands), "ca");
    EXPECT_TRUE(sections[1].expanded);

    // The label counts ids, also those of no command and repeats.
    EXPECT_EQ(workspaceAccessibilityLabel(dev), "Dev, 4 commands");
    // An empty name still produces the ", N commands" form, with nothing before the comma.
    EXPECT_EQ(workspaceAccessibilityLabel(SavedWorkspace{kC, "", {}, std::nullopt}), ", 0 commands");
}

// The first flag decides whether the button is enabled. The second switches symbol and help text
// to the collapse form.
TEST(CommandSidebarRowsTest, ExpandAllButton) {
    auto none = expandAllButtonPresentation(false, false);
    EXPECT_EQ(none.symbol, "rectangle.expand.vertical");
    EXPECT_EQ(none.help, "Expand All Workspaces");
    EXPECT_FALSE(none.enabled);
    auto some = expandAllButtonPresentation(true, false);
    EXPECT_EQ(some.help, "Expand All Workspaces");
    EXPECT_TRUE(some.enabled);
    auto all = expandAllButtonPresentation(true, true);
    EXPECT_EQ(all.symbol, "rectangle.compress.vertical");
    EXPECT_EQ(all.help, "Collapse All Workspaces");
}

// The navigation shares three observed values, with the selection starting at the dashboard. The
// runtime is manual, so deferred work runs only on runPending.
class CommandSidebarNavigationTest : public ::testing::Test {
protected:
    ManualMainLoopRuntime runtime;
    Observed<std::optional<CommandListFilter>> selection{CommandListFilter::dashboard};
    Observed<std::optional<Uuid>> selectedWorkspaceID;
    Observed<std::optional<Uuid>> selectedCommandID;
    CommandSidebarNavigation navigation{{selection, selectedWorkspaceID, selectedCommandID}, runtime};
};

// selectWorkspace changes nothing until the runtime's turn. The listener then sees the workspace
// already set when the selection signals, so the workspace is assigned before the destination is
// cleared.
TEST_F(CommandSidebarNavigationTest, SelectingAWorkspaceWaitsOneTurnThenClearsTheDestination) {
    std::vector<std::string> seen;
    selection.signalChanged().connect([&] {
        seen.push_back(std::string("selection; workspace ") + (selectedWorkspaceID.get() ? "set" : "empty"));
    });
    navigation.selectWorkspace(kA);
    EXPECT_EQ(selection.get(), CommandListFilter::dashboard);
    EXPECT_FALSE(selectedWorkspaceID.get());
    runtime.runPending();
    EXPECT_EQ(selectedWorkspaceID.get(), kA);
    EXPECT_FALSE(selection.get());
    EXPECT_EQ(seen, std::vector<std::string>{"selection; workspace set"});
    EXPECT_TRUE(navigation.isWorkspaceHighlighted(kA));
    EXPECT_FALSE(navigation.isDestinationHighlighted(CommandListFilter::dashboard));

    // A press whose turn comes after the sidebar is gone changes nothing.
    {
        ManualMainLoopRuntime other;
        Observed<std::optional<CommandListFilter>> otherSelection{CommandListFilter::ports};
        Observed<std::optional<Uuid>> otherWorkspace, otherCommand;
        {
            // Destroyed before runPending, so its deferred work must not touch the shared values.
            CommandSidebarNavigation gone{{otherSelection, otherWorkspace, otherCommand}, other};
            gone.selectWorkspace(kA);
        }
        other.runPending();
        EXPECT_EQ(otherSelection.get(), CommandListFilter::ports);
        EXPECT_FALSE(otherWorkspace.get());
    }
}

// Any destination clears the workspace selection. A command row is highlighted only when the
// destination is detail and the selected command id matches.
TEST_F(CommandSidebarNavigationTest, AnyDestinationClearsTheWorkspaceAndOnlyDetailHighlightsACommand) {
    selectedCommandID.set(kC);
    // The dashboard shows: no command row is highlighted.
    EXPECT_FALSE(navigation.isCommandHighlighted(kC));
    for (auto destination : {CommandListFilter::ports, CommandListFilter::detail, CommandListFilter::settings,
                             CommandListFilter::dashboard}) {
        navigation.selectWorkspace(kB);
        runtime.runPending();
        EXPECT_FALSE(navigation.isCommandHighlighted(kC));
        // From a destination row, or from elsewhere (palette, links, opening).
        if (destination == CommandListFilter::detail) {
            // Setting the observed value directly, without chooseDestination, must also clear the
            // workspace, so the navigation reacts to the value's change signal.
            selection.set(destination);
        } else {
            navigation.chooseDestination(destination);
        }
        EXPECT_FALSE(selectedWorkspaceID.get());
        EXPECT_TRUE(navigation.isDestinationHighlighted(destination));
        EXPECT_EQ(navigation.isCommandHighlighted(kC), destination == CommandListFilter::detail);
        EXPECT_FALSE(navigation.isCommandHighlighted(kA));
    }
    // Emptying the destination leaves the workspace alone.
    selectedWorkspaceID.set(kA);
    selection.set(std::nullopt);
    EXPECT_EQ(selectedWorkspaceID.get(), kA);
}

// Same recording double as the other test file, but it records the alias.
class RecordingRunControl : public CommandRunControl {
public:
    app::CommandRuntimeState state = app::CommandRuntimeState::idle;
    std::vector<std::string> calls;
    app::CommandRuntimeState runtimeState(const SavedCommand&) const override { return state; }
    void run(const SavedCommand& c) override { calls.push_back("run " + *c.alias); }
    void stop(const SavedCommand& c) override { calls.push_back("stop " + *c.alias); }
    void restart(const SavedCommand& c) override { calls.push_back("restart " + *c.alias); }
};

// Renders each item as its title, then " [symbol]" when there is a symbol, " (off)" when disabled
// and " !" when destructive; separators become "-". For example, "Delete [trash] !".
std::vector<std::string> menuTexts(const std::vector<MenuItemDescriptor>& items) {
    std::vector<std::string> texts;
    for (const auto& item : items) {
        if (item.separator) {
            texts.push_back("-");
            continue;
        }
        texts.push_back(item.title + (item.symbol.empty() ? "" : " [" + item.symbol + "]") +
                        (item.enabled ? "" : " (off)") + (item.destructive ? " !" : ""));
    }
    return texts;
}

TEST(SidebarCommandMenuTest, EntriesPerStateAndTheToggleReadsTheStateWhenChosen) {
    using State = app::CommandRuntimeState;
    auto api = commandNamed("api");
    RecordingRunControl control;
    std::vector<std::string> asked;
    SidebarCommandMenuActions actions;
    actions.runControl = &control;
    actions.edit = [&](const SavedCommand& c) { asked.push_back("edit " + *c.alias); };
    actions.duplicate = [&](const SavedCommand& c) { asked.push_back("duplicate " + *c.alias); };
    actions.remove = [&](const SavedCommand& c) { asked.push_back("remove " + *c.alias); };

    struct Case {
        State state;
        std::vector<std::string> texts;
    };
    // Shared tail. With the head, it fixes the indexes: 0 is Start or Stop, 1 Restart, 2 Open in,
    // 3 Edit, 4 Duplicate, 5 the separator and 6 Delete.
    const std::vector<std::string> tail{"Open in [arrow.up.forward.app] (off)", "Edit [pencil]", "Duplicate [plus.square.on.square]", "-",
                                        "Delete [trash] !"};
    auto with = [&](std::vector<std::string> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Restart is enabled only while running, and Start is disabled while starting or stopping.
    const Case cases[] = {
        {State::idle, with({"Start [play.fill]", "Restart [arrow.clockwise] (off)"})},
        {State::running, with({"Stop [stop.fill]", "Restart [arrow.clockwise]"})},
        {State::starting, with({"Start [play.fill] (off)", "Restart [arrow.clockwise] (off)"})},
        {State::stopping, with({"Start [play.fill] (off)", "Restart [arrow.clockwise] (off)"})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(menuTexts(sidebarCommandMenuItems(api, c.state, actions)), c.texts);
    }

    // Built while running; the run ended before "Stop" was chosen.
    auto items = sidebarCommandMenuItems(api, State::running, actions);
    control.state = State::idle;
    // The item built as Stop runs, because the state read at choice time is idle.
    items[0].action();
    // Restart is recorded even though the state is idle when it is chosen.
    items[1].action();
    control.state = State::running;
    items[0].action();
    EXPECT_EQ(control.calls, (std::vector<std::string>{"run api", "restart api", "stop api"}));
    // Indexes 3, 4 and 6 skip the separator at 5.
    items[3].action();
    items[4].action();
    items[6].action();
    EXPECT_EQ(asked, (std::vector<std::string>{"edit api", "duplicate api", "remove api"}));

    // With a launcher: the submenu of the installed applications, each
    // opening the command's own folder.
    OpenInLauncher launcher;
    // The fake launcher ignores the application and records only the folder it is asked to open.
    launcher.open = [&](const std::string& folder, const OpenInApplication&, const Glib::RefPtr<Gio::AppLaunchContext>&,
                        OpenInFolderService::Completion) { asked.push_back("open in " + folder); };
    actions.openIn = launcher;
    items = sidebarCommandMenuItems(api, State::idle, actions);
    EXPECT_EQ(items[2].title, "Open in");
    // The submenu has as many entries as openInFolderMenu gives for the same folder. With no
    // applications installed, it is empty and the loop checks nothing.
    EXPECT_EQ(items[2].submenu.size(), openInFolderMenu(api.workingDirectory, launcher).submenu.size());
    for (const auto& application : items[2].submenu) {
        application.action();
        EXPECT_EQ(asked.back(), "open in /srv/api");
    }

    int renamed = 0, removed = 0;
    // The first callback is rename and the second delete. Only the delete entry is destructive,
    // and index 1 calls the second callback.
    auto workspaceItems = workspaceRowMenuItems([&] { ++renamed; }, [&] { ++removed; });
    EXPECT_EQ(menuTexts(workspaceItems),
              (std::vector<std::string>{"Rename\u2026 [pencil]", "Delete Workspace [trash] !"}));
    workspaceItems[1].action();
    EXPECT_EQ(std::make_pair(renamed, removed), std::make_pair(0, 1));
}

}  // namespace
}  // namespace tavrin::testing
