// The ports table's rules without widgets: order, overlay, tooltips, the
// selection kept across scans and the kill flow up to the model's call.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/viewmodels/system_ports_table_state.h"

namespace tavrin {
namespace {

using Mode = SystemProcessTerminationMode;
using Kind = SystemPortsOverlay::Kind;

SystemListeningPort listener(std::int32_t pid, std::int64_t port, std::string name, std::string path,
                             std::optional<double> duration) {
    return {pid, port, "127.0.0.1", std::move(name), std::move(path), duration};
}

// Each column compares its own field, and the sign of the result orders the rows: a negative value
// puts the first argument before the second.
TEST(SystemPortsTableState, ColumnsOrderTheirValues) {
    const auto a = listener(9, 3000, "node9", "/opt/b", std::nullopt);
    const auto b = listener(10, 80, "Node10", "/opt/A", 5);
    // Ports compare by value, so 3000 against 80 is positive, although the text "3000" would sort
    // before "80".
    EXPECT_GT(SystemPortsTableState::compare(a, b, SystemPortsColumn::port), 0);
    // As plain text "node9" would sort after "Node10" because 'N' is below 'n', so the negative
    // result needs both the case folding and the comparison of 9 with 10 as numbers.
    EXPECT_LT(SystemPortsTableState::compare(a, b, SystemPortsColumn::name), 0);  // digits by value, case aside
    EXPECT_LT(SystemPortsTableState::compare(a, b, SystemPortsColumn::runningFor), 0);  // unknown time first
    EXPECT_GT(SystemPortsTableState::compare(a, b, SystemPortsColumn::path), 0);
    // A row compares equal to itself even with an unknown time, so rows with no time keep their
    // input order under stable_sort.
    EXPECT_EQ(SystemPortsTableState::compare(a, a, SystemPortsColumn::runningFor), 0);

    // Running times of 60, none and 0.5 sort to none, 0.5, 60, which gives pids 2, 3, 1.
    std::vector<SystemListeningPort> rows{listener(1, 1, "a", "", 60), listener(2, 2, "b", "", std::nullopt),
                                          listener(3, 3, "c", "", 0.5)};
    // compare is three-way; the lambda turns it into the strict less-than that std::stable_sort
    // takes.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) {
        return SystemPortsTableState::compare(x, y, SystemPortsColumn::runningFor) < 0;
    });
    // The row with no duration sorts first, and it describes its time with the placeholder text
    // instead of a number.
    EXPECT_EQ(rows[0].runningTimeDescription(), "\xE2\x80\x94");
    // Known times follow in ascending order, so 0.5 comes ahead of 60.
    EXPECT_EQ(rows[1].processID, 3);
}

// The address goes in as stored, brackets included, then a colon and the port, and the pid is
// printed as bare digits: 1234567 gets no thousands separator.
TEST(SystemPortsTableState, PortTooltipNamesAddressPortAndPidWithoutGrouping) {
    auto row = listener(1234567, 65000, "x", "", std::nullopt);
    row.address = "[::1]";
    EXPECT_EQ(SystemPortsTableState::portTooltip(row), "[::1]:65000, PID 1234567");
}

// Each case also matches a later rule, so passing shows the earlier rule wins: scanning beats a
// stored error, an error beats the empty list, and once ports exist refreshing and the error are
// ignored.
TEST(SystemPortsTableState, OverlayTakesTheFirstCaseThatApplies) {
    const std::optional<std::string> error = "lsof: boom";
    // The expected overlay is a kind followed by three strings, symbol, title and message; the
    // scanning case has no symbol and no message.
    struct Case {
        bool hasPorts, refreshing;
        std::optional<std::string> error;
        bool anyShown;
        SystemPortsOverlay expected;
    };
    const std::vector<Case> cases{
        {false, true, error, false, {Kind::scanning, "", "Scanning listening ports\xE2\x80\xA6", ""}},
        {false, false, error, false, {Kind::loadFailed, "exclamationmark.triangle", "Couldn\xE2\x80\x99t Load Ports", *error}},
        {false, false, std::nullopt, false,
         {Kind::noListeningPorts, "network", "No Listening Ports", "No TCP services are currently listening."}},
        {true, true, error, false,
         {Kind::noMatchingPorts, "magnifyingglass", "No Matching Ports", "Try another port, process, PID, address, or path."}},
        {true, true, error, true, {}},
    };
    // The third field is bound as failure because error already names the shared message in this
    // scope.
    for (const auto& [hasPorts, refreshing, failure, anyShown, expected] : cases) {
        // Printing the expected title shows which case failed.
        EXPECT_EQ(SystemPortsTableState::overlay(hasPorts, refreshing, failure, anyShown), expected) << expected.title;
    }
}

