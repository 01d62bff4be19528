// The palette card's texts by level and filter, its chips and the rules of
// its rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/viewmodels/command_palette_card_texts.h"
#include "app/viewmodels/command_palette_filter_chips.h"
#include "app/viewmodels/command_palette_row_presentation.h"

namespace tavrin {
namespace {

using Level = CommandPaletteLevel;
using Filter = CommandPaletteFilter;
using Texts = CommandPaletteCardTexts;

// A fixed workspace id, so the frame key below can be written out as text.
const Uuid kWorkspace = *Uuid::parse("0f0f0f0f-1111-2222-3333-444444444444");

// Every call gives the same id, folder and command line and only the alias varies, so a title can
// be compared with the alias or the folder.
SavedCommand command(std::optional<std::string> alias) {
    return SavedCommand::make(*Uuid::parse("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"), std::move(alias), "/src/web",
                              "npm run dev", Timestamp::now());
}

// "keys|label" per hint, keys joined by spaces, for short expectations.
std::vector<std::string> written(const std::vector<CommandPaletteShortcutHint>& hints) {
    std::vector<std::string> texts;
    // Each entry is the hint's accessibility label, a bar, then its id. In the expectations the
    // label joins keys and text with spaces and the id joins them with hyphens.
    for (const auto& hint : hints) texts.push_back(hint.accessibilityLabel() + "|" + hint.id);
    return texts;
}

TEST(CommandPaletteCardTextsTest, PlaceholderAndHeaderFollowTheLevel) {
    const auto c = command("web");
    struct Case {
        Level level;
        Filter filter;
        std::string placeholder;
        std::optional<std::string> header;
    };
    // At the commands level there is no header, and the placeholder depends only on whether the
    // filter is ports. Sub-levels ignore the filter, as the actions case under ports shows.
    const std::vector<Case> cases{
        {Level::commands(), Filter::all(), "Search commands", std::nullopt},
        {Level::commands(), Filter::running(), "Search commands", std::nullopt},
        {Level::commands(), Filter::workspace(kWorkspace), "Search commands", std::nullopt},
        {Level::commands(), Filter::ports(), "Search ports", std::nullopt},
        {Level::actions(c), Filter::ports(), "Search actions", "Actions"},
        {Level::applications(c), Filter::all(), "Search apps", "Open In"},
        {Level::deletion(c), Filter::all(), "Confirm deletion", "Delete Command"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(Texts::searchPlaceholder(test.level, test.filter), test.placeholder);
        // The placeholder is streamed so that a failing header check names its case.
        EXPECT_EQ(Texts::submenuTitle(test.level), test.header) << test.placeholder;
    }
    // The commands level carries no command, so there is no command title.
    EXPECT_EQ(Texts::submenuCommandTitle(Level::commands()), std::nullopt);
    // The alias when there is one, else the folder.
    EXPECT_EQ(Texts::submenuCommandTitle(Level::actions(command("web"))), "web");
    EXPECT_EQ(Texts::submenuCommandTitle(Level::deletion(command(std::nullopt))), "/src/web");
}

TEST(CommandPaletteCardTextsTest, EmptyStatesByQueryLevelAndFilter) {
    const auto c = command("web");
    struct Case {
        std::string query;
        Level level;
        Filter filter;
        Texts::EmptyState expected;
    };
    const Texts::EmptyState noCommandResults{"No Results", "magnifyingglass",
                                             "Try another name, command, path, port, or tab."};
    const Texts::EmptyState nothingRunning{"Nothing Running", "play.circle", "Start a saved command to see it here."};
    const Texts::EmptyState emptyWorkspace{"No Commands", "terminal", "This workspace has no saved commands."};
    // Any non-blank query at the commands level gives the same No Results text whatever the
    // filter, while each sub-level has its own hint. A blank query gets a filter-specific state
    // only for the running and workspace filters at the commands level.
    const std::vector<Case> cases{
        {"zzz", Level::commands(), Filter::all(), noCommandResults},
        {"zzz", Level::commands(), Filter::running(), noCommandResults},
        {"zzz", Level::commands(), Filter::workspace(kWorkspace), noCommandResults},
        {"zzz", Level::actions(c), Filter::all(), {"No Results", "magnifyingglass", "Try another action."}},
        {"zzz", Level::applications(c), Filter::all(), {"No Results", "magnifyingglass", "Try another app name."}},
        {"zzz", Level::deletion(c), Filter::all(),
         {"No Results", "magnifyingglass", "Clear the search to confirm deletion."}},
        {"", Level::commands(), Filter::running(), nothingRunning},
        {"", Level::commands(), Filter::workspace(kWorkspace), emptyWorkspace},
        // Blank after trimming counts as empty: spaces, a tab, line breaks, an
        // ideographic space.
        {"   ", Level::commands(), Filter::running(), nothingRunning},
        {" \t\n\u3000", Level::commands(), Filter::workspace(kWorkspace), emptyWorkspace},
        // A filter's own empty state belongs to the commands level only.
        {"", Level::actions(c), Filter::running(), {"No Results", "magnifyingglass", "Try another action."}},
    };
    for (const auto& test : cases) {
        // Streams the query and the expected description so a failing row shows which case failed.
        EXPECT_EQ(Texts::emptyState(test.query, test.level, test.filter), test.expected)
            << "query '" << test.query << "' expecting " << test.expected.description;
    }
}

TEST(CommandPaletteCardTextsTest, FooterHintsForEveryLevelAndFilter) {
    const auto c = command("web");
    const std::vector<std::string> dismiss{"Esc Dismiss|Esc-Dismiss"};
    const std::vector<std::string> back{"Esc Back|Esc-Back"};
    // Looping over three filters shows that the commands level's footer is the same under each of
    // them. Ports alone drops the actions and start/stop hints.
    for (const auto& filter : {Filter::all(), Filter::running(), Filter::workspace(kWorkspace)}) {
        EXPECT_EQ(written(Texts::leadingFooterHints(Level::commands())), dismiss);
        EXPECT_EQ(written(Texts::trailingFooterHints(Level::commands(), filter)),
                  (std::vector<std::string>{"← → Filter|←-→-Filter", "↵ Actions|↵-Actions",
                                            "Ctrl ↵ Start/Stop|Ctrl-↵-Start/Stop"}));
    }
    // Under Ports only the filter keys remain, and Escape still dismisses.
    EXPECT_EQ(written(Texts::trailingFooterHints(Level::commands(), Filter::ports())),
              std::vector<std::string>{"← → Filter|←-→-Filter"});
    struct Case {
        Level level;
        std::string trailing;
    };
    // Each sub-level leads with Back instead of Dismiss and has one trailing hint named for its
    // Enter action. They are checked under Ports, the filter that trims the root's hints.
    for (const auto& test : std::vector<Case>{{Level::actions(c), "↵ Run|↵-Run"},
                                              {Level::applications(c), "↵ Open|↵-Open"},
                                              {Level::deletion(c), "↵ Delete|↵-Delete"}}) {
        EXPECT_EQ(written(Texts::leadingFooterHints(test.level)), back);
        // A sub-level keeps its hints whatever filter the root had.
        EXPECT_EQ(written(Texts::trailingFooterHints(test.level, Filter::ports())),
                  std::vector<std::string>{test.trailing});
    }
    // The root's last trailing hint keeps its keys separate, Ctrl and the Enter arrow, with
    // Start/Stop as the label, while written() shows them only joined.
    const auto hint = Texts::trailingFooterHints(Level::commands(), Filter::all()).back();
    EXPECT_EQ(hint.keys, (std::vector<std::string>{"Ctrl", "↵"}));
    EXPECT_EQ(hint.label, "Start/Stop");
}

TEST(CommandPaletteCardTextsTest, ChipsAndTheirFrameKeys) {
    using Chip = CommandPaletteFilterChips::Chip;
    // With no workspaces there are three fixed chips. Each workspace adds one chip after them, in
    // the order given, so index 3 onward follows the list passed in.
    EXPECT_EQ(CommandPaletteFilterChips::chips({}),
              (std::vector<Chip>{{"All", Filter::all()}, {"Running", Filter::running()}, {"Ports", Filter::ports()}}));
    // Two workspaces of one name: two chips, each its own filter; names as
    // they are.
    const auto first = SavedWorkspace::make(kWorkspace, "Web", {}, std::nullopt);
    const auto second = SavedWorkspace::make(*Uuid::parse("0f0f0f0f-1111-2222-3333-555555555555"), "Web", {}, std::nullopt);
    const auto markup = SavedWorkspace::make(*Uuid::parse("0f0f0f0f-1111-2222-3333-666666666666"), "<b>x</b> &amp;", {},
                                             std::nullopt);
    const auto chips = CommandPaletteFilterChips::chips({first, second, markup});
    ASSERT_EQ(chips.size(), 6u);
    EXPECT_EQ(chips[3], (Chip{"Web", Filter::workspace(first.id)}));
    EXPECT_EQ(chips[4], (Chip{"Web", Filter::workspace(second.id)}));
    // Titles are kept exactly as given, markup and entity text included.
    EXPECT_EQ(chips[5].title, "<b>x</b> &amp;");

    // Fixed filters have lower-case keys. A workspace filter's key is its id in upper case, so
    // 0f0f0f0f becomes 0F0F0F0F.
    EXPECT_EQ(CommandPaletteFilterChips::frameKey(Filter::all()), "all");
    EXPECT_EQ(CommandPaletteFilterChips::frameKey(Filter::running()), "running");
    EXPECT_EQ(CommandPaletteFilterChips::frameKey(Filter::ports()), "ports");
    EXPECT_EQ(CommandPaletteFilterChips::frameKey(Filter::workspace(kWorkspace)),
              "0F0F0F0F-1111-2222-3333-444444444444");
}

TEST(CommandPaletteCardTextsTest, RowRules) {
    using Row = CommandPaletteRowPresentation;
    using Fill = Row::Fill;
    // Selected wins over hovered; red only when a selected row confirms a deletion.
    EXPECT_EQ(Row::fill(false, false), Fill::none);
    EXPECT_EQ(Row::fill(false, true), Fill::hovered);
    EXPECT_EQ(Row::fill(true, true), Fill::selected);
    EXPECT_EQ(Row::fill(true, true, true), Fill::destructiveSelected);
    EXPECT_EQ(Row::fill(false, true, true), Fill::hovered);

    // The delete tile is red at every level, its title only while confirming;
    // only Open In has a chevron.
    for (CommandPaletteAction action : allCases<CommandPaletteAction>()) {
        // redTile depends only on the action and redTitle only on confirming, so every action is
        // paired with both confirming values.
        for (bool confirming : {false, true}) {
            const auto look = Row::actionLook(action, confirming);
            EXPECT_EQ(look.redTile, action == CommandPaletteAction::deletion);
            EXPECT_EQ(look.redTitle, confirming);
            EXPECT_EQ(look.chevron, action == CommandPaletteAction::openIn);
        }
    }

    // The full row, with title, symbol and two texts, is checked for detail, and one field is
    // checked for each other tab.
    EXPECT_EQ(Row::tabRow(CommandListFilter::detail),
              (Row::TabRow{"Shell View", "rectangle.split.2x1", "Switch tab", "Go to Shell View"}));
    EXPECT_EQ(Row::tabRow(CommandListFilter::dashboard).symbol, "tablecells");
    EXPECT_EQ(Row::tabRow(CommandListFilter::ports).symbol, "network");
    EXPECT_EQ(Row::tabRow(CommandListFilter::settings).title, "Settings");

    // Ports only while running, even when the model still holds some.
    const std::vector<DetectedEndpoint> endpoints{DetectedEndpoint::make("http", 3000)};
    using State = app::CommandRuntimeState;
    // The list comes back unchanged for running and empty for each of the other three states.
    EXPECT_EQ(Row::shownEndpoints(State::running, endpoints), endpoints);
    for (State state : {State::idle, State::starting, State::stopping}) {
        EXPECT_TRUE(Row::shownEndpoints(state, endpoints).empty());
    }
}

}  // namespace
}  // namespace tavrin
