#pragma once

#include <vector>

#include <gtkmm/widget.h>

namespace tavrin::testing {

// Every widget of type `Widget` below `root`, depth first, in child order.
template <class Widget>
std::vector<Widget*> descendants(Gtk::Widget& root) {
    std::vector<Widget*> found;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* match = dynamic_cast<Widget*>(child)) found.push_back(match);
        auto deeper = descendants<Widget>(*child);
        found.insert(found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

}  // namespace tavrin::testing
