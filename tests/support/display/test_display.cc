#include "support/display/test_display.h"

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include "app/utilities/shell_escaping.h"
#include "support/child_process.h"

namespace tavrin::testing {
namespace {

TestDisplay* running = nullptr;

// Reads the display number Xvfb writes to its -displayfd when it is ready.
std::string readDisplayNumber(int descriptor) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string text;
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd readable{descriptor, POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[64];
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count <= 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    const auto newline = text.find('\n');
    return newline == std::string::npos ? std::string() : text.substr(0, newline);
}

class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override { display_ = std::make_unique<TestDisplay>(); }
    void TearDown() override { display_.reset(); }

private:
    std::unique_ptr<TestDisplay> display_;
};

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
    std::filesystem::permissions(dir_ / "runtime", std::filesystem::perms::owner_all);
    environment_.set("HOME", (dir_ / "home").string());
    environment_.set("XDG_CONFIG_HOME", (dir_ / "config").string());
    environment_.set("XDG_DATA_HOME", (dir_ / "data").string());
    environment_.set("XDG_CACHE_HOME", (dir_ / "cache").string());
    environment_.set("XDG_RUNTIME_DIR", (dir_ / "runtime").string());
    environment_.set("TAVRIN_HOME", (dir_ / "tavrin").string());
    environment_.set("TMUX_TMPDIR", (dir_ / "tmux").string());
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

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    server_ = startChild({"/usr/bin/Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", "1280x800x24",
                          "-nolisten", "tcp", "-noreset"},
                         {.inheritedDescriptor = pipeEnds[1], .deathSignal = SIGKILL});
    ::close(pipeEnds[1]);
    const std::string number = readDisplayNumber(pipeEnds[0]);
    ::close(pipeEnds[0]);
    if (number.empty()) {
        endChild(server_);
        throw std::runtime_error("Xvfb did not start");
    }
    name_ = ":" + number;
    environment_.set("DISPLAY", name_);

    bus_.emplace(dir_ / "bus");
    environment_.set("DBUS_SESSION_BUS_ADDRESS", bus_->address());

    gtk_init();
    Gtk::init_gtkmm_internals();
    running = this;
}

TestDisplay::~TestDisplay() {
    running = nullptr;
    // GTK must let go of the server before it goes away.
    if (auto display = Gdk::Display::get_default()) display->close();
    endChild(windowManager_);
    endChild(server_);
}

void TestDisplay::startWindowManager() {
    if (windowManager_ > 0) return;
    const auto ready = dir_ / "openbox started";
    windowManager_ = startChild({"/usr/bin/openbox", "--sm-disable", "--startup", "/usr/bin/touch " + ShellEscaping::quote(ready.string())});
    // openbox runs its start-up command once it manages the screen.
    if (!iterateUntil([&] { return std::filesystem::exists(ready); }, std::chrono::seconds(10))) {
        throw std::runtime_error("openbox did not start");
    }
}

std::filesystem::path TestDisplay::artifactsDirectory() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "artifacts";
}

bool iterateUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto context = g_main_context_default();
    for (;;) {
        while (g_main_context_iteration(context, FALSE)) {
        }
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void iterateFor(std::chrono::milliseconds duration) {
    iterateUntil([] { return false; }, duration);
}

}  // namespace tavrin::testing
