#pragma once

#include <functional>

#include <gtkmm/image.h>

#include "app/models/open_in_application.h"
#include "app/views/palette/command_palette_selectable_row.h"

namespace tavrin {

// One application a command's folder can be opened in: its icon (24 x 24,
// no tile), its name over its identifier.
class CommandPaletteApplicationRowView : public CommandPaletteSelectableRow {
public:
    CommandPaletteApplicationRowView(const OpenInApplication& application, std::function<void()> activate);

    const OpenInApplication& application() const { return application_; }

private:
    OpenInApplication application_;
};

}  // namespace tavrin
