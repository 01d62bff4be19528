/*
 * Picks the alternative's command member by a compile-time check, or null for Commands; the
 * pointer points into this level.
 */
#include "app/viewmodels/command_palette_level.h"

namespace tavrin {

const SavedCommand* CommandPaletteLevel::command() const {
    return std::visit(
        [](const auto& level) -> const SavedCommand* {
            if constexpr (requires { level.command; }) {
                return &level.command;
            } else {
                return nullptr;
            }
        },
        value);
}

}  // namespace tavrin
