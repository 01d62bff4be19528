#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace tavrin {

// Why a global shortcut could not be registered; what() is the text shown.
class HotKeyError : public std::runtime_error {
public:
    enum class Case { eventHandler, registration };

    // "The global shortcut event handler could not be installed (X error N)."
    static HotKeyError eventHandler(int status);
    // The same, when there is no X11 display to listen on: "(no X11 display)".
    static HotKeyError eventHandlerWithoutDisplay();
    // "The shortcut could not be registered. It may already be used by another app (X error N)."
    static HotKeyError registration(int status);

    Case kind() const { return kind_; }
    // The X error code; absent without a display.
    std::optional<int> status() const { return status_; }

private:
    HotKeyError(Case kind, std::optional<int> status, const std::string& description);

    Case kind_;
    std::optional<int> status_;
};

}  // namespace tavrin
