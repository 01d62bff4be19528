/*
 * A vertical box stacks a spinner, an icon, a title and a description; its two modes switch which
 * of these are visible, and the title label serves both.
 */
#include "app/views/common/empty_state_view.h"

#include "app/views/common/symbol_icons.h"

namespace tavrin {

EmptyStateView::EmptyStateView() : Gtk::Box(Gtk::Orientation::VERTICAL, 8) {
    add_css_class("empty-state");
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
    title_.add_css_class("title");
    title_.set_wrap(true);
    title_.set_justify(Gtk::Justification::CENTER);
    description_.add_css_class("description");
    description_.set_wrap(true);
    // Caps the description's natural width at about 50 characters, so it wraps into a centred
    // column.
    description_.set_max_width_chars(50);
    description_.set_justify(Gtk::Justification::CENTER);
    append(spinner_);
    append(image_);
    append(title_);
    append(description_);
}

void EmptyStateView::showMessage(const std::string& symbol, const std::string& title, const std::string& description) {
    spinner_.stop();
    spinner_.set_visible(false);
    image_.set_from_icon_name(iconNameForSymbol(symbol));
    image_.set_visible(true);
    title_.set_text(title);
    description_.set_text(description);
    // An empty description hides its label, so no blank gap is left below the title.
    description_.set_visible(!description.empty());
}

void EmptyStateView::showProgress(const std::string& label) {
    spinner_.set_visible(true);
    spinner_.start();
    // The description keeps its old text while hidden, so description() may still return it.
    image_.set_visible(false);
    title_.set_text(label);
    description_.set_visible(false);
}

}  // namespace tavrin
