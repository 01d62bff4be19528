/*
 * Builds one key-cap label and gives it its own CSS provider for its padding and corner radius.
 */
#include "app/views/common/hot_key_cap_view.h"

namespace tavrin {

HotKeyCapView::HotKeyCapView(const std::string& component, const std::vector<std::string>& fontClasses,
                             int horizontalPadding, int minWidth, int minHeight, int cornerRadius)
    : geometry_(Gtk::CssProvider::create()) {
    set_text(component);
    set_use_markup(false);
    add_css_class("key-cap");
    for (const auto& fontClass : fontClasses) add_css_class(fontClass);
    // The size request is only a minimum; a longer text still widens the label.
    set_size_request(minWidth, minHeight);
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
    // The caller's numbers, for this cap only.
    geometry_->load_from_data("label { padding: 0 " + std::to_string(horizontalPadding) +
                              "px; border-radius: " + std::to_string(cornerRadius) + "px; }");
    // One above application priority, so these numbers override the application stylesheet's
    // key-cap rules.
    get_style_context()->add_provider(geometry_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

}  // namespace tavrin
