/*
 * Holds the ports table's rules that need no widget: comparing rows by column, the port tooltip,
 * which overlay covers the table, and a small stop/kill state machine. A menu item calls
 * requestTermination, which stores the listener and mode and opens the confirmation;
 * confirmTermination hands them back as a request and clears them, while cancelTermination only
 * clears them. The selection is kept by row id and dropped when a new list of shown ids no longer
 * contains it.
 */
#include "app/viewmodels/system_ports_table_state.h"

#include <algorithm>

#include "app/utilities/localized_standard_comparison.h"

namespace tavrin {
namespace {

template <class Value>
int threeWay(const Value& a, const Value& b) {
    // Needs only operator<; values where neither is less give 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

int localized(const std::string& a, const std::string& b) {
    const auto order = LocalizedStandardComparison::compare(a, b);
    // Normalizes the comparison to -1, 0 or 1, so any negative result becomes -1 and any positive
    // one 1.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool isForce(SystemProcessTerminationMode mode) { return mode == SystemProcessTerminationMode::force; }

}  // namespace

int SystemPortsTableState::compare(const SystemListeningPort& a, const SystemListeningPort& b, SystemPortsColumn column) {
    switch (column) {
        case SystemPortsColumn::port:
            return threeWay(a.port, b.port);
        case SystemPortsColumn::name:
            return localized(a.processName, b.processName);
        case SystemPortsColumn::runningFor:
            // Compares the listener's own sort key for running time, not its displayed text.
            return threeWay(a.runningDurationSortValue(), b.runningDurationSortValue());
        case SystemPortsColumn::path:
            return localized(a.executablePath, b.executablePath);
    }
    // A value outside the named columns compares equal.
    return 0;
}

std::string SystemPortsTableState::portTooltip(const SystemListeningPort& listener) {
    // For port 8080 and PID 42 the text ends in ":8080, PID 42", after the listener's address.
    return listener.address + ":" + std::to_string(listener.port) + ", PID " + std::to_string(listener.processID);
}

SystemPortsOverlay SystemPortsTableState::overlay(bool hasPorts, bool isRefreshing,
                                                  const std::optional<std::string>& errorMessage, bool anyShown) {
    using Kind = SystemPortsOverlay::Kind;
    // The checks run in this order, so with no rows a running scan hides an earlier error; the
    // error shows only once refreshing ends.
    if (!hasPorts && isRefreshing) return {Kind::scanning, "", "Scanning listening ports\xE2\x80\xA6", ""};
    if (!hasPorts && errorMessage) {
        return {Kind::loadFailed, "exclamationmark.triangle", "Couldn\xE2\x80\x99t Load Ports", *errorMessage};
    }
    if (!hasPorts) return {Kind::noListeningPorts, "network", "No Listening Ports", "No TCP services are currently listening."};
    // Rows exist but the filter hides every one of them.
    if (!anyShown) {
        return {Kind::noMatchingPorts, "magnifyingglass", "No Matching Ports",
                "Try another port, process, PID, address, or path."};
    }
    // Kind none with empty texts: nothing covers the table.
    return {};
}

std::vector<MenuItemDescriptor> SystemPortsTableState::menuItems(const std::optional<SystemListeningPort>& listener,
                                                                 std::function<void()> confirmationRequested) {
    // No row under the pointer gives an empty menu.
    if (!listener) return {};
    // Each item captures this, so it must not outlive this state, and its own copy of the listener
    // as it was when the menu was built.
    auto request = [this, listener = *listener, confirmationRequested](SystemProcessTerminationMode mode) {
        return [this, listener, confirmationRequested, mode] {
            requestTermination(listener, mode);
            if (confirmationRequested) confirmationRequested();
        };
    };
    // Both items carry true as their third field; "Kill Process" uses the terminate mode, which
    // the message below describes as SIGTERM.
    return {{"Kill Process", "xmark.circle", true, request(SystemProcessTerminationMode::terminate)},
            {"Force Kill Process", "bolt.circle", true, request(SystemProcessTerminationMode::force)}};
}

void SystemPortsTableState::requestTermination(SystemListeningPort listener, SystemProcessTerminationMode mode) {
    // A new request replaces any listener and mode already pending.
    pendingListener_ = std::move(listener);
    pendingMode_ = mode;
    isConfirmingTermination_ = true;
}

std::string SystemPortsTableState::confirmationTitle() const {
    // Without a pending listener the title names no process, only the mode.
    if (!pendingListener_) return isForce(pendingMode_) ? "Force Kill Process?" : "Kill Process?";
    return (isForce(pendingMode_) ? "Force kill " : "Kill ") + pendingListener_->processName + "?";
}

std::string SystemPortsTableState::confirmationMessage() const {
    if (!pendingListener_) return "This action cannot be undone.";
    // For PID 42 on port 8080 in terminate mode: "PID 42 is listening on port 8080. It will
    // receive SIGTERM so it can clean up before exiting."
    return "PID " + std::to_string(pendingListener_->processID) + " is listening on port " +
           std::to_string(pendingListener_->port) + "." +
           (isForce(pendingMode_) ? " It will receive SIGKILL and cannot clean up before exiting."
                                  : " It will receive SIGTERM so it can clean up before exiting.");
}

std::string SystemPortsTableState::confirmationButtonTitle() const {
    return isForce(pendingMode_) ? "Force Kill Process" : "Kill Process";
}

std::optional<SystemPortsTableState::TerminationRequest> SystemPortsTableState::confirmTermination() {
    // The dialog closes even when nothing is pending.
    isConfirmingTermination_ = false;
    if (!pendingListener_) return std::nullopt;
    // The listener is moved out and then reset, so a second confirm returns nothing.
    TerminationRequest request{std::move(*pendingListener_), pendingMode_};
    pendingListener_.reset();
    return request;
}

void SystemPortsTableState::cancelTermination() {
    isConfirmingTermination_ = false;
    // Only the listener is cleared; the pending mode keeps its last value.
    pendingListener_.reset();
}

bool SystemPortsTableState::shownRowsChanged(const std::vector<std::string>& shownIDs) {
    // No selection, or the selected id still among those shown: nothing changes and false is
    // returned. With selection "b" and shown ids "a", "c", the selection is cleared and true is
    // returned.
    if (!selection_ || std::find(shownIDs.begin(), shownIDs.end(), *selection_) != shownIDs.end()) return false;
    selection_.reset();
    return true;
}

}  // namespace tavrin