// Before any row is chosen the confirmation texts fall back to generic wording, and confirming
// produces no request.
TEST(SystemPortsTableState, KillFlowFromMenuToConfirmation) {
    SystemPortsTableState state;
    // With no row there are no menu items, so the empty callback is never run.
    EXPECT_TRUE(state.menuItems(std::nullopt, {}).empty());
    EXPECT_EQ(state.confirmationTitle(), "Kill Process?");
    EXPECT_EQ(state.confirmationMessage(), "This action cannot be undone.");
    EXPECT_EQ(state.confirmTermination(), std::nullopt);

    int requested = 0;
    const auto row = listener(4242, 5173, "vite_dev", "/usr/bin/node", 3);
    // Each item's action starts the confirmation for this row and calls the given callback, which
    // counts the requests here.
    auto items = state.menuItems(row, [&] { ++requested; });
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].title, "Kill Process");
    EXPECT_EQ(items[0].symbol, "xmark.circle");
    EXPECT_EQ(items[1].title, "Force Kill Process");
    EXPECT_EQ(items[1].symbol, "bolt.circle");
    EXPECT_TRUE(items[0].destructive && items[1].destructive);

    // Force Kill stores the row with the SIGKILL mode as pending and calls the callback once.
    items[1].action();
    EXPECT_EQ(requested, 1);
    EXPECT_TRUE(state.isConfirmingTermination());
    EXPECT_EQ(state.confirmationTitle(), "Force kill vite_dev?");
    EXPECT_EQ(state.confirmationMessage(),
              "PID 4242 is listening on port 5173. It will receive SIGKILL and cannot clean up before exiting.");
    EXPECT_EQ(state.confirmationButtonTitle(), "Force Kill Process");
    // Cancel clears the pending row, so a later confirm cannot kill a row that was turned down.
    state.cancelTermination();
    EXPECT_FALSE(state.isConfirmingTermination());
    EXPECT_EQ(state.pendingListener(), std::nullopt);
    EXPECT_EQ(state.confirmTermination(), std::nullopt);

    // The items still work after a cancel; plain Kill swaps in the SIGTERM wording.
    items[0].action();
    EXPECT_EQ(state.confirmationTitle(), "Kill vite_dev?");
    EXPECT_EQ(state.confirmationMessage(),
              "PID 4242 is listening on port 5173. It will receive SIGTERM so it can clean up before exiting.");
    EXPECT_EQ(state.confirmationButtonTitle(), "Kill Process");
    // Confirming returns the pending row and mode once and clears them, leaving the kill to
    // whoever receives the request.
    auto request = state.confirmTermination();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->listener, row);
    EXPECT_EQ(request->mode, Mode::terminate);
    EXPECT_FALSE(state.isConfirmingTermination());
    EXPECT_EQ(state.pendingListener(), std::nullopt);
}

// In this test, row identifiers are pid:port strings; shownRowsChanged returns true only when it
// clears the selection.
TEST(SystemPortsTableState, ASelectedRowIsForgottenOnlyWhenItIsNoLongerShown) {
    SystemPortsTableState state;
    // With nothing selected, even an empty list changes nothing.
    EXPECT_FALSE(state.shownRowsChanged({}));
    state.select("42:3000");
    // The selected identifier is still in the new list, so the selection survives the scan
    // whatever else changed.
    EXPECT_FALSE(state.shownRowsChanged({"7:80", "42:3000"}));
    EXPECT_EQ(state.selection(), "42:3000");
    // Once the identifier leaves the list, the selection is cleared and the call returns true.
    EXPECT_TRUE(state.shownRowsChanged({"7:80"}));
    EXPECT_EQ(state.selection(), std::nullopt);
}

}  // namespace
}  // namespace tavrin
