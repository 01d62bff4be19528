/*
 * Tests the shared model helpers: sorting saved commands by CommandSortOrder, the localized string
 * comparison, drag-and-drop reordering of workspaces, the raw-text mapping of the enums, and alert
 * identity. Commands and workspaces are built with random ids, and each check compares their
 * titles, ids or names in order. sorted and moving both return new lists and leave their input
 * alone. moving signals a drop that changes nothing with an empty optional.
 */
#include <gtest/gtest.h>

#include <unicode/locid.h>

#include "app/models/app_alert.h"
#include "app/models/command_display_mode.h"
#include "app/models/command_list_filter.h"
#include "app/models/command_sort_order.h"
#include "app/models/workspace_collection.h"
#include "app/utilities/localized_standard_comparison.h"

namespace tavrin {
namespace {

// Builds a command with a random id, the given alias and folder, the command text "run" and the
// current time; with no alias, the title comes from elsewhere.
SavedCommand titled(std::optional<std::string> alias, std::string folder = "/srv/app") {
    return SavedCommand::make(Uuid::random(), std::move(alias), std::move(folder), "run", Timestamp::now());
}

// Projects a result onto its titles so that an order can be compared as text.
std::vector<std::string> titles(const std::vector<SavedCommand>& commands) {
    std::vector<std::string> out;
    for (const auto& c : commands) out.push_back(c.displayTitle());
    return out;
}

// Projects onto ids, which tell apart commands whose titles tie.
std::vector<Uuid> ids(const std::vector<SavedCommand>& commands) {
    std::vector<Uuid> out;
    for (const auto& c : commands) out.push_back(c.id);
    return out;
}

TEST(CommandSortOrder, NameOrdersCompareDigitRunsByValueAndKeepTiesInInputOrder) {
    auto item10 = titled("item10");
    auto item2 = titled("item2");
    // "item2" sorts before "item10" because the digit runs compare as 2 < 10, not character by
    // character.
    EXPECT_EQ(titles(sorted(CommandSortOrder::nameAscending, {item10, item2})),
              (std::vector<std::string>{"item2", "item10"}));
    EXPECT_EQ(titles(sorted(CommandSortOrder::nameDescending, {item2, item10})),
              (std::vector<std::string>{"item10", "item2"}));

    // Two commands without alias in one folder tie; a third sorts by its alias.
    auto first = titled(std::nullopt, "/srv/b");
    auto second = titled(std::nullopt, "/srv/b");
    auto aliased = titled("a-alias", "/zzz");
    auto last = titled(std::nullopt, "/srv/c");
    std::vector<SavedCommand> input{first, last, second, aliased};
    // The tie keeps input order: first comes before second.
    EXPECT_EQ(ids(sorted(CommandSortOrder::nameAscending, input)),
              (std::vector<Uuid>{first.id, second.id, last.id, aliased.id}));
    // Descending reverses the order of titles but not of ties: first still comes before second, so
    // the result is not the ascending list reversed.
    EXPECT_EQ(ids(sorted(CommandSortOrder::nameDescending, input)),
              (std::vector<Uuid>{aliased.id, last.id, first.id, second.id}));
}

TEST(CommandSortOrder, CustomAndShortListsComeBackUnchanged) {
    auto b = titled("b");
    auto a = titled("a");
    // Custom order returns the input as given.
    EXPECT_EQ(ids(sorted(CommandSortOrder::custom, {b, a})), (std::vector<Uuid>{b.id, a.id}));
    for (auto order : allCases<CommandSortOrder>()) {
        // Every order leaves an empty or one-element list unchanged.
        EXPECT_TRUE(sorted(order, {}).empty());
        EXPECT_EQ(ids(sorted(order, {a})), (std::vector<Uuid>{a.id}));
    }
}

TEST(LocalizedStandardComparison, IgnoresCaseUntilEverythingElseIsEqual) {
    // Only the sign of the comparison is defined, so it is folded to -1, 0 or 1.
    auto compare = [](std::string_view a, std::string_view b) {
        auto order = LocalizedStandardComparison::compare(a, b);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    };
    // Letters compare without case first, so "apple" < "Banana" and "Apple" < "banana".
    EXPECT_EQ(compare("apple", "Banana"), -1);
    EXPECT_EQ(compare("Apple", "banana"), -1);
    EXPECT_NE(compare("apple", "Apple"), 0);  // case decides only a tie
    EXPECT_EQ(compare("same", "same"), 0);
    // Digit runs compare by value, both in file names and in each part of "v1.2.10" against
    // "v1.2.9".
    EXPECT_EQ(compare("file9.txt", "file10.txt"), -1);
    EXPECT_EQ(compare("v1.2.10", "v1.2.9"), 1);
    // The unaccented word sorts first.
    EXPECT_EQ(compare("cote", "côte"), -1);
}

TEST(LocalizedStandardComparison, PosixDefaultLocaleMeansRoot) {
    // Checked only when ICU's default locale is en_US_POSIX; then the comparison must use the root
    // locale.
    if (std::string(icu::Locale::getDefault().getName()) == "en_US_POSIX") {
        EXPECT_STREQ(LocalizedStandardComparison::locale().getName(), icu::Locale::getRoot().getName());
    }
    // In any case, the locale used is never en_US_POSIX itself.
    EXPECT_STRNE(LocalizedStandardComparison::locale().getName(), "en_US_POSIX");
}

// A named workspace with a random id, an empty list and no optional value.
SavedWorkspace workspace(const std::string& name) { return SavedWorkspace::make(Uuid::random(), name, {}, std::nullopt); }

TEST(WorkspaceCollection, DropsOntoAnotherRowLandBesideIt) {
    auto a = workspace("A"), b = workspace("B"), c = workspace("C");
    std::vector<SavedWorkspace> list{a, b, c};
    // Joins the names of a moved list, or gives "none" when moving returned nothing.
    auto names = [](const std::optional<std::vector<SavedWorkspace>>& moved) {
        std::string out;
        if (!moved) return std::string("none");
        for (const auto& w : *moved) out += w.name;
        return out;
    };
    struct Case {
        Uuid dragged, target;
        std::string expected;
    };
    Uuid unknown = Uuid::random();
    // The dragged row lands on the far side of the target. Dragging A down onto C gives BCA (after
    // C), and dragging C up onto A gives CAB (before A). Dropping a row on itself, or naming an
    // unknown id on either side, gives no move.
    for (const auto& [dragged, target, expected] : std::vector<Case>{
             {a.id, c.id, "BCA"},
             {c.id, a.id, "CAB"},
             {a.id, b.id, "BAC"},
             {c.id, b.id, "ACB"},
             {b.id, b.id, "none"},
             {unknown, a.id, "none"},
             {a.id, unknown, "none"},
         }) {
        EXPECT_EQ(names(WorkspaceCollection::moving(dragged, target, list)), expected);
    }
}

TEST(RawValueEnums, ParseExactTextsOnly) {
    // Parsing is exact: case matters, surrounding space is not trimmed, and empty text parses to
    // nothing.
    EXPECT_EQ(fromRawValue<CommandListFilter>("ports"), CommandListFilter::ports);
    EXPECT_EQ(fromRawValue<CommandListFilter>("Ports"), std::nullopt);
    EXPECT_EQ(fromRawValue<CommandListFilter>(""), std::nullopt);
    EXPECT_EQ(fromRawValue<CommandDisplayMode>(""), std::nullopt);
    EXPECT_EQ(fromRawValue<CommandSortOrder>(""), std::nullopt);
    EXPECT_EQ(fromRawValue<CommandSortOrder>("nameAscending "), std::nullopt);
    EXPECT_EQ(fromRawValue<CommandSortOrder>("nameDescending"), CommandSortOrder::nameDescending);
    EXPECT_EQ(rawValue(CommandDisplayMode::grid), "grid");

    auto filters = allCases<CommandListFilter>();
    std::vector<std::string_view> texts;
    for (auto f : filters) texts.push_back(rawValue(f));
    // allCases lists the filters as dashboard, detail, ports, settings.
    EXPECT_EQ(texts, (std::vector<std::string_view>{"dashboard", "detail", "ports", "settings"}));
    EXPECT_EQ(allCases<CommandDisplayMode>().size(), 2u);
    // custom is the first sort order.
    EXPECT_EQ(allCases<CommandSortOrder>()[0], CommandSortOrder::custom);
}

TEST(AppAlert, EqualTextsMakeDifferentAlerts) {
    AppAlert first("Couldn’t save commands", "disk full");
    AppAlert second("Couldn’t save commands", "disk full");
    // Each alert gets its own id even when its texts match.
    EXPECT_NE(first.id, second.id);
    // Equality follows the id, so equal texts still compare unequal while an alert equals itself.
    EXPECT_NE(first, second);
    EXPECT_EQ(first, first);
}

}  // namespace
}  // namespace tavrin
