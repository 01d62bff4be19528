/*
 * Builds one palette row for an action: an icon tile, a title and subtitle column, and an optional
 * chevron. CommandPaletteRowPresentation decides from the action and the deletion-confirmation
 * flag whether the tile and title are red and whether the chevron shows. The row's accessible
 * label is the action's title, and the chevron is hidden from assistive technology.
 */
#include "app/views/palette/command_palette_action_row_view.h"

#include "app/viewmodels/command_palette_row_presentation.h"
#include "app/views/common/accessible_text.h"
#include "app/views/common/symbol_image.h"

namespace tavrin {

CommandPaletteActionRowView::CommandPaletteActionRowView(CommandPaletteAction action, bool isDeletionConfirmation,
                                                         std::function<void()> activate)
    : CommandPaletteSelectableRow(std::move(activate)), action_(action) {
    add_css_class("palette-action-row");
    // The same flag decides both this look and the row's deletion-confirmation state set at the
    // end.
    const auto look = CommandPaletteRowPresentation::actionLook(action, isDeletionConfirmation);
    tile_ = makeIconTile(std::string(symbolName(action)), look.redTile ? "red" : "accent");
    append(*tile_);
    auto* column = makeTextColumn();
    title_ = makeLine(std::string(tavrin::title(action)), {"palette-row-title"});
    if (look.redTitle) title_->add_css_class("red");
    column->append(*title_);
    column->append(*makeLine(std::string(tavrin::subtitle(action)), {"palette-row-subtitle"}));
    append(*column);
    if (look.chevron) {
        chevron_ = makeSymbolImage("chevron.right");
        chevron_->add_css_class("palette-chevron");
        setAccessibleFlag(*chevron_, Gtk::Accessible::State::HIDDEN, true);
        append(*chevron_);
    }
    setAccessibleText(*this, Gtk::Accessible::Property::LABEL, std::string(tavrin::title(action)));
    setDeletionConfirmation(isDeletionConfirmation);
}

}  // namespace tavrin
