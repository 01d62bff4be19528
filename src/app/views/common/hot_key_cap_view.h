#pragma once

#include <string>
#include <vector>

#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>

namespace tavrin {

// One key cap: a text (shown as it is) on a rounded fill of the text colour at
// 16 % with an outline at 24 %. Every size and the font come from the caller:
// `fontClasses` are classes of the stylesheet; the cap is at least
// `minWidth` by `minHeight`, wider for a long text, with `horizontalPadding`
// left and right of the text.
class HotKeyCapView : public Gtk::Label {
public:
    HotKeyCapView(const std::string& component, const std::vector<std::string>& fontClasses, int horizontalPadding,
                  int minWidth, int minHeight, int cornerRadius);

private:
    Glib::RefPtr<Gtk::CssProvider> geometry_;
};

}  // namespace tavrin
