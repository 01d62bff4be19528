/*
 * Opens a folder in an application of the open-in catalog and reports through a completion
 * callback. open first resolves the folder and the catalog entry. A terminal is then spawned in
 * the folder at once, while any other application receives the folder's file URI through GIO's
 * asynchronous launch, whose result reaches the completion later. openOrBeep wraps open for
 * callers that only sound the beep on failure.
 */
#include "app/services/open_in_folder_service.h"

#include <filesystem>

#include <giomm/asyncresult.h>
#include <giomm/file.h>
#include <glibmm/error.h>
#include <glibmm/spawn.h>

#include "app/services/open_in_application_catalog.h"
#include "app/services/open_in_service_error.h"
#include "app/utilities/desktop_exec_arguments.h"
#include "app/utilities/path_normalizer.h"

namespace tavrin {
namespace {

using Launch = OpenInApplicationCatalog::Launch;

// The application's command line, run with the folder as its working directory.
void startInFolder(const Glib::RefPtr<Gio::AppInfo>& located, const OpenInApplication& application,
                   const std::string& folder, const Glib::RefPtr<Gio::AppLaunchContext>& context) {
    // The desktop entry's command line is split into arguments and run directly, with the folder
    // as working directory; SEARCH_PATH looks the program up in PATH.
    std::vector<std::string> arguments = desktopExecArguments(located->get_commandline());
    if (arguments.empty()) throw OpenInServiceError::missingApplication(application.name);
    // With a context, the child gets the context's environment; otherwise it inherits this
    // process's environment.
    if (context) {
        std::vector<std::string> environment;
        for (const Glib::ustring& entry : context->get_environment()) environment.push_back(entry.raw());
        Glib::spawn_async(folder, arguments, environment, Glib::SpawnFlags::SEARCH_PATH);
    } else {
        Glib::spawn_async(folder, arguments, Glib::SpawnFlags::SEARCH_PATH);
    }
}

}  // namespace

void OpenInFolderService::open(std::string_view directoryPath, const OpenInApplication& application,
                               Completion completion, const Glib::RefPtr<Gio::AppLaunchContext>& context) {
    Glib::RefPtr<Gio::AppInfo> located;
    std::string folder;
    try {
        folder = PathNormalizer::normalize(directoryPath);
        std::error_code error;
        // The error_code form never throws; an unreadable path reads as not being a folder.
        if (!std::filesystem::is_directory(folder, error)) throw OpenInServiceError::missingDirectory(folder);
        const std::optional<Launch> launch = OpenInApplicationCatalog::launchFor(application.bundleIdentifier);
        // A missing folder handler is a failure too, so the caller can say so.
        if (launch) located = OpenInApplicationCatalog::locate(application.bundleIdentifier);
        // located stays null when the identifier is not in the table, so launch is always set past
        // this line.
        if (!located) throw OpenInServiceError::missingApplication(application.name);
        if (*launch == Launch::workingDirectory) {
            startInFolder(located, application, folder, context);
            completion(nullptr);
            return;
        }
    } catch (...) {
        completion(std::current_exception());
        return;
    }
    // The path is absolute, so no folder name can read as an option.
    const std::string uri = Gio::File::create_for_path(folder)->get_uri();
    auto launchContext = context ? context : Gio::AppLaunchContext::create();
    // The callback holds its own reference to the application info and its own copy of the
    // completion, both of which outlive this call.
    auto finished = [located, completion](Glib::RefPtr<Gio::AsyncResult>& result) {
        try {
            located->launch_uris_finish(result);
        } catch (...) {
            completion(std::current_exception());
            return;
        }
        completion(nullptr);
    };
    try {
        // A failure while starting the launch is reported through the completion as well.
        located->launch_uris_async({uri}, launchContext, finished);
    } catch (...) {
        completion(std::current_exception());
    }
}

void OpenInFolderService::openOrBeep(std::string_view directoryPath, const OpenInApplication& application,
                                     std::shared_ptr<SystemBeep> beep, const Glib::RefPtr<Gio::AppLaunchContext>& context,
                                     std::function<void()> finished) {
    open(
        directoryPath, application,
        [beep = std::move(beep), finished = std::move(finished)](std::exception_ptr error) {
            // Success only calls finished; a failure with no beep object is silent.
            if (error && beep) beep->beep();
            if (finished) finished();
        },
        context);
}

}  // namespace tavrin
