#pragma once

#include <utility>

#include <sigc++/signal.h>

namespace tavrin {

// A model property that views observe. Setting a value equal to the current
// one stores it silently, so a no-op refresh redraws nothing; a change made in
// place through `modify` always notifies. Main loop only.
template <class Value>
class Observed {
public:
    Observed() = default;
    explicit Observed(Value initial) : value_(std::move(initial)) {}
    Observed(const Observed&) = delete;
    Observed& operator=(const Observed&) = delete;

    const Value& get() const { return value_; }
    operator const Value&() const { return value_; }

    // Stores `value`; notifies only when it differs from the current one.
    void set(Value value) {
        const bool changed = !(value_ == value);
        value_ = std::move(value);
        if (changed) changed_.emit();
    }

    // Changes the value in place and always notifies.
    template <class Change>
    void modify(Change&& change) {
        std::forward<Change>(change)(value_);
        changed_.emit();
    }

    // Emitted after every notifying change. Readers holding the property
    // read-only still connect to it.
    sigc::signal<void()>& signalChanged() const { return changed_; }

private:
    Value value_{};
    mutable sigc::signal<void()> changed_;
};

}  // namespace tavrin
