#pragma once

#include <gtkmm/enums.h>
#include <gtkmm/sorter.h>

#include "app/viewmodels/system_ports_table_state.h"

namespace tavrin {

// The ascending order of one column of the ports table; the table's header
// reverses it and keeps earlier columns as tie-breakers.
class SystemPortsColumnSorter : public Gtk::Sorter {
public:
    static Glib::RefPtr<SystemPortsColumnSorter> create(SystemPortsColumn column);

protected:
    explicit SystemPortsColumnSorter(SystemPortsColumn column);
    Gtk::Ordering compare_vfunc(gpointer first, gpointer second) override;
    Order get_order_vfunc() override;

private:
    SystemPortsColumn column_;
};

}  // namespace tavrin
