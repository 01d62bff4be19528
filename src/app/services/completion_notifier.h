#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <giomm/application.h>
#include <giomm/simpleaction.h>

#include "app/utilities/logger.h"
#include "core/application_paths.h"
#include "core/command_completion.h"
#include "core/uuid.h"

namespace tavrin {

// Tells the user that a command run has ended and brings the command into view
// when the notification is clicked. It consumes the run records in
// "Completions": every run whose exit file exists is reported once (unless it
// was stopped or ended by SIGINT, SIGKILL or SIGTERM) and its files are then
// deleted. Notifications go out only while the application is registered on
// the session bus; otherwise ended runs are still consumed, silently.
//
// Lives on the main loop. A click reaches the application action
// "app.open-command", whose parameter is the command's id.
class CompletionNotifier {
public:
    using OpenCommand = std::function<void(const Uuid& commandID)>;
    static constexpr const char* kOpenCommandAction = "open-command";

    CompletionNotifier();
    ~CompletionNotifier();
    CompletionNotifier(const CompletionNotifier&) = delete;
    CompletionNotifier& operator=(const CompletionNotifier&) = delete;

    // Called with a command's id when the user clicks its notification.
    void setOpenCommand(OpenCommand openCommand) { openCommand_ = std::move(openCommand); }

    // Binds the default application, if it is registered on the session bus,
    // and adds the open-command action to it; otherwise does nothing.
    void installDelegate();

    // Called when the monitoring loop starts: binds the application again. The
    // notification server grants without asking, so there is nothing to request.
    void configure();

    // Reports and removes the runs that have ended.
    void refresh(const ApplicationPaths& paths);

    // The notification's body for a run that ended with `exitStatus`.
    static std::string body(std::int64_t exitStatus);

private:
    void removeAction();
    void post(const CommandCompletion& record, std::int64_t exitStatus, std::optional<std::string>& serviceProblem,
              bool& serviceChecked);
    std::optional<std::string> notificationServiceProblem() const;
    void openCommandFromAction(const Glib::VariantBase& parameter);

    Logger logger_{"Tavrin", "Notifications"};
    Glib::RefPtr<Gio::Application> center_;
    OpenCommand openCommand_;
    Glib::RefPtr<Gio::SimpleAction> action_;
    sigc::connection activation_;
};

}  // namespace tavrin
