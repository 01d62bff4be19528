/*
 * Decides how far to scroll a list so that an item comes into view, and performs that scroll
 * through a CommandPaletteScrollSurface. The pure calculations return a target or an offset. The
 * reveal methods read the surface, propose new clip bounds, let the surface constrain them to the
 * document and scroll there. They log the inputs, the proposal and the result, in that order.
 */
#include "app/viewmodels/command_palette_scroll_positioner.h"

namespace tavrin {
namespace {

// An absent document is logged as a default-constructed rectangle rather than left out, so every
// scroll line has the same fields.
std::string describeDocument(const std::optional<CommandPaletteRect>& rect) {
    return describeRect(rect.value_or(CommandPaletteRect{}));
}

}  // namespace

std::optional<double> CommandPaletteScrollPositioner::horizontalTargetOrigin(const CommandPaletteRect& item,
                                                                             const CommandPaletteRect& clip,
                                                                             double padding) {
    // The left edge is checked first. With clip x 100, width 300 and padding 16, an item starting
    // at 90 gives 90 - 16 = 74. Checking this first is why an item wider than the padded clip
    // shows its left edge.
    if (clip.minX() + padding > item.minX()) return item.minX() - padding;
    // Right overflow: the clip ends at 400, so an item ending at 420 passes 420 > 384 and gives
    // 420 - 300 + 16 = 136, which leaves the item's right edge 16 inside.
    if (item.maxX() > clip.maxX() - padding) return item.maxX() - clip.width + padding;
    return std::nullopt;
}

double CommandPaletteScrollPositioner::verticalAdjustment(const CommandPaletteRect& item,
                                                          const CommandPaletteRect& viewport) {
    // With the viewport at 0..200, an item at -30..20 gives -30 and one at 180..240 gives 40. The
    // top is tested first, so an item covering both edges scrolls up to its top.
    if (viewport.minY() > item.minY()) return item.minY() - viewport.minY();
    if (item.maxY() > viewport.maxY()) return item.maxY() - viewport.maxY();
    return 0;
}

void CommandPaletteScrollPositioner::revealHorizontally(const CommandPaletteRect& item, double padding,
                                                        CommandPaletteScrollSurface& scrollView,
                                                        const CommandPaletteScrollLog& log) {
    const CommandPaletteRect clip = scrollView.clipBounds();
    const auto target = horizontalTargetOrigin(item, clip, padding);
    log("filters calculate: targetOrigin=" + (target ? describeLength(*target) : std::string("none")) +
        " documentItem=" + describeRect(item) + " clip=" + describeRect(clip) + " padding=" + describeLength(padding));
    if (!target) {
        log("filters skipped: item already inside padded viewport");
        return;
    }
    const CommandPaletteRect current = scrollView.clipBounds();
    const CommandPaletteRect proposed{*target, current.y, current.width, current.height};
    // Only x changes. The surface then pulls the proposal back inside the document, so a target
    // past either end stops at that end.
    const CommandPaletteRect constrained = scrollView.constrainBounds(proposed);
    log("filters scroll: clip=" + describeRect(current) + " documentBounds=" +
        describeDocument(scrollView.documentBounds()) + " documentFrame=" +
        describeDocument(scrollView.documentFrame()) + " proposed=" + describeRect(proposed) +
        " constrained=" + describeRect(constrained));
    scrollView.scrollTo(constrained.x, constrained.y);
    log("filters result: clip=" + describeRect(scrollView.clipBounds()));
}

void CommandPaletteScrollPositioner::revealVertically(const CommandPaletteRect& item,
                                                      const CommandPaletteRect& viewport,
                                                      CommandPaletteScrollSurface& scrollView,
                                                      const CommandPaletteScrollLog& log) {
    const double adjustment = verticalAdjustment(item, viewport);
    log("commands calculate: adjustment=" + describeLength(adjustment) + " item=" + describeRect(item) +
        " viewport=" + describeRect(viewport));
    const auto documentBounds = scrollView.documentBounds();
    // An item already inside gives exactly 0. Without a document there is nothing to constrain
    // against, so nothing moves.
    if (adjustment == 0 || !documentBounds) {
        log("commands skipped: adjustment=" + describeLength(adjustment) +
            " hasDocument=" + describeFlag(documentBounds.has_value()));
        return;
    }
    const CommandPaletteRect bounds = scrollView.clipBounds();
    const bool flipped = scrollView.isDocumentFlipped();
    // The adjustment is measured with y growing downwards. In an unflipped document y grows
    // upwards, so the clip's origin moves the other way.
    const double y = flipped ? bounds.y + adjustment : bounds.y - adjustment;
    const CommandPaletteRect proposed{bounds.x, y, bounds.width, bounds.height};
    const CommandPaletteRect constrained = scrollView.constrainBounds(proposed);
    log("commands scroll: flipped=" + describeFlag(flipped) + " clip=" + describeRect(bounds) +
        " documentBounds=" + describeRect(*documentBounds) + " documentFrame=" +
        describeDocument(scrollView.documentFrame()) + " proposed=" + describeRect(proposed) +
        " constrained=" + describeRect(constrained));
    scrollView.scrollTo(constrained.x, constrained.y);
    log("commands result: clip=" + describeRect(scrollView.clipBounds()));
}

}  // namespace tavrin
