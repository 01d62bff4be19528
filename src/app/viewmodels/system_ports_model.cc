/*
 * Runs the ports model's scans and its stop/kill flow as coroutines on the main loop. Each public
 * call starts a task that holds a shared pointer to the model, blocking work goes through
 * inBackground, and finishRefresh writes every scan result into the observed properties.
 * Monitoring keeps one Cancellation, which startMonitoring replaces and stopMonitoring cancels. A
 * termination pins the process, re-scans, checks that the listener is unchanged, signals it, waits
 * briefly, then refreshes.
 */
#include "app/viewmodels/system_ports_model.h"

#include <algorithm>

namespace tavrin {
namespace {

std::string failureTitle(SystemProcessTerminationMode mode) {
    return mode == SystemProcessTerminationMode::force ? "Couldn\xE2\x80\x99t force kill process"
                                                       : "Couldn\xE2\x80\x99t kill process";
}

}  // namespace

std::shared_ptr<SystemPortsModel> SystemPortsModel::create(Services services) {
    // The constructor is private, so make_shared cannot reach it; the model must live in a
    // shared_ptr for shared_from_this in every task.
    return std::shared_ptr<SystemPortsModel>(new SystemPortsModel(std::move(services)));
}

std::shared_ptr<SystemPortsModel> SystemPortsModel::create(std::shared_ptr<MainLoopRuntime> runtime) {
    return create({std::move(runtime), std::make_shared<SystemPortScanner>(), std::make_shared<SystemProcessController>()});
}

SystemPortsModel::SystemPortsModel(Services services) : services_(std::move(services)) {}

SystemPortsModel::ScanOutcome SystemPortsModel::scanCatchingFailures(SystemPortScanner& scanner) {
    try {
        // A successful scan comes with an empty failure text.
        return {scanner.scan(), {}};
    } catch (const std::exception& error) {
        // The scanner's own failure, or a program that could not be started.
        return {std::nullopt, error.what()};
    }
}

void SystemPortsModel::dismissAlert() { setAlert(std::nullopt); }

void SystemPortsModel::startMonitoring() {
    // Cancels and drops any running loop before a new Cancellation is stored.
    stopMonitoring();
    monitoring_.emplace();
    // The loop checks the token it was given before each scan and passes it to sleepFor, so
    // cancelling ends it between scans.
    monitorLoop(shared_from_this(), *monitoring_);
}

void SystemPortsModel::stopMonitoring() {
    if (!monitoring_) return;
    monitoring_->cancel();
    // isMonitoring turns false at once, though a scan already in flight still finishes and stores
    // its result.
    monitoring_.reset();
}

void SystemPortsModel::refresh() { refreshTask(shared_from_this()); }

void SystemPortsModel::terminate(SystemListeningPort listener, SystemProcessTerminationMode mode) {
    terminateTask(shared_from_this(), std::move(listener), mode);
}

// co_await stands alone or as a whole right-hand side, on named awaiters:
// GCC 12 mishandles it inside larger expressions.
AsyncTask SystemPortsModel::monitorLoop(std::shared_ptr<SystemPortsModel> /*keptAlive*/, Cancellation cancellation) {
    // isRefreshing turns on before each scan and finishRefresh turns it off whatever the outcome.
    while (!cancellation.isCancelled()) {
        isRefreshing_.set(true);
        auto scanning = scanInBackground();
        ScanOutcome outcome = co_await scanning;
        finishRefresh(outcome);
        auto waiting = sleepFor(*services_.runtime, kRefreshInterval, cancellation);
        const bool slept = co_await waiting;
        // A false result from the sleep ends the loop without another scan.
        if (!slept) break;
    }
}

// A one-off scan; the unnamed shared pointer keeps the model alive until the result is stored.
AsyncTask SystemPortsModel::refreshTask(std::shared_ptr<SystemPortsModel> /*keptAlive*/) {
    isRefreshing_.set(true);
    auto scanning = scanInBackground();
    ScanOutcome outcome = co_await scanning;
    finishRefresh(outcome);
}

AsyncTask SystemPortsModel::terminateTask(std::shared_ptr<SystemPortsModel> self, SystemListeningPort listener,
                                          SystemProcessTerminationMode mode) {
    try {
        // The process is pinned before the fresh scan, so the signal can only
        // reach the process that scan saw, even if it exits and its pid is
        // taken by another one meanwhile.
        auto checking = inBackground(*services_.runtime, [scanner = services_.scanner,
                                                          controller = services_.processController,
                                                          processID = listener.processID] {
            // Taken on the background thread before the scan; shared so the later signalling step
            // can use the same pinned target.
            auto target = std::make_shared<SystemProcessController::Target>(controller->target(processID));
            return std::make_pair(target, scanner->scan());
        });
        auto checked = co_await checking;
        const auto& [target, fresh] = checked;
        // The listener counts as unchanged only if one in the fresh scan has the same id and the
        // same executable path.
        const bool stillListening = std::any_of(fresh.begin(), fresh.end(), [&](const SystemListeningPort& port) {
            return port.id() == listener.id() && port.executablePath == listener.executablePath;
        });
        // Caught below, so a changed listener becomes the alert and nothing is signalled.
        if (!stillListening) throw SystemProcessControllerError::listenerChanged();

        auto signalling = inBackground(*services_.runtime, [controller = services_.processController, target, mode] {
            controller->terminate(*target, mode);
        });
        co_await signalling;
        // Waits 300 ms after the signal before refreshing, giving the process time to exit.
        auto settling = sleepFor(*services_.runtime, kSettleAfterSignal);
        co_await settling;
    } catch (const std::exception& error) {
        setAlert(AppAlert(failureTitle(mode), error.what()));
        // No refresh follows a failed stop or kill.
        co_return;
    }
    // The table drops the listener once it is gone.
    refreshTask(std::move(self));
}

auto SystemPortsModel::scanInBackground() -> ScanAwaiter {
    return inBackground(*services_.runtime, ScanWork{services_.scanner});
}

void SystemPortsModel::finishRefresh(const ScanOutcome& outcome) {
    // A failed scan keeps the previous ports and only sets the error text; a success replaces the
    // ports and clears the error.
    if (outcome.ports) {
        ports_.set(*outcome.ports);
        errorMessage_.set(std::nullopt);
    } else {
        errorMessage_.set(outcome.failure);
    }
    isRefreshing_.set(false);
}

void SystemPortsModel::setAlert(std::optional<AppAlert> alert) {
    alert_.modify([&](std::optional<AppAlert>& current) { current = std::move(alert); });
}

}  // namespace tavrin
