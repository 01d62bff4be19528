#pragma once

#include <functional>
#include <string>

#include <gtkmm/window.h>

namespace tavrin {

// Makes `window` a sheet: modal, titled, hidden (not destroyed) when closed,
// and closed by Escape through `close`. The host makes it transient for its
// window and watches `signal_hide`.
void configureSheetWindow(Gtk::Window& window, const std::string& title, std::function<void()> close);

}  // namespace tavrin
