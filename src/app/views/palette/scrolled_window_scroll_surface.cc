/*
 * Maps a Gtk scrolled window onto the palette's scroll surface by reading and writing its two
 * adjustments. The clip is where the adjustments stand now, and the document is their whole
 * lower-to-upper range. A proposed rectangle is narrowed only when the window has a child that
 * gives the document a range.
 */
#include "app/views/palette/scrolled_window_scroll_surface.h"

#include <gtkmm/adjustment.h>

namespace tavrin {

CommandPaletteRect ScrolledWindowScrollSurface::clipBounds() const {
    const auto h = window_.get_hadjustment();
    const auto v = window_.get_vadjustment();
    return {h->get_value(), v->get_value(), h->get_page_size(), v->get_page_size()};
}

std::optional<CommandPaletteRect> ScrolledWindowScrollSurface::documentBounds() const {
    // Without a child there is no document to measure, so the bounds are empty and constrainBounds
    // returns the proposal unchanged.
    if (!window_.get_child()) return std::nullopt;
    const auto h = window_.get_hadjustment();
    const auto v = window_.get_vadjustment();
    // Size is upper minus lower on each axis; e.g. a vertical lower of 0 and upper of 900 gives a
    // document 900 pixels tall starting at y 0.
    return CommandPaletteRect{h->get_lower(), v->get_lower(), h->get_upper() - h->get_lower(),
                              v->get_upper() - v->get_lower()};
}

CommandPaletteRect ScrolledWindowScrollSurface::constrainBounds(const CommandPaletteRect& proposed) const {
    const auto document = documentBounds();
    return document ? constrainWithinDocument(proposed, *document) : proposed;
}

// GtkAdjustment clamps each value to its lower bound and its upper bound minus the page size, so
// an out-of-range x or y lands on the nearest edge.
void ScrolledWindowScrollSurface::scrollTo(double x, double y) {
    window_.get_hadjustment()->set_value(x);
    window_.get_vadjustment()->set_value(y);
}

}  // namespace tavrin
