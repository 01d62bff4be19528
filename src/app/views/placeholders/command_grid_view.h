#pragma once

// Placeholder: the dashboard's card grid until the real one is built;
// delete this file with it.

#include <functional>
#include <vector>

#include <gtkmm/flowbox.h>
#include <gtkmm/scrolledwindow.h>

#include "core/saved_command.h"

namespace tavrin {

// Placeholder. One card per command (its title), in the order given; a click
// on a card opens its command.
class CommandGridView : public Gtk::ScrolledWindow {
public:
    explicit CommandGridView(std::function<void(const SavedCommand&)> openCommand);

    void setCommands(std::vector<SavedCommand> commands);
    // The cards' titles as shown.
    std::vector<std::string> cardTitles() const;

private:
    std::function<void(const SavedCommand&)> openCommand_;
    std::vector<SavedCommand> commands_;
    Gtk::FlowBox cards_;
};

}  // namespace tavrin
