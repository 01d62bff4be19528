// The selection a row of filter chips shares: which chips show as selected,
// and what a click does, over an observed property and over an owner with its
// own setter (as the palette's state has).
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/viewmodels/filter_chip_selection.h"

namespace tavrin::testing {
namespace {

std::string selectedPattern(const FilterChipSelection<std::string>& selection, const std::vector<std::string>& chips) {
    std::string pattern;
    for (const auto& chip : chips) pattern += selection.isSelected(chip) ? "x" : ".";
    return pattern;
}

TEST(FilterChipSelection, OnlyChipsEqualToTheSelectedValueShowAsSelected) {
    struct Case {
        std::vector<std::string> chips;
        std::string selected;
        std::string expected;
    };
    const std::vector<Case> cases{
        {{"all", "recent", "running"}, "recent", ".x."},
        {{"all", "recent", "all"}, "all", "x.x"},      // equal values: both
        {{"all", "recent", "running"}, "web", "..."},  // a value no chip has
        {{"all", "All", "all "}, "all", "x.."},        // equality, nothing looser
        {{}, "all", ""},
    };
    for (const auto& c : cases) {
        Observed<std::string> holder{c.selected};
        FilterChipSelection<std::string> selection(holder);
        EXPECT_EQ(selectedPattern(selection, c.chips), c.expected) << c.selected;
    }
}

TEST(FilterChipSelection, ChoosingSetsTheValueAndNeverClearsIt) {
    Observed<std::string> holder{"all"};
    FilterChipSelection<std::string> selection(holder);
    int notified = 0;
    holder.signalChanged().connect([&] { ++notified; });

    selection.choose("running");
    EXPECT_EQ(selection.selected(), "running");
    EXPECT_EQ(notified, 1);
    selection.choose("running");  // the selected chip again: kept, no change to report
    EXPECT_EQ(selection.selected(), "running");
    EXPECT_EQ(notified, 1);

    // A change from elsewhere (a key press) reaches every chip through the same signal.
    holder.set("all");
    EXPECT_EQ(notified, 2);
    EXPECT_TRUE(selection.isSelected("all"));
}

TEST(FilterChipSelection, BindsToAnOwnerWithItsOwnSetter) {
    // An owner that reacts to every set (the palette re-filters and resets its row).
    struct Owner {
        std::optional<int> filter;
        std::vector<int> sets;
        sigc::signal<void()> changed;
    } owner{std::nullopt, {}, {}};
    FilterChipSelection<std::optional<int>> selection([&] { return owner.filter; },
                                                      [&](std::optional<int> value) {
                                                          owner.sets.push_back(value.value_or(-1));
                                                          owner.filter = value;
                                                          owner.changed.emit();
                                                      },
                                                      owner.changed);
    EXPECT_FALSE(selection.isSelected(1));
    EXPECT_TRUE(selection.isSelected(std::nullopt));
    int redraws = 0;
    selection.signalChanged().connect([&] { ++redraws; });
    selection.choose(1);
    selection.choose(1);
    EXPECT_EQ(owner.sets, (std::vector<int>{1, 1}));
    EXPECT_EQ(redraws, 2);
    EXPECT_TRUE(selection.isSelected(1));
}

}  // namespace
}  // namespace tavrin::testing
