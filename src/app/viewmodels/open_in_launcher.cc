/*
 * Wraps the opener's completion so that an error beeps once when a beep is set and `finished` then
 * runs either way; without a launchContext function, a null context goes to the opener.
 */
#include "app/viewmodels/open_in_launcher.h"

namespace tavrin {

void OpenInLauncher::openOrBeep(const std::string& directoryPath, const OpenInApplication& application,
                                std::function<void()> finished) const {
    auto completion = [beep = beep, finished = std::move(finished)](std::exception_ptr error) {
        if (error && beep) beep->beep();
        if (finished) finished();
    };
    open(directoryPath, application, launchContext ? launchContext() : Glib::RefPtr<Gio::AppLaunchContext>(),
         std::move(completion));
}

}  // namespace tavrin
