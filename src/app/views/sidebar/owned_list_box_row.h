#pragma once

#include <gtk/gtk.h>
#include <gtkmm/listboxrow.h>

namespace tavrin {

// A list row with an accessible role of its own (a construct-time property
// that gtkmm cannot pass). It holds its own reference, so the row survives
// being taken out of its list to be put back elsewhere; it leaves its list
// when it goes.
class OwnedListBoxRow {
public:
    explicit OwnedListBoxRow(GtkAccessibleRole role);
    ~OwnedListBoxRow();
    OwnedListBoxRow(const OwnedListBoxRow&) = delete;
    OwnedListBoxRow& operator=(const OwnedListBoxRow&) = delete;

    Gtk::ListBoxRow& row() const { return *row_; }

private:
    Gtk::ListBoxRow* row_;
};

}  // namespace tavrin
