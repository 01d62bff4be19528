#pragma once

#include <cstdint>
#include <mutex>

#include "app/models/system_process_termination_mode.h"
#include "app/services/system_process_controller_error.h"

namespace tavrin {

// Signals the single process behind a listener (never a group). The process is
// pinned by a pidfd taken before its listener is checked again, so a pid that
// a new process took over after the check is never signalled.
class SystemProcessController {
public:
    // One process, pinned; move-only, closes its descriptor.
    class Target {
    public:
        Target(Target&& other) noexcept;
        Target& operator=(Target&& other) noexcept;
        Target(const Target&) = delete;
        Target& operator=(const Target&) = delete;
        ~Target();

        std::int32_t processID() const { return processID_; }

    private:
        friend class SystemProcessController;
        Target(std::int32_t processID, int descriptor, int openError)
            : processID_(processID), descriptor_(descriptor), openError_(openError) {}

        std::int32_t processID_;
        int descriptor_;  // -1 when not opened
        int openError_;   // errno of the failed open, else 0
    };

    virtual ~SystemProcessController() = default;

    // Pins the process now; never fails (a failure shows when signalling).
    Target target(std::int32_t processID);

    // SIGTERM or SIGKILL to the pinned process. Pid below 2 or our own:
    // protectedProcess, nothing sent. A process gone since it was pinned, or
    // a refused signal: signalFailed with the system's text.
    virtual void terminate(const Target& target, SystemProcessTerminationMode mode);

    // Pins and signals at once.
    void terminate(std::int32_t processID, SystemProcessTerminationMode mode);

private:
    std::mutex mutex_;
};

}  // namespace tavrin
