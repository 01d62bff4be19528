#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/models/system_listening_port.h"
#include "app/models/system_process_termination_mode.h"
#include "app/viewmodels/menu_item_descriptor.h"

namespace tavrin {

// The sortable columns of the ports table, left to right.
enum class SystemPortsColumn { port, name, runningFor, path };

// What covers the ports table, if anything.
struct SystemPortsOverlay {
    enum class Kind { none, scanning, loadFailed, noListeningPorts, noMatchingPorts };
    Kind kind = Kind::none;
    std::string symbol;  // a symbol name; empty for the progress indicator
    std::string title;
    std::string description;

    friend bool operator==(const SystemPortsOverlay&, const SystemPortsOverlay&) = default;
};

// The rules of one ports table that need no widget: column order, tooltips,
// the overlay, the selection kept across scans and the stop/kill flow from
// the context menu through the confirmation. Main loop only.
class SystemPortsTableState {
public:
    struct TerminationRequest {
        SystemListeningPort listener;
        SystemProcessTerminationMode mode;

        friend bool operator==(const TerminationRequest&, const TerminationRequest&) = default;
    };

    // Ascending order of a column: negative, zero or positive. Names and
    // paths in the localized standard order; an unknown running time first.
    static int compare(const SystemListeningPort& a, const SystemListeningPort& b, SystemPortsColumn column);

    // "<address>:<port>, PID <pid>"
    static std::string portTooltip(const SystemListeningPort& listener);

    // The first of: scanning (no rows, refreshing), load failed (no rows, an
    // error), no listening ports (no rows), no matching ports (rows, none
    // shown), nothing.
    static SystemPortsOverlay overlay(bool hasPorts, bool isRefreshing, const std::optional<std::string>& errorMessage,
                                      bool anyShown);

    // The context menu of a row: "Kill Process" and "Force Kill Process";
    // none without a row. Choosing one requests the confirmation and then
    // calls `confirmationRequested`.
    std::vector<MenuItemDescriptor> menuItems(const std::optional<SystemListeningPort>& listener,
                                              std::function<void()> confirmationRequested);

    void requestTermination(SystemListeningPort listener, SystemProcessTerminationMode mode);
    const std::optional<SystemListeningPort>& pendingListener() const { return pendingListener_; }
    SystemProcessTerminationMode pendingMode() const { return pendingMode_; }
    bool isConfirmingTermination() const { return isConfirmingTermination_; }

    std::string confirmationTitle() const;
    std::string confirmationMessage() const;
    std::string confirmationButtonTitle() const;

    // The dialog's buttons. Confirming gives what the model must stop or kill
    // (nothing when no listener is pending); both close the dialog.
    std::optional<TerminationRequest> confirmTermination();
    void cancelTermination();

    // The selected row's id; at most one.
    const std::optional<std::string>& selection() const { return selection_; }
    void select(std::optional<std::string> id) { selection_ = std::move(id); }

    // The ids of the rows shown, in order, after they changed: a selected row
    // that is no longer among them is unselected. True when that happened.
    bool shownRowsChanged(const std::vector<std::string>& shownIDs);

private:
    std::optional<std::string> selection_;
    std::optional<SystemListeningPort> pendingListener_;
    SystemProcessTerminationMode pendingMode_ = SystemProcessTerminationMode::terminate;
    bool isConfirmingTermination_ = false;
};

}  // namespace tavrin
