#pragma once

#include <gtkmm/scrolledwindow.h>

#include "app/viewmodels/command_palette_scroll_surface.h"

namespace tavrin {

// A scrolled window as the palette's scroll keeping sees it: the clip is the
// adjustments' values and page sizes, the document their whole range, y
// always growing downwards. The window must outlive it.
class ScrolledWindowScrollSurface : public CommandPaletteScrollSurface {
public:
    explicit ScrolledWindowScrollSurface(Gtk::ScrolledWindow& window) : window_(window) {}

    CommandPaletteRect clipBounds() const override;
    std::optional<CommandPaletteRect> documentBounds() const override;
    std::optional<CommandPaletteRect> documentFrame() const override { return documentBounds(); }
    bool isDocumentFlipped() const override { return true; }
    CommandPaletteRect constrainBounds(const CommandPaletteRect& proposed) const override;
    void scrollTo(double x, double y) override;

private:
    Gtk::ScrolledWindow& window_;
};

}  // namespace tavrin
