/*
 * Builds the controller's three errors. Each pairs a Case that callers can branch on with the
 * sentence what() returns.
 */
#include "app/services/system_process_controller_error.h"

namespace tavrin {

SystemProcessControllerError::SystemProcessControllerError(Case kind, const std::string& description)
    : std::runtime_error(description), kind_(kind) {}

// The detail is appended as given. An empty detail leaves the sentence ending in the colon and
// space.
SystemProcessControllerError SystemProcessControllerError::signalFailed(const std::string& detail) {
    return {Case::signalFailed, "The process could not be terminated: " + detail};
}

SystemProcessControllerError SystemProcessControllerError::protectedProcess() {
    return {Case::protectedProcess, "Tavrin cannot terminate this protected process."};
}

SystemProcessControllerError SystemProcessControllerError::listenerChanged() {
    return {Case::listenerChanged, "The process is no longer listening on this port. Refresh the table and try again."};
}

}  // namespace tavrin
