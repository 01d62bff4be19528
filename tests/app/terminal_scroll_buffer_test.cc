/*
 * Checks TerminalScrollBuffer, which gathers scroll steps for one command: appends of the same
 * command and sign within 0.08 s add up, anything else replaces the total, and takePendingSteps
 * hands a fresh total out once.
 */
#include <gtest/gtest.h>

#include "app/models/terminal_scroll_buffer.h"

namespace tavrin {
namespace {

// Signed steps give the direction; the letter picks one of two command ids; time is in seconds.
struct Append {
    std::int64_t steps;
    char command;  // 'A' or 'B'
    double time;
};

struct ScrollCase {
    const char* name;
    std::vector<Append> appends;
    char expectedCommand;
    std::int64_t expectedSteps;
};

TEST(TerminalScrollBuffer, AppendsAccumulateOnlyFreshLinesOfOneCommandAndDirection) {
    Uuid a = Uuid::random(), b = Uuid::random();
    auto id = [&](char c) { return c == 'A' ? a : b; };
    // Exactly 0.08 s is still fresh, also at a large time value where subtracting doubles is less
    // exact; totals clamp to 120 either way, summed or in one append; zero empties the total yet
    // still takes over the command.
    const std::vector<ScrollCase> cases{
        {"fresh buffer", {{3, 'A', 10.0}}, 'A', 3},
        {"within 0.08 s", {{3, 'A', 10.0}, {2, 'A', 10.05}}, 'A', 5},
        {"after 0.1 s", {{3, 'A', 10.0}, {2, 'A', 10.1}}, 'A', 2},
        {"exactly 0.08 s keeps", {{3, 'A', 0.5}, {2, 'A', 0.58}}, 'A', 5},
        {"exactly 0.08 s keeps, large uptime", {{3, 'A', 86400.37}, {2, 'A', 86400.45}}, 'A', 5},
        {"other direction", {{3, 'A', 10.0}, {-1, 'A', 10.01}}, 'A', -1},
        {"other command", {{3, 'A', 10.0}, {2, 'B', 10.01}}, 'B', 2},
        {"sum clamped", {{100, 'A', 10.0}, {50, 'A', 10.01}}, 'A', 120},
        {"one big append", {{500, 'A', 10.0}}, 'A', 120},
        {"one big append down", {{-500, 'A', 10.0}}, 'A', -120},
        {"zero resets", {{3, 'A', 10.0}, {0, 'A', 10.01}}, 'A', 0},
        {"zero for another command", {{3, 'A', 10.0}, {0, 'B', 10.01}}, 'B', 0},
    };
    for (const auto& c : cases) {
        TerminalScrollBuffer buffer;
        for (const auto& append : c.appends) buffer.append(append.steps, id(append.command), append.time);
        EXPECT_EQ(buffer.commandID, id(c.expectedCommand)) << c.name;
        EXPECT_EQ(buffer.steps, c.expectedSteps) << c.name;
        // updatedAt always follows the last append, even one that resets.
        EXPECT_EQ(buffer.updatedAt, c.appends.back().time) << c.name;
    }
}

TEST(TerminalScrollBuffer, TakesFreshLinesOnceAndDropsStaleOnes) {
    Uuid a = Uuid::random();
    TerminalScrollBuffer buffer;
    EXPECT_EQ(buffer.takePendingSteps(0), std::nullopt);  // no command yet

    buffer.append(4, a, 0.5);
    auto taken = buffer.takePendingSteps(0.58);  // exactly 0.08 s later
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, std::make_pair(a, std::int64_t{4}));
    EXPECT_EQ(buffer.steps, 0);
    EXPECT_EQ(buffer.commandID, a);
    // Taking clears the steps but keeps command and time, so a second take finds nothing.
    EXPECT_EQ(buffer.updatedAt, 0.5);
    EXPECT_EQ(buffer.takePendingSteps(0.51), std::nullopt);  // nothing left

    buffer.append(4, a, 1.0);
    // Steps older than 0.08 s are not returned and are dropped.
    EXPECT_EQ(buffer.takePendingSteps(1.09), std::nullopt);  // stale
    EXPECT_EQ(buffer.steps, 0);
}

}  // namespace
}  // namespace tavrin
