#pragma once

#include <string>

#include <gtkmm/filter.h>

#include "app/models/system_listening_port.h"

namespace tavrin {

// Keeps the rows that match the table's search query (every term some field).
class SystemPortsFilter : public Gtk::Filter {
public:
    static Glib::RefPtr<SystemPortsFilter> create(const std::string& query);

    void setQuery(const std::string& query);
    const std::string& query() const { return query_; }

protected:
    explicit SystemPortsFilter(const std::string& query);
    bool match_vfunc(const Glib::RefPtr<Glib::ObjectBase>& item) override;
    Match get_strictness_vfunc() override;

private:
    std::string query_;
    SystemPortSearch search_;
};

}  // namespace tavrin
