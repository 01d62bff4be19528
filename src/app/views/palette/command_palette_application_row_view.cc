/*
 * Builds the row for one Open In application: its icon, then a text column with the name over the
 * bundle identifier, and the name as the whole row's accessible label.
 */
#include "app/views/palette/command_palette_application_row_view.h"

#include "app/views/common/accessible_text.h"

namespace tavrin {

CommandPaletteApplicationRowView::CommandPaletteApplicationRowView(const OpenInApplication& application,
                                                                   std::function<void()> activate)
    : CommandPaletteSelectableRow(std::move(activate)), application_(application) {
    add_css_class("palette-application-row");
    auto* icon = Gtk::make_managed<Gtk::Image>();
    // Starts from the folder icon, which stays only when the application has no icon of its own.
    icon->set_from_icon_name("folder");
    if (auto found = application_.icon()) icon->set(found);
    icon->set_pixel_size(24);
    icon->set_size_request(24, 24);
    icon->set_valign(Gtk::Align::CENTER);
    // The icon is hidden from assistive technologies because the row's label already gives the
    // name.
    setAccessibleFlag(*icon, Gtk::Accessible::State::HIDDEN, true);
    append(*icon);
    auto* column = makeTextColumn();
    column->append(*makeLine(application_.name, {"palette-row-title"}));
    column->append(*makeLine(application_.bundleIdentifier, {"palette-row-subtitle"}));
    append(*column);
    setAccessibleText(*this, Gtk::Accessible::Property::LABEL, application_.name);
}

}  // namespace tavrin
