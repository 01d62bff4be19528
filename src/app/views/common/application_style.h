#pragma once

#include <filesystem>

#include <gdkmm/display.h>

namespace tavrin {

// Gives the display the application's stylesheet (share/tavrin/tavrin.css) and
// our own icons (share/tavrin/icons). Returns false, changing nothing, when
// the stylesheet cannot be found or read.
bool installApplicationStyle(const Glib::RefPtr<Gdk::Display>& display);

// The same from an explicit resource folder (the one holding tavrin.css).
bool installApplicationStyle(const Glib::RefPtr<Gdk::Display>& display, const std::filesystem::path& resources);

}  // namespace tavrin
