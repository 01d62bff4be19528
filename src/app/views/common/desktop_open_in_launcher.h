#pragma once

#include "app/viewmodels/open_in_launcher.h"

namespace tavrin {

// The open-in launcher of the desktop: launches carry the default display and
// the time of the user's last input (so the application may come to the
// front), and a failure sounds the display's beep.
OpenInLauncher desktopOpenInLauncher();

}  // namespace tavrin
