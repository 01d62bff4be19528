/*
 * Builds the per-process environment for widget tests and registers it with gtest as a global
 * environment, so one TestDisplay exists from before the first test to after the last. The
 * constructor makes private folders and points variables at them, then starts the private display
 * and bus, and only then initializes GTK. current() returns that object through a file-scope
 * pointer, which is set last in the constructor and cleared first in the destructor. The
 * main-context helpers pump GLib events in a polling loop until a condition holds or a deadline
 * passes.
 */
#include "support/display/test_display.h"

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include <stdexcept>
#include <thread>
#include <unistd.h>

#include "support/announcing_child.h"

namespace tavrin::testing {
namespace {

// Non-null only from the end of construction to the start of destruction.
TestDisplay* running = nullptr;

class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override { display_ = std::make_unique<TestDisplay>(); }
    void TearDown() override { display_.reset(); }

private:
    std::unique_ptr<TestDisplay> display_;
};

// Registered during static initialization, so gtest runs SetUp before any test; gtest takes
// ownership of the object.
[[maybe_unused]] ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

}  // namespace

TestDisplay& TestDisplay::current() {
    if (!running) throw std::logic_error("no test display is running");
    return *running;
}

TestDisplay::TestDisplay() {
    for (const char* folder : {"home", "config", "data", "cache", "runtime", "tavrin", "tmux"}) {
        std::filesystem::create_directories(dir_ / folder);
    }
    // owner_all is mode 0700: the runtime folder is reachable by its owner only.
    std::filesystem::permissions(dir_ / "runtime", std::filesystem::perms::owner_all);
    environment_.set("HOME", (dir_ / "home").string());
    environment_.set("XDG_CONFIG_HOME", (dir_ / "config").string());
    environment_.set("XDG_DATA_HOME", (dir_ / "data").string());
    environment_.set("XDG_CACHE_HOME", (dir_ / "cache").string());
    environment_.set("XDG_RUNTIME_DIR", (dir_ / "runtime").string());
    environment_.set("TAVRIN_HOME", (dir_ / "tavrin").string());
    environment_.set("TMUX_TMPDIR", (dir_ / "tmux").string());
    // nullopt unsets the variable, so tmux started by tests does not see the test process as
    // already inside tmux.
    environment_.set("TMUX", std::nullopt);
    environment_.set("GTK_A11Y", "none");
    environment_.set("NO_AT_BRIDGE", "1");
    environment_.set("GDK_BACKEND", "x11");
    // Mesa's software GL under Xvfb drops thin rectangles such as text
    // underlines; the cairo renderer draws what a user's screen shows.
    environment_.set("GSK_RENDERER", "cairo");
    environment_.set("GSETTINGS_BACKEND", "memory");
    environment_.set("GIO_USE_VFS", "local");
    environment_.set("WAYLAND_DISPLAY", std::nullopt);

    display_.emplace();

    bus_.emplace(dir_ / "bus");
    // The private bus's address is exported before gtk_init, so GLib's session-bus connections use
    // that bus.
    environment_.set("DBUS_SESSION_BUS_ADDRESS", bus_->address());

    // Runs after the variables, display and bus are in place, and only once per process because
    // this object is created once.
    gtk_init();
    Gtk::init_gtkmm_internals();
    running = this;
}

TestDisplay::~TestDisplay() {
    running = nullptr;
    // GTK must let go of the server before it goes away.
    if (auto display = Gdk::Display::get_default()) display->close();
    // endChild ignores -1, so when no window manager was started there is nothing to end. The bus
    // and then the display are destroyed after this body, in reverse declaration order.
    endChild(windowManager_);
}

void TestDisplay::startWindowManager() {
    // A second call keeps the openbox already running.
    if (windowManager_ > 0) return;
    // openbox runs its start-up command once it manages the screen; the
    // command's line on openbox's standard output says so.
    windowManager_ = startAnnouncingChild("/usr/bin/openbox", {"--sm-disable", "--startup", "/bin/echo started"},
                                          STDOUT_FILENO)
                         .pid;
}

std::filesystem::path TestDisplay::artifactsDirectory() {
    // /proc/self/exe resolves to the running binary, so the folder is the same whatever the
    // working directory.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "artifacts";
}

bool iterateUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto context = g_main_context_default();
    for (;;) {
        // Dispatches every ready source without blocking, so the condition sees the effects of
        // pending events.
        while (g_main_context_iteration(context, FALSE)) {
        }
        // The condition is checked at least once, even with a zero timeout.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void iterateFor(std::chrono::milliseconds duration) {
    // A condition that never holds makes the loop run until the deadline.
    iterateUntil([] { return false; }, duration);
}

}  // namespace tavrin::testing
