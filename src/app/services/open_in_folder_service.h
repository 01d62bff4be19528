#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string_view>

#include <giomm/applaunchcontext.h>

#include "app/models/open_in_application.h"
#include "app/services/system_beep.h"

namespace tavrin {

// Opens a folder in one application of the open-in catalog. Runs on the main
// loop and keeps no state between calls; it does not serialize opens itself.
class OpenInFolderService {
public:
    OpenInFolderService() = delete;

    // Null when the open succeeded; otherwise an OpenInServiceError, or the
    // launch's own error (Glib::Error) unchanged.
    using Completion = std::function<void(std::exception_ptr error)>;

    // Normalizes the path (trimmed, "~" expanded, made absolute and
    // standardized), checks that it is a folder, and opens it in the
    // application: the file manager and editors get the folder's URI, terminals
    // are started in it. Nothing goes through a shell. `completion` runs once,
    // on the main loop: before this returns when the folder or the application
    // is missing or a terminal has been started, else when the launch reports.
    // `context` (optional) carries the display and the event time.
    static void open(std::string_view directoryPath, const OpenInApplication& application, Completion completion,
                     const Glib::RefPtr<Gio::AppLaunchContext>& context = {});

    // The same, answering a failure with the system beep and nothing else, as
    // every caller does; `finished` (optional) runs once the open has ended.
    static void openOrBeep(std::string_view directoryPath, const OpenInApplication& application,
                           std::shared_ptr<SystemBeep> beep, const Glib::RefPtr<Gio::AppLaunchContext>& context = {},
                           std::function<void()> finished = {});
};

}  // namespace tavrin
