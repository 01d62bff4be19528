/*
 * A GTK sorter for one ports column. GTK passes two list items to compare_vfunc, which unwraps
 * them to ports and orders them with SystemPortsTableState::compare for the stored column.
 */
#include "app/views/ports/system_ports_column_sorter.h"

#include "app/views/ports/system_port_item.h"

namespace tavrin {

SystemPortsColumnSorter::SystemPortsColumnSorter(SystemPortsColumn column)
    : Glib::ObjectBase(typeid(SystemPortsColumnSorter)), column_(column) {}

Glib::RefPtr<SystemPortsColumnSorter> SystemPortsColumnSorter::create(SystemPortsColumn column) {
    return Glib::make_refptr_for_instance<SystemPortsColumnSorter>(new SystemPortsColumnSorter(column));
}

Gtk::Ordering SystemPortsColumnSorter::compare_vfunc(gpointer first, gpointer second) {
    const SystemListeningPort* a = SystemPortItem::portOf(first);
    const SystemListeningPort* b = SystemPortItem::portOf(second);
    // Items that are not ports compare equal to anything, so they are treated as ties.
    if (!a || !b) return Gtk::Ordering::EQUAL;
    const int order = SystemPortsTableState::compare(*a, *b, column_);
    // The sign of the int chooses the ordering; for example -3 gives SMALLER, 0 gives EQUAL and 2
    // gives LARGER.
    return order < 0 ? Gtk::Ordering::SMALLER : (order > 0 ? Gtk::Ordering::LARGER : Gtk::Ordering::EQUAL);
}

// PARTIAL tells GTK that distinct items can compare equal, so another sorter may break the tie.
Gtk::Sorter::Order SystemPortsColumnSorter::get_order_vfunc() { return Order::PARTIAL; }

}  // namespace tavrin
