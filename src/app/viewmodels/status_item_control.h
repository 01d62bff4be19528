#pragma once

namespace tavrin {

// The status item as the application delegate drives it.
class StatusItemControl {
public:
    virtual ~StatusItemControl() = default;
    virtual void installStatusItemIfNeeded() = 0;
    // Closes the popover first.
    virtual void removeStatusItem() = 0;
};

}  // namespace tavrin
