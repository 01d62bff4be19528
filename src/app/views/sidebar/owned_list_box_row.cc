/*
 * Creates the row through the GObject API so that its accessible role is set at construction,
 * sinks the floating reference to own the row, and drops that reference on destruction.
 */
#include "app/views/sidebar/owned_list_box_row.h"

#include <gtkmm/listbox.h>

namespace tavrin {

OwnedListBoxRow::OwnedListBoxRow(GtkAccessibleRole role) {
    auto* object = g_object_new(GTK_TYPE_LIST_BOX_ROW, "accessible-role", role, nullptr);
    g_object_ref_sink(object);
    row_ = Glib::wrap(GTK_LIST_BOX_ROW(object));
}

OwnedListBoxRow::~OwnedListBoxRow() {
    if (auto* list = dynamic_cast<Gtk::ListBox*>(row_->get_parent())) list->remove(*row_);
    g_object_unref(row_->gobj());
}

}  // namespace tavrin
