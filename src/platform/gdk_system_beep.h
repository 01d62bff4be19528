#pragma once

#include "app/services/system_beep.h"

namespace tavrin {

// The alert sound of the default GDK display.
class GdkSystemBeep : public SystemBeep {
public:
    void beep() override;
};

}  // namespace tavrin
