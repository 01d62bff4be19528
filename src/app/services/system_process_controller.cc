/*
 * Pins a process with a pidfd and signals it through that descriptor, so the signal cannot reach a
 * later process that reuses the pid. target opens the descriptor and records any open errno
 * instead of throwing. terminate then checks protection, reports the stored errno and sends
 * SIGTERM or SIGKILL under the mutex. Target owns its descriptor and closes it when destroyed or
 * overwritten.
 */
#include "app/services/system_process_controller.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace tavrin {
namespace {

// Below 2 covers 0, 1 and every negative pid. The own-pid test keeps the application from
// signalling itself.
bool isProtected(std::int32_t processID) { return processID < 2 || processID == ::getpid(); }

std::string systemText(int error) { return std::strerror(error); }

// Straight system calls: glibc's <sys/pidfd.h> wrappers are not declared for C++.
int pidfdOpen(std::int32_t processID) { return static_cast<int>(::syscall(SYS_pidfd_open, processID, 0)); }

int pidfdSendSignal(int descriptor, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, descriptor, signal, nullptr, 0));
}

}  // namespace

// Leaves the moved-from descriptor at -1, so only one destructor closes it.
SystemProcessController::Target::Target(Target&& other) noexcept
    : processID_(other.processID_),
      descriptor_(std::exchange(other.descriptor_, -1)),
      openError_(other.openError_) {}

SystemProcessController::Target& SystemProcessController::Target::operator=(Target&& other) noexcept {
    if (this != &other) {
        // Closes the descriptor already held before taking the other's, so that descriptor is not
        // leaked.
        if (descriptor_ >= 0) ::close(descriptor_);
        processID_ = other.processID_;
        descriptor_ = std::exchange(other.descriptor_, -1);
        openError_ = other.openError_;
    }
    return *this;
}

SystemProcessController::Target::~Target() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

SystemProcessController::Target SystemProcessController::target(std::int32_t processID) {
    // A protected pid gets no descriptor and errno 0. terminate rejects it by pid before it ever
    // looks at the descriptor.
    if (isProtected(processID)) return Target(processID, -1, 0);
    const int descriptor = pidfdOpen(processID);
    return Target(processID, descriptor, descriptor < 0 ? errno : 0);
}

void SystemProcessController::terminate(const Target& target, SystemProcessTerminationMode mode) {
    std::lock_guard lock(mutex_);
    if (isProtected(target.processID_)) throw SystemProcessControllerError::protectedProcess();
    // A failed open, such as a process already gone, is reported here with the errno saved by
    // target, because errno itself may have changed since then.
    if (target.descriptor_ < 0) throw SystemProcessControllerError::signalFailed(systemText(target.openError_));
    const int signal = mode == SystemProcessTerminationMode::force ? SIGKILL : SIGTERM;
    if (pidfdSendSignal(target.descriptor_, signal) != 0) {
        throw SystemProcessControllerError::signalFailed(systemText(errno));
    }
}

// The temporary Target lives until terminate returns, so its descriptor is closed right after the
// signal is sent.
void SystemProcessController::terminate(std::int32_t processID, SystemProcessTerminationMode mode) {
    terminate(target(processID), mode);
}

}  // namespace tavrin
