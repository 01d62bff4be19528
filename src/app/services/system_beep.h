#pragma once

namespace tavrin {

// The system's alert sound, the only answer the user gets to a failed open-in.
// The desktop app sounds it on its display; tests record it.
class SystemBeep {
public:
    virtual ~SystemBeep() = default;
    virtual void beep() = 0;
};

}  // namespace tavrin
