#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/private_session_bus.h"
#include "support/temp_dir.h"

namespace tavrin::testing {

// One private session bus per test process. GLib keeps a single session-bus
// connection for the whole process, so the bus has to outlive every test that
// registers an application on it; each test brings its own application,
// notification service and files. (ctest runs every test in a process of its
// own, so there the bus is the test's alone.) A test file that uses it
// registers it: ::testing::AddGlobalTestEnvironment(new SessionBusEnvironment).
class SessionBusEnvironment : public ::testing::Environment {
public:
    // Starts the bus on first use and points DBUS_SESSION_BUS_ADDRESS at it.
    static const std::string& address();

    void TearDown() override;

private:
    static inline std::optional<TempDir> folder_;
    static inline std::optional<PrivateSessionBus> bus_;
    static inline std::optional<ScopedEnvironment> environment_;
};

}  // namespace tavrin::testing
