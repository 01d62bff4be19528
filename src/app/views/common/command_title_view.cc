/*
 * One-line identity row: an icon box and a hexpanding, end-ellipsized title label. The icon box
 * stacks a cover-fitted picture and a terminal symbol box. setFavicon shows exactly one of the
 * two. setCommand sets the title from displayTitle and the tooltip to the working directory.
 */
#include "app/views/common/command_title_view.h"

#include "app/views/common/symbol_image.h"

namespace tavrin {

CommandTitleView::CommandTitleView(const SavedCommand& command, Glib::RefPtr<Gdk::Texture> favicon)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8) {
    add_css_class("command-title");
    icon_.add_css_class("icon");
    icon_.set_size_request(16, 16);
    icon_.set_valign(Gtk::Align::CENTER);
    icon_.set_halign(Gtk::Align::START);
    // Clipping here trims the cover-filled picture to the 16 x 16 box.
    icon_.set_overflow(Gtk::Overflow::HIDDEN);
    // Cover fit: the picture's own size asks nothing, the box gives it 16 x 16
    // and the overflow clips what the fill leaves outside.
    picture_.set_can_shrink(true);
    picture_.set_content_fit(Gtk::ContentFit::COVER);
    picture_.set_size_request(16, 16);
    icon_.append(picture_);
    // The fallback symbol box takes the same 16 x 16 slot as the picture.
    symbol_.set_size_request(16, 16);
    auto* image = makeSymbolImage("terminal");
    image->set_size_request(16, 16);
    symbol_.append(*image);
    icon_.append(symbol_);
    append(icon_);

    title_.add_css_class("title");
    title_.set_single_line_mode(true);
    title_.set_ellipsize(Pango::EllipsizeMode::END);
    title_.set_xalign(0);
    title_.set_hexpand(true);
    append(title_);

    setCommand(command);
    // The favicon goes through setFavicon, so a null texture already shows the symbol.
    setFavicon(std::move(favicon));
}

void CommandTitleView::setCommand(const SavedCommand& command) {
    title_.set_text(command.displayTitle());
    set_tooltip_text(command.workingDirectory);
}

void CommandTitleView::setFavicon(Glib::RefPtr<Gdk::Texture> favicon) {
    const bool has = static_cast<bool>(favicon);
    if (has) {
        picture_.set_paintable(favicon);
        // The "symbol" class is set only while the fallback shows, as a style hook for the icon
        // box.
        icon_.remove_css_class("symbol");
    } else {
        // Clearing the paintable drops any earlier favicon.
        picture_.set_paintable({});
        icon_.add_css_class("symbol");
    }
    // Exactly one of the picture and the symbol is visible after each call.
    picture_.set_visible(has);
    symbol_.set_visible(!has);
}

}  // namespace tavrin
