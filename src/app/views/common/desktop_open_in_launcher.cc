/*
 * Assembles the desktop OpenInLauncher: a DisplayBeep for failures and a factory that makes a
 * fresh launch context on each call, stamped with the X11 last user time.
 */
#include "app/views/common/desktop_open_in_launcher.h"

#include <gdkmm/applaunchcontext.h>
#include <gdkmm/display.h>

#include "app/views/common/display_beep.h"
#include "platform/x11_desktop.h"

namespace tavrin {

OpenInLauncher desktopOpenInLauncher() {
    OpenInLauncher launcher;
    launcher.beep = std::make_shared<DisplayBeep>();
    launcher.launchContext = []() -> Glib::RefPtr<Gio::AppLaunchContext> {
        auto display = Gdk::Display::get_default();
        // Without a default display the factory returns an empty context.
        if (!display) return {};
        auto context = display->get_app_launch_context();
        context->set_timestamp(x11::lastUserTime());
        return context;
    };
    return launcher;
}

}  // namespace tavrin
