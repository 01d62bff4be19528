/*
 * Builds the HotKeyError values for each way a global shortcut can fail, each carrying its case,
 * the X error code when there is one, and the text shown to the user.
 */
#include "app/services/hot_key_error.h"

namespace tavrin {

HotKeyError::HotKeyError(Case kind, std::optional<int> status, const std::string& description)
    : std::runtime_error(description), kind_(kind), status_(status) {}

HotKeyError HotKeyError::eventHandler(int status) {
    return {Case::eventHandler, status,
            "The global shortcut event handler could not be installed (X error " + std::to_string(status) + ")."};
}

// Shares Case::eventHandler with eventHandler(int); only the empty status() tells the two apart.
HotKeyError HotKeyError::eventHandlerWithoutDisplay() {
    return {Case::eventHandler, std::nullopt,
            "The global shortcut event handler could not be installed (no X11 display)."};
}

// The X code goes into the message too, so a log shows it without reading status().
HotKeyError HotKeyError::registration(int status) {
    return {Case::registration, status,
            "The shortcut could not be registered. It may already be used by another app (X error " +
                std::to_string(status) + ")."};
}

}  // namespace tavrin
