/*
 * Builds one palette row for a main-window section from the presentation texts for `tab`: an
 * accent icon tile, a title over a subtitle, and a trailing arrow, with activation going to
 * `openTab` through the selectable-row base.
 */
#include "app/views/palette/command_palette_tab_row_view.h"

#include "app/viewmodels/command_palette_row_presentation.h"
#include "app/views/common/accessible_text.h"
#include "app/views/common/symbol_image.h"

namespace tavrin {

CommandPaletteTabRowView::CommandPaletteTabRowView(CommandListFilter tab, std::function<void()> openTab)
    : CommandPaletteSelectableRow(std::move(openTab)), tab_(tab) {
    add_css_class("palette-tab-row");
    const auto texts = CommandPaletteRowPresentation::tabRow(tab);
    append(*makeIconTile(texts.symbol, "accent"));
    auto* column = makeTextColumn();
    column->append(*makeLine(texts.title, {"palette-row-title"}));
    column->append(*makeLine(texts.subtitle, {"palette-row-subtitle"}));
    append(*column);
    auto* arrow = makeSymbolImage("arrow.right.circle");
    arrow->add_css_class("palette-chevron");
    // The arrow only decorates, so it is hidden from assistive technology and the row's own label
    // carries the announcement.
    setAccessibleFlag(*arrow, Gtk::Accessible::State::HIDDEN, true);
    append(*arrow);
    // The label is set on the row itself, so the row is announced by this one phrase.
    setAccessibleText(*this, Gtk::Accessible::Property::LABEL, texts.accessibilityLabel);
}

}  // namespace tavrin
