#pragma once

#include <cstddef>
#include <vector>

#include "app/viewmodels/command_palette_rect.h"

namespace tavrin {

// Where the palette's rows lie in the list's document, from their heights
// alone: rows stacked `spacing` apart inside a `padding` on every side. The
// list builds widgets only for the rows a visible band reaches, and reads a
// row's frame from here whether or not it has a widget.
class CommandPaletteRowLayout {
public:
    CommandPaletteRowLayout(double padding, double spacing) : padding_(padding), spacing_(spacing) {}

    void setHeights(std::vector<double> heights);
    // Changes one row's height; false when it already had it.
    bool setHeight(std::size_t index, double height);

    std::size_t count() const { return heights_.size(); }
    double height(std::size_t index) const { return heights_[index]; }
    double top(std::size_t index) const;
    // The document's height: both paddings, the rows and the gaps between them.
    double documentHeight() const;
    // The frame of a row in a document `width` wide, seen from `scrollY` down.
    CommandPaletteRect frame(std::size_t index, double width, double scrollY) const;
    // The rows [first, last) that reach into the band [from, to) of the
    // document; a gap or padding alone reaches no row.
    struct Range {
        std::size_t first = 0;
        std::size_t last = 0;
        bool contains(std::size_t index) const { return index >= first && index < last; }
        friend bool operator==(const Range&, const Range&) = default;
    };
    Range rowsIn(double from, double to) const;

private:
    void recomputeTops(std::size_t from);

    double padding_;
    double spacing_;
    std::vector<double> heights_;
    std::vector<double> tops_;
};

}  // namespace tavrin
