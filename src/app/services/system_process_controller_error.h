#pragma once

#include <stdexcept>
#include <string>

namespace tavrin {

// Why a listener's process was not signalled; what() is the text shown.
class SystemProcessControllerError : public std::runtime_error {
public:
    enum class Case { signalFailed, protectedProcess, listenerChanged };

    // "The process could not be terminated: <detail>"
    static SystemProcessControllerError signalFailed(const std::string& detail);
    static SystemProcessControllerError protectedProcess();
    static SystemProcessControllerError listenerChanged();

    Case kind() const { return kind_; }

private:
    SystemProcessControllerError(Case kind, const std::string& description);

    Case kind_;
};

}  // namespace tavrin
