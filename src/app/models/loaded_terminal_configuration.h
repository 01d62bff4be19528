#pragma once

#include "app/models/tmux_terminal_configuration.h"
#include "core/uuid.h"

namespace tavrin {

// The attach configuration a terminal pane shows, with the command it was
// loaded for.
struct LoadedTerminalConfiguration {
    Uuid commandID;
    TmuxTerminalConfiguration configuration;

    friend bool operator==(const LoadedTerminalConfiguration&, const LoadedTerminalConfiguration&) = default;
};

}  // namespace tavrin
