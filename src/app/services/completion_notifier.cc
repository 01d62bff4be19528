/*
 * Turns ended runs in the completions folder into desktop notifications through the default GIO
 * application, and routes a click back to the owner's callback. installDelegate binds the
 * application and adds an action whose signal calls openCommandFromAction; refresh reads each JSON
 * record, asks it for the exit status and, once the run has ended, posts a notification carrying
 * the command id, then deletes the run's files. Without a bound application center_ stays empty,
 * so ended runs are still deleted but nothing is posted.
 */
#include "app/services/completion_notifier.h"

#include <filesystem>
#include <vector>

#include <giomm/notification.h>

#include "core/file_error.h"
#include "core/file_system.h"
#include "core/json_decoding.h"

namespace tavrin {
namespace {

constexpr const char* kFreedesktopNotifications = "org.freedesktop.Notifications";
constexpr const char* kGtkNotifications = "org.gtk.Notifications";
// Each synchronous bus call below may block its caller for up to two seconds.
constexpr int kBusTimeoutMilliseconds = 2000;

// Calls a method of the bus daemon itself; call_sync throws Glib::Error on failure or timeout,
// which notificationServiceProblem turns into a message.
Glib::VariantContainerBase askBus(const Glib::RefPtr<Gio::DBus::Connection>& connection, const char* method,
                                  const Glib::VariantContainerBase& parameters) {
    return connection->call_sync("/org/freedesktop/DBus", "org.freedesktop.DBus", method, parameters,
                                 "org.freedesktop.DBus", kBusTimeoutMilliseconds);
}

bool nameHasOwner(const Glib::RefPtr<Gio::DBus::Connection>& connection, const char* name) {
    auto reply = askBus(connection, "NameHasOwner",
                        Glib::VariantContainerBase::create_tuple(Glib::Variant<Glib::ustring>::create(name)));
    Glib::Variant<bool> owned;
    reply.get_child(owned, 0);
    return owned.get();
}

bool isActivatable(const Glib::RefPtr<Gio::DBus::Connection>& connection, const char* name) {
    // ListActivatableNames takes no arguments, hence the empty container; its reply holds one
    // array of names.
    auto reply = askBus(connection, "ListActivatableNames", Glib::VariantContainerBase());
    Glib::Variant<std::vector<Glib::ustring>> names;
    reply.get_child(names, 0);
    for (const auto& each : names.get()) {
        if (each == name) return true;
    }
    return false;
}

}  // namespace

CompletionNotifier::CompletionNotifier() = default;

// Removing the action keeps the application from signalling this object after it is gone.
CompletionNotifier::~CompletionNotifier() { removeAction(); }

std::string CompletionNotifier::body(std::int64_t exitStatus) {
    if (exitStatus == 0) return "Command finished.";
    return "Command finished with exit code " + std::to_string(exitStatus) + ".";
}

void CompletionNotifier::removeAction() {
    activation_.disconnect();
    // Only an action still registered as this object's is removed, so one added by someone else
    // under the same name stays.
    if (center_ && action_ && center_->lookup_action(kOpenCommandAction) == action_) {
        center_->remove_action(kOpenCommandAction);
    }
    action_.reset();
}

void CompletionNotifier::installDelegate() {
    auto application = Gio::Application::get_default();
    // An unregistered or remote application leaves any earlier binding as it was.
    if (!application || !application->is_registered() || application->is_remote()) return;
    // Already bound to this application: a repeated call changes nothing.
    if (application == center_ && action_) return;
    removeAction();
    center_ = application;
    action_ = Gio::SimpleAction::create(kOpenCommandAction, Glib::VARIANT_TYPE_STRING);
    activation_ = action_->signal_activate().connect(sigc::mem_fun(*this, &CompletionNotifier::openCommandFromAction));
    center_->add_action(action_);
}

void CompletionNotifier::configure() { installDelegate(); }

void CompletionNotifier::refresh(const ApplicationPaths& paths) {
    const std::filesystem::path folder = CommandCompletion::directory(paths);
    // The whole listing first: entries are deleted while they are handled.
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    // A missing or unreadable folder sets error, and the pass ends without handling any entry.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    if (error) return;

    std::optional<std::string> serviceProblem;
    bool serviceChecked = false;
    for (const auto& file : entries) {
        if (file.extension() != ".json") continue;
        std::optional<CommandCompletion> record;
        try {
            record = CommandCompletion::fromJson(parseJson(readFile(file)));
        } catch (const FileError&) {
            continue;
        } catch (const JsonDecodingError&) {
            continue;  // not a run record: left where it is
        }
        // A record without an exit status is left in place and tried again on the next pass.
        auto exitStatus = record->exitStatus(paths);
        if (!exitStatus) continue;  // still running, or an exit file that does not read
        // A run that shouldNotify rejects, or any run in a pass without a bound application, is
        // consumed without a notification.
        if (record->shouldNotify(*exitStatus, paths) && center_) {
            post(*record, *exitStatus, serviceProblem, serviceChecked);
        }
        // Errors are ignored file by file so one absent file does not keep the others; deleting
        // the record is what makes each run reported once.
        for (const auto& runFile : {record->recordFile(paths), record->exitFile(paths), record->interruptionFile(paths),
                                    record->temporaryExitFile(paths)}) {
            std::error_code ignored;
            std::filesystem::remove(runFile, ignored);
        }
    }
}

void CompletionNotifier::post(const CommandCompletion& record, std::int64_t exitStatus,
                              std::optional<std::string>& serviceProblem, bool& serviceChecked) {
    // Handing a notification over reports no outcome, so the bus is asked
    // once per pass whether anything can take it.
    if (!serviceChecked) {
        // Both values belong to the caller's pass, so the bus is asked again on the next refresh.
        serviceProblem = notificationServiceProblem();
        serviceChecked = true;
    }
    if (serviceProblem) {
        // With no service, every ended run of the pass logs this error and gets no notification.
        logger_.error("Completion notification failed: " + *serviceProblem);
        return;
    }
    auto notification = Gio::Notification::create(record.title);
    notification->set_body(body(exitStatus));
    notification->set_default_action_variant(std::string("app.") + kOpenCommandAction,
                                             Glib::Variant<Glib::ustring>::create(record.commandID.string()));
    // The run id names the notification, so each run gets its own and sending the same id again
    // replaces it.
    center_->send_notification(record.runID.string(), notification);
}

// GLib hands notifications to org.gtk.Notifications when that name is owned,
// else to org.freedesktop.Notifications (which the bus may start on demand).
std::optional<std::string> CompletionNotifier::notificationServiceProblem() const {
    auto connection = center_->get_dbus_connection();
    if (!connection) return "The application is not connected to the session bus.";
    try {
        // Short-circuiting asks for the activatable names only when neither notification name is
        // owned.
        if (nameHasOwner(connection, kGtkNotifications) || nameHasOwner(connection, kFreedesktopNotifications) ||
            isActivatable(connection, kFreedesktopNotifications)) {
            return std::nullopt;
        }
        return std::string("No notification service (") + kFreedesktopNotifications + ") is on the session bus.";
    } catch (const Glib::Error& failure) {
        return std::string(failure.what());
    }
}

void CompletionNotifier::openCommandFromAction(const Glib::VariantBase& parameter) {
    if (!parameter || !parameter.is_of_type(Glib::VARIANT_TYPE_STRING)) return;
    auto text = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(parameter).get();
    // Text that is not a valid id, or no callback set, ends the click here.
    auto commandID = Uuid::parse(text.raw());
    if (!commandID || !openCommand_) return;
    openCommand_(*commandID);
}

}  // namespace tavrin
