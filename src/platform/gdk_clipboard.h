#pragma once

#include <gdkmm/clipboard.h>

#include "app/services/clipboard.h"

namespace tavrin {

// The desktop clipboard of a GDK display (the default display's unless given).
class GdkClipboard : public Clipboard {
public:
    GdkClipboard();
    explicit GdkClipboard(Glib::RefPtr<Gdk::Clipboard> clipboard) : clipboard_(std::move(clipboard)) {}

    void setText(const std::string& text) override;

private:
    Glib::RefPtr<Gdk::Clipboard> clipboard_;
};

}  // namespace tavrin
