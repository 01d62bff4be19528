#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

#include "support/private_display.h"
#include "support/private_session_bus.h"
#include "support/temp_dir.h"

namespace tavrin::testing {

// The world of one widget-test process: a private display (Xvfb), a private
// session bus, HOME, XDG_*, TAVRIN_HOME and TMUX_TMPDIR in a fresh
// folder, GTK_A11Y=none and GDK's X11 backend; GTK is initialized on that
// display once. It starts before the first test and ends after the last; every
// process it started (Xvfb, openbox, the bus) is ended by its pid.
class TestDisplay {
public:
    // The running display; only valid while tests run.
    static TestDisplay& current();

    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    const std::string& name() const { return display_->name(); }  // ":<n>"
    const std::filesystem::path& root() const { return dir_.path(); }

    // openbox on this display, started once on request; returns when it
    // manages windows (for tests of stacking, focus or placement).
    void startWindowManager();

    // Where screenshots are kept: "artifacts" beside the test binary.
    static std::filesystem::path artifactsDirectory();

private:
    TempDir dir_;
    ScopedEnvironment environment_;
    std::optional<PrivateDisplay> display_;
    std::optional<PrivateSessionBus> bus_;
    pid_t windowManager_ = -1;
};

// Runs the default main context until `condition` holds or `timeout` passes.
bool iterateUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Runs the default main context for `duration` (for checking that nothing happens).
void iterateFor(std::chrono::milliseconds duration);

}  // namespace tavrin::testing
