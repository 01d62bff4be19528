#pragma once

#include <functional>
#include <memory>
#include <string>

#include <giomm/applaunchcontext.h>

#include "app/models/open_in_application.h"
#include "app/services/open_in_folder_service.h"
#include "app/services/system_beep.h"

namespace tavrin {

// How the open-in button and menus open a folder and answer a failure: the
// service, the beep, and the launch context of the moment (the desktop's
// carries the display and the time of the user's last input). Tests replace
// the opener to hold an open in flight and record the beep.
struct OpenInLauncher {
    using Opener = std::function<void(const std::string& directoryPath, const OpenInApplication&,
                                      const Glib::RefPtr<Gio::AppLaunchContext>&, OpenInFolderService::Completion)>;

    Opener open = [](const std::string& directoryPath, const OpenInApplication& application,
                     const Glib::RefPtr<Gio::AppLaunchContext>& context, OpenInFolderService::Completion completion) {
        OpenInFolderService::open(directoryPath, application, std::move(completion), context);
    };
    std::shared_ptr<SystemBeep> beep;                                // none: failures are silent
    std::function<Glib::RefPtr<Gio::AppLaunchContext>()> launchContext;  // none: GIO's plain one

    // Opens the folder; a failure only beeps, once. `finished` runs once the
    // open has ended either way (possibly before this returns).
    void openOrBeep(const std::string& directoryPath, const OpenInApplication& application,
                    std::function<void()> finished = {}) const;
};

}  // namespace tavrin
