#pragma once

#include <functional>

#include <gtkmm/widget.h>

#include "app/models/app_alert.h"

namespace tavrin {

// Shows `alert` as a modal message over the window of `owner` (title and
// message as plain text, one dismiss button) and calls `dismissed` when it
// closes.
void presentAlert(Gtk::Widget& owner, const AppAlert& alert, std::function<void()> dismissed);

}  // namespace tavrin
