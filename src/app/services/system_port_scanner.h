#pragma once

#include <filesystem>
#include <mutex>
#include <vector>

#include "app/models/system_listening_port.h"
#include "app/services/system_port_scanner_error.h"

namespace tavrin {

// Lists every listening TCP socket of the machine with lsof, then the age and
// executable of each process with ps. Scans asked for at once run one after
// the other.
class SystemPortScanner {
public:
    struct Programs {
        std::filesystem::path lsof;
        std::filesystem::path ps;
    };

    // "/usr/sbin/lsof" where it exists, else Debian's "/usr/bin/lsof"; "/bin/ps".
    static Programs systemPrograms();

    explicit SystemPortScanner(Programs programs = systemPrograms());

    // The parsed listeners. lsof failing without output means no listeners
    // (ps is then not run). Throws SystemPortScannerError when lsof fails with
    // output or ps fails, and ProcessLaunchError when either cannot start.
    std::vector<SystemListeningPort> scan();

private:
    std::mutex mutex_;
    Programs programs_;
};

}  // namespace tavrin
