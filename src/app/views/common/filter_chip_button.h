#pragma once

#include <string>
#include <utility>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "app/viewmodels/filter_chip_selection.h"
#include "app/views/common/scoped_connection.h"

namespace tavrin {

// What every filter chip draws, whatever its value type: a capsule holding a
// checkmark (only while selected) and the title as plain text, never cut by
// the chip itself; the accent fill and white text while selected. The chip
// sets no font of its own.
class FilterChipButtonBase : public Gtk::Button {
public:
    bool isSelected() const { return selected_; }
    Gtk::Label& titleLabel() { return title_; }
    Gtk::Image& checkmark() { return checkmark_; }

protected:
    explicit FilterChipButtonBase(const std::string& title);
    void showSelected(bool selected);

private:
    Gtk::Box row_;
    Gtk::Image checkmark_;
    Gtk::Label title_;
    bool selected_ = false;
};

// One value of a single-choice filter bar. Every chip of a bar is bound to the
// same selection; a click makes the chip's value the selected one, and every
// chip redraws from the selection whoever changed it.
template <class Value>
class FilterChipButton : public FilterChipButtonBase {
public:
    FilterChipButton(const std::string& title, Value filter, FilterChipSelection<Value> selectedFilter)
        : FilterChipButtonBase(title), filter_(std::move(filter)), selection_(std::move(selectedFilter)) {
        signal_clicked().connect([this] { selection_.choose(filter_); });
        changed_ = selection_.signalChanged().connect([this] { refresh(); });
        refresh();
    }

    const Value& filter() const { return filter_; }

private:
    void refresh() { showSelected(selection_.isSelected(filter_)); }

    Value filter_;
    FilterChipSelection<Value> selection_;
    ScopedConnection changed_;
};

}  // namespace tavrin
