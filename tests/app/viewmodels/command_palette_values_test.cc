/*
 * Pins down the palette's value types without a model. Actions are matched against queries by text
 * containment. Each action carries fixed texts, flags and a raw value that must parse back
 * exactly. Items get string ids built from the command's UUID, while their equality compares the
 * whole command. Levels and filters compare by value, and filters hash consistently with that
 * equality.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "app/viewmodels/command_palette_action.h"
#include "app/viewmodels/command_palette_filter.h"
#include "app/viewmodels/command_palette_item.h"
#include "app/viewmodels/command_palette_level.h"
#include "support/root_locale_test.h"

namespace tavrin {

// Lets googletest print an action by its raw value in failure messages; it is looked up in the
// enum's own namespace, so it must stay outside the anonymous one.
void PrintTo(CommandPaletteAction action, std::ostream* out) { *out << rawValue(action); }

namespace {

using Action = CommandPaletteAction;

// A fixed UUID makes the item ids below predictable; they show it in upper case.
const Uuid kID = *Uuid::parse("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");

// Each call stamps the current time, so two samples may differ; tests compare copies of one sample
// instead.
SavedCommand sample(std::optional<std::string> alias = "web") {
    return SavedCommand::make(kID, std::move(alias), "/src/web", "npm run dev", Timestamp::now());
}

using CommandPaletteValuesTest = testing::RootLocaleTest;

// Keeps `allCases` order, so each expected vector must list actions in declaration order.
std::vector<Action> matching(const std::string& query) {
    std::vector<Action> result;
    for (Action action : allCases<Action>()) {
        if (matches(action, query)) result.push_back(action);
    }
    return result;
}

TEST_F(CommandPaletteValuesTest, ActionsMatchTheirOwnTextsByContainment) {
    using enum CommandPaletteAction;
    const auto every = allCases<Action>();
    const std::vector<Action> all(every.begin(), every.end());
    struct Case {
        const char* query;
        std::vector<Action> expected;
    };
    // A blank query matches every action. Each word must appear in the title or subtitle, ignoring
    // case: "path copy" matches "Copy Path" but "copypath" matches nothing. "stop" also hits
    // restart through its subtitle "Stop and start…".
    const Case cases[] = {
        {"", all},
        {"  \n", all},
        {"command", {openShell, edit, start, stop, restart, deletion}},
        {"stop", {stop, restart}},
        {"start", {start, restart}},
        {"path copy", {copyPath}},
        {"copypath", {}},
        {"COMMAND'S", {openShell}},
        {"\xC3\xA9", {}},  // accents count: no action holds an é
        {"folder", {edit, copyPath, openIn}},
        {"  app  another ", {openIn}},
        {"trash", {}},  // symbols are not searched
    };
    // The brackets make whitespace-only queries visible in a failure.
    for (const Case& c : cases) EXPECT_EQ(matching(c.query), c.expected) << "[" << c.query << "]";
}

TEST_F(CommandPaletteValuesTest, ActionsCarryTheirFixedTexts) {
    std::vector<std::string> rows;
    for (Action action : allCases<Action>()) {
        // The six fields are joined by "|"; an empty last or second-to-last field means that flag
        // is off.
        rows.push_back(std::string(rawValue(action)) + "|" + std::string(title(action)) + "|" +
                       std::string(subtitle(action)) + "|" + std::string(symbolName(action)) + "|" +
                       (isDestructive(action) ? "destructive" : "") + "|" + (opensSubmenu(action) ? "submenu" : ""));
    }
    // Only delete is destructive and only openIn opens a submenu.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "openShell|Open Shell|Show this command's terminal|terminal||",
                        "edit|Edit Command|Change the name, folder, or command|pencil||",
                        "start|Start|Start this command|play.fill||",
                        "stop|Stop|Stop this command|stop.fill||",
                        "restart|Restart|Stop and start this command again|arrow.clockwise||",
                        "copyPath|Copy Path|Copy the working folder path|doc.on.doc||",
                        "openIn|Open In|Open the working folder in another app|arrow.up.forward.app||submenu",
                        "delete|Delete Command|Delete this command and its terminal data|trash|destructive|",
                    }));
    // The raw value "delete" differs from the enumerator name `deletion`.
    EXPECT_EQ(fromRawValue<Action>("delete"), Action::deletion);
    // Parsing is exact: case, surrounding spaces and enumerator names are all rejected.
    for (const char* refused : {"Start", "", "deletion", "copypath", " edit"}) {
        EXPECT_EQ(fromRawValue<Action>(refused), std::nullopt) << refused;
    }
}

TEST_F(CommandPaletteValuesTest, ItemIdsAndEquality) {
    const SavedCommand c = sample();
    // Ids use the UUID in upper case.
    const std::string id = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";
    EXPECT_EQ(CommandPaletteItem::command(c).id(), "command-" + id);
    EXPECT_EQ(CommandPaletteItem::action(Action::copyPath, c).id(), "action-" + id + "-copyPath");
    // Action ids end with the raw value, not the enumerator name.
    EXPECT_EQ(CommandPaletteItem::action(Action::deletion, c).id(), "action-" + id + "-delete");
    EXPECT_EQ(CommandPaletteItem::application({"File Manager", "file-manager"}, c).id(),
              "application-" + id + "-file-manager");
    EXPECT_EQ(CommandPaletteItem::tab(CommandListFilter::settings).id(), "tab-settings");
    EXPECT_EQ(CommandPaletteItem::tab(CommandListFilter::detail).id(), "tab-detail");
    EXPECT_EQ(CommandPaletteItem::separator().id(), "separator");

    // An edited command is another item under the same id.
    SavedCommand renamed = c;
    renamed.alias = "api";
    SavedCommand later = c;
    // A one-second shift in `createdAt` is enough to break equality while the id stays the same.
    later.createdAt = Timestamp(c.createdAt.secondsSinceReference() + 1);
    for (const SavedCommand& other : {renamed, later}) {
        EXPECT_NE(CommandPaletteItem::command(c), CommandPaletteItem::command(other));
        EXPECT_EQ(CommandPaletteItem::command(c).id(), CommandPaletteItem::command(other).id());
        EXPECT_NE(CommandPaletteLevel::actions(c), CommandPaletteLevel::actions(other));
    }
    const SavedCommand copy = c;
    EXPECT_EQ(CommandPaletteItem::command(c), CommandPaletteItem::command(copy));
    // Same name, other identifier: other application items.
    EXPECT_NE(CommandPaletteItem::application({"Sublime Text", "a.desktop"}, c),
              CommandPaletteItem::application({"Sublime Text", "b.desktop"}, c));
    EXPECT_NE(CommandPaletteItem::action(Action::stop, c), CommandPaletteItem::action(Action::start, c));
    EXPECT_NE(CommandPaletteItem::tab(CommandListFilter::ports), CommandPaletteItem::tab(CommandListFilter::dashboard));

    // Hashing agrees with equality.
    const std::unordered_set<CommandPaletteItem> items{
        CommandPaletteItem::command(c), CommandPaletteItem::command(c), CommandPaletteItem::command(renamed),
        CommandPaletteItem::separator(), CommandPaletteItem::separator(), CommandPaletteItem::tab(CommandListFilter::ports),
        CommandPaletteItem::action(Action::edit, c), CommandPaletteItem::action(Action::edit, c)};
    // Eight items go in, and three duplicates (command(c), separator, edit action) collapse,
    // leaving 5.
    EXPECT_EQ(items.size(), 5u);
}

TEST_F(CommandPaletteValuesTest, LevelsAndFilters) {
    const SavedCommand c = sample();
    EXPECT_EQ(CommandPaletteLevel::commands(), CommandPaletteLevel::commands());
    EXPECT_NE(CommandPaletteLevel::actions(c), CommandPaletteLevel::applications(c));
    EXPECT_NE(CommandPaletteLevel::deletion(c), CommandPaletteLevel::actions(c));
    const SavedCommand copy = c;
    EXPECT_EQ(CommandPaletteLevel::deletion(c), CommandPaletteLevel::deletion(copy));
    // Only the commands level has no command, so `command()` returns null there.
    EXPECT_EQ(CommandPaletteLevel::commands().command(), nullptr);
    EXPECT_EQ(*CommandPaletteLevel::applications(c).command(), c);

    const SavedWorkspace w1 = SavedWorkspace::make(Uuid::random(), "W1", {}, std::nullopt);
    const SavedWorkspace w2 = SavedWorkspace::make(Uuid::random(), "W2", {}, std::nullopt);
    using Filter = CommandPaletteFilter;
    // The three fixed filters come first, followed by one workspace filter per workspace in the
    // given order.
    EXPECT_EQ(Filter::available({}), (std::vector<Filter>{Filter::all(), Filter::running(), Filter::ports()}));
    EXPECT_EQ(Filter::available({w1, w2}), (std::vector<Filter>{Filter::all(), Filter::running(), Filter::ports(),
                                                                Filter::workspace(w1.id), Filter::workspace(w2.id)}));
    EXPECT_NE(Filter::workspace(w1.id), Filter::workspace(w2.id));
    const std::unordered_set<Filter> filters{Filter::all(), Filter::all(), Filter::workspace(w1.id),
                                             Filter::workspace(w1.id), Filter::workspace(w2.id)};
    // Five filters go in; the duplicate all and w1 collapse, leaving 3.
    EXPECT_EQ(filters.size(), 3u);
}

}  // namespace
}  // namespace tavrin
