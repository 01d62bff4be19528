#pragma once

#include <functional>
#include <utility>

#include <sigc++/signal.h>

#include "app/viewmodels/observed.h"

namespace tavrin {

// The one selected value that a row of filter chips shares: read and written
// through its owner (a state object or an observed property), which emits
// `changed` after every change, so every chip of the row redraws whoever
// changed it. Values are only compared for equality.
template <class Value>
class FilterChipSelection {
public:
    FilterChipSelection(std::function<Value()> get, std::function<void(Value)> set, sigc::signal<void()>& changed)
        : get_(std::move(get)), set_(std::move(set)), changed_(&changed) {}

    // Bound to an observed property, which notifies only real changes.
    explicit FilterChipSelection(Observed<Value>& holder)
        : FilterChipSelection([&holder] { return holder.get(); }, [&holder](Value value) { holder.set(std::move(value)); },
                              holder.signalChanged()) {}

    Value selected() const { return get_(); }
    // Whether a chip standing for `filter` shows as the selected one.
    bool isSelected(const Value& filter) const { return get_() == filter; }
    // A chip's click: its value becomes the selected one. Choosing the value
    // already selected sets it again; a chip never clears the selection.
    void choose(const Value& filter) const { set_(filter); }

    sigc::signal<void()>& signalChanged() const { return *changed_; }

private:
    std::function<Value()> get_;
    std::function<void(Value)> set_;
    sigc::signal<void()>* changed_;
};

}  // namespace tavrin
