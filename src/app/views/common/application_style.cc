/*
 * Installs the stylesheet found in a resource folder on a display. It also adds the folder's icons
 * subfolder to the display's icon theme. The one-argument form looks the folder up with
 * resourceDirectory and forwards it.
 */
#include "app/views/common/application_style.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/icontheme.h>
#include <gtkmm/stylecontext.h>

#include "core/tmux_location.h"

namespace tavrin {

bool installApplicationStyle(const Glib::RefPtr<Gdk::Display>& display) {
    const auto resources = resourceDirectory();
    // No resource directory found gives false.
    return resources && installApplicationStyle(display, *resources);
}

bool installApplicationStyle(const Glib::RefPtr<Gdk::Display>& display, const std::filesystem::path& resources) {
    const auto stylesheet = resources / "tavrin.css";
    std::error_code error;
    // The error_code overload keeps is_regular_file from throwing. A missing display or stylesheet
    // returns before anything is installed.
    if (!display || !std::filesystem::is_regular_file(stylesheet, error)) return false;
    auto provider = Gtk::CssProvider::create();
    bool readable = true;
    // The handler writes to the local flag by reference and is used during load_from_path below.
    provider->signal_parsing_error().connect(
        [&](const Glib::RefPtr<const Gtk::CssSection>&, const Glib::Error& failure) {
            // A file that cannot be read at all gives no usable style; a bad
            // rule only loses that rule.
            if (failure.domain() == G_IO_ERROR) readable = false;
        });
    provider->load_from_path(stylesheet.string());
    if (!readable) return false;
    // Only a readable stylesheet reaches this point, so the provider and the icon path are added
    // together or not at all.
    Gtk::StyleContext::add_provider_for_display(display, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    Gtk::IconTheme::get_for_display(display)->add_search_path((resources / "icons").string());
    return true;
}

}  // namespace tavrin
