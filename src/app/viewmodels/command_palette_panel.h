#pragma once

#include <functional>

#include "app/models/command_list_filter.h"
#include "core/saved_command.h"

namespace tavrin {

// The palette's navigation: what its root view calls when the user opens or
// edits a command or chooses a section.
struct CommandPaletteActions {
    std::function<void(const SavedCommand&)> openCommand;
    std::function<void(const SavedCommand&)> editCommand;
    std::function<void(CommandListFilter)> openTab;
};

// The floating palette panel as the application delegate drives it; the
// panel controller implements it with a window.
class CommandPalettePanel {
public:
    virtual ~CommandPalettePanel() = default;

    // Whether a root view is installed; show() does nothing without one.
    virtual bool hasContent() const = 0;
    // Builds the palette's root view with these actions, replacing any earlier one.
    virtual void installContent(CommandPaletteActions actions) = 0;
    virtual bool isVisible() const = 0;
    // Sizes, centres, shows and focuses the panel for a new presentation.
    virtual void show() = 0;
    // Takes the panel off the screen and stops its keyboard, outside-click and
    // focus monitoring; clears its dismissing flag.
    virtual void orderOut() = 0;
    // Called when the panel dismisses itself (outside click, focus lost).
    virtual void setOnDismiss(std::function<void()> onDismiss) = 0;
};

}  // namespace tavrin
