#include "app/viewmodels/command_palette_link_stand_in.h"


namespace tavrin {

std::optional<CommandPaletteLink> CommandPaletteLink::parse(std::string_view url) {
    auto after = [&](std::string_view prefix) -> std::optional<std::string_view> {
        if (url.substr(0, prefix.size()) != prefix) return std::nullopt;
        return url.substr(prefix.size());
    };
    // A UUID in its 36-character form, either case.
    auto commandID = [](std::string_view text) -> std::optional<Uuid> {
        // The length check comes first, so text with anything after the UUID, such as a trailing
        // slash, is refused before parsing.
        if (text.size() != 36) return std::nullopt;
        return Uuid::parse(text);
    };
    if (auto rest = after("tavrin://open/")) {
        if (auto id = commandID(*rest)) return CommandPaletteLink{Open{*id}};
    } else if (auto rest = after("tavrin://edit/")) {
        if (auto id = commandID(*rest)) return CommandPaletteLink{Edit{*id}};
    } else if (auto rest = after("tavrin://tab/")) {
        for (auto section : {CommandListFilter::dashboard, CommandListFilter::ports, CommandListFilter::settings}) {
            if (*rest == rawValue(section)) return CommandPaletteLink{Tab{section}};
        }
    }
    return std::nullopt;
}

}  // namespace tavrin
