#pragma once

#include <optional>

#include "app/viewmodels/command_palette_rect.h"

namespace tavrin {

// A scrolled list as the palette's scroll keeping sees it: the visible part
// of the document (its scroll position and page size), the document's
// extent, and one way to move. The views implement it over their scrolled
// windows; y grows downwards in the document.
class CommandPaletteScrollSurface {
public:
    virtual ~CommandPaletteScrollSurface() = default;

    // The visible part, in document coordinates.
    virtual CommandPaletteRect clipBounds() const = 0;
    // The document's bounds and frame; none while there is no document.
    virtual std::optional<CommandPaletteRect> documentBounds() const = 0;
    virtual std::optional<CommandPaletteRect> documentFrame() const = 0;
    // Whether y grows downwards in the document.
    virtual bool isDocumentFlipped() const = 0;
    // The proposed clip bounds moved back within the document.
    virtual CommandPaletteRect constrainBounds(const CommandPaletteRect& proposed) const = 0;
    // Moves the visible part's origin there.
    virtual void scrollTo(double x, double y) = 0;
};

// Keeps bounds within a document: on each axis the origin is clamped to
// [document start, document end - size], the start winning when the bounds
// are larger than the document.
CommandPaletteRect constrainWithinDocument(const CommandPaletteRect& proposed, const CommandPaletteRect& document);

}  // namespace tavrin
