#pragma once

#include <memory>

#include "app/viewmodels/command_palette_scroll_surface.h"

namespace tavrin {

// The scroll view behind a list once it is found, held weakly: one that went
// away reads as none.
class CommandPaletteScrollViewReference {
public:
    std::shared_ptr<CommandPaletteScrollSurface> scrollView() const { return scrollView_.lock(); }
    void setScrollView(const std::shared_ptr<CommandPaletteScrollSurface>& scrollView) { scrollView_ = scrollView; }

private:
    std::weak_ptr<CommandPaletteScrollSurface> scrollView_;
};

}  // namespace tavrin
