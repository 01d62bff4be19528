#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/models/app_alert.h"
#include "app/models/system_listening_port.h"
#include "app/models/system_process_termination_mode.h"
#include "app/services/system_port_scanner.h"
#include "app/services/system_process_controller.h"
#include "app/viewmodels/async_task.h"
#include "app/viewmodels/main_loop_runtime.h"
#include "app/viewmodels/observed.h"

namespace tavrin {

// The model behind one listening-ports table: the latest scan of the machine's
// listening TCP ports, the last scan failure, a refreshing flag and an alert
// for a failed stop or kill. It lives on the main loop; scans and signals run
// in the background. Each table makes its own model, scanner and controller.
//
// Every task the model starts holds it, so it outlives its tasks.
class SystemPortsModel : public std::enable_shared_from_this<SystemPortsModel> {
public:
    static constexpr std::chrono::seconds kRefreshInterval{2};
    static constexpr std::chrono::milliseconds kSettleAfterSignal{300};

    struct Services {
        std::shared_ptr<MainLoopRuntime> runtime;
        std::shared_ptr<SystemPortScanner> scanner;
        std::shared_ptr<SystemProcessController> processController;
    };

    static std::shared_ptr<SystemPortsModel> create(Services services);
    // With a new scanner of the system's lsof and ps, and a new controller.
    static std::shared_ptr<SystemPortsModel> create(std::shared_ptr<MainLoopRuntime> runtime);

    SystemPortsModel(const SystemPortsModel&) = delete;
    SystemPortsModel& operator=(const SystemPortsModel&) = delete;

    // Observed properties: the last successful scan (in the scan's order), the
    // description of the last refresh's failure (absent after a success),
    // whether a refresh is under way, and a failed stop or kill to show. They
    // notify when their value changes (the ports record by record); the alert
    // on every write.
    const Observed<std::vector<SystemListeningPort>>& ports() const { return ports_; }
    const Observed<std::optional<std::string>>& errorMessage() const { return errorMessage_; }
    const Observed<bool>& isRefreshing() const { return isRefreshing_; }
    const Observed<std::optional<AppAlert>>& alert() const { return alert_; }

    // The view dismissed the alert.
    void dismissAlert();

    // Refreshes now, then every two seconds after each refresh ends, until
    // `stopMonitoring`. Starting again ends the previous loop first. A scan
    // already running when the loop stops still stores its result.
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return monitoring_.has_value(); }

    // One scan into `ports` (or `errorMessage`); never fails.
    void refresh();

    // Stops (SIGTERM) or kills (SIGKILL) the process behind a listener the
    // user chose, once a fresh scan shows the same process, port and
    // executable; 0.3 s later refreshes. A failure becomes the alert.
    void terminate(SystemListeningPort listener, SystemProcessTerminationMode mode);

private:
    explicit SystemPortsModel(Services services);

    // What one scan gave: the listeners, or the text of its failure.
    struct ScanOutcome {
        std::optional<std::vector<SystemListeningPort>> ports;
        std::string failure;
    };
    static ScanOutcome scanCatchingFailures(SystemPortScanner& scanner);
    struct ScanWork {
        std::shared_ptr<SystemPortScanner> scanner;
        ScanOutcome operator()() const { return scanCatchingFailures(*scanner); }
    };
    using ScanAwaiter = decltype(inBackground(std::declval<MainLoopRuntime&>(), std::declval<ScanWork>()));
    ScanAwaiter scanInBackground();

    AsyncTask monitorLoop(std::shared_ptr<SystemPortsModel> self, Cancellation cancellation);
    AsyncTask refreshTask(std::shared_ptr<SystemPortsModel> self);
    AsyncTask terminateTask(std::shared_ptr<SystemPortsModel> self, SystemListeningPort listener,
                            SystemProcessTerminationMode mode);

    void finishRefresh(const ScanOutcome& outcome);
    void setAlert(std::optional<AppAlert> alert);

    Services services_;
    Observed<std::vector<SystemListeningPort>> ports_;
    Observed<std::optional<std::string>> errorMessage_;
    Observed<bool> isRefreshing_{false};
    Observed<std::optional<AppAlert>> alert_;
    std::optional<Cancellation> monitoring_;
};

}  // namespace tavrin
