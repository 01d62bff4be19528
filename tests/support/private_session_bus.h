#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace tavrin::testing {

// A D-Bus session bus of the test's own: dbus-daemon run with a session
// configuration written into `folder` that names no service folders, so nothing
// installed on the machine is started on demand. The daemon is ended by its
// pid when the value goes away. Throws std::runtime_error when it cannot start.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const std::filesystem::path& folder);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const std::string& address() const { return address_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

}  // namespace tavrin::testing
