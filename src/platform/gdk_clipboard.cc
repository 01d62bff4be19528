/*
 * Puts text on a GDK clipboard, by default the default display's, chosen at construction.
 */
#include "platform/gdk_clipboard.h"

#include <gdkmm/display.h>

namespace tavrin {

GdkClipboard::GdkClipboard() : clipboard_(Gdk::Display::get_default()->get_clipboard()) {}

void GdkClipboard::setText(const std::string& text) { clipboard_->set_text(text); }

}  // namespace tavrin
