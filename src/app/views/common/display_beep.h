#pragma once

#include "app/services/system_beep.h"

namespace tavrin {

// The system beep, sounded on the default display.
class DisplayBeep : public SystemBeep {
public:
    void beep() override;
};

}  // namespace tavrin
