/*
 * A GTK filter that keeps the ports matching a query. It stores the query string and a
 * SystemPortSearch built from it, and setQuery replaces both together.
 */
#include "app/views/ports/system_ports_filter.h"

#include "app/views/ports/system_port_item.h"

namespace tavrin {

SystemPortsFilter::SystemPortsFilter(const std::string& query)
    : Glib::ObjectBase(typeid(SystemPortsFilter)), query_(query), search_(query) {}

Glib::RefPtr<SystemPortsFilter> SystemPortsFilter::create(const std::string& query) {
    return Glib::make_refptr_for_instance<SystemPortsFilter>(new SystemPortsFilter(query));
}

void SystemPortsFilter::setQuery(const std::string& query) {
    // An unchanged query returns early, so GTK is not asked to filter again.
    if (query == query_) return;
    query_ = query;
    search_ = SystemPortSearch(query);
    // DIFFERENT makes GTK check every item again, with no assumption that the new query is looser
    // or stricter.
    changed(Change::DIFFERENT);
}

bool SystemPortsFilter::match_vfunc(const Glib::RefPtr<Glib::ObjectBase>& item) {
    const SystemListeningPort* port = SystemPortItem::portOf(item);
    // Items that are not ports never match.
    return port && search_.matches(*port);
}

// A blank search tells GTK that every item matches; any other search gives SOME, so items are
// checked one by one.
Gtk::Filter::Match SystemPortsFilter::get_strictness_vfunc() { return search_.isBlank() ? Match::ALL : Match::SOME; }

}  // namespace tavrin
