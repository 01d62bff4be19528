// The built application on a real X server with a window manager: its window
// hot key (Ctrl+Alt+Space unless changed) hides the main window and brings it
// back to the front, whoever has the keyboard.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <glibmm/spawn.h>

#include "app/services/process_runner.h"
#include "support/display/test_display.h"
#include "support/isolated_tmux.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

std::string xdotool(const std::vector<std::string>& arguments) {
    return ProcessRunner::run("/usr/bin/xdotool", arguments).standardOutput;
}

// The X id of the visible window titled exactly "Tavrin", or "".
std::string visibleMainWindow() {
    auto found = xdotool({"search", "--onlyvisible", "--name", "^Tavrin$"});
    return found.substr(0, found.find('\n'));
}

class RunningApplication {
public:
    RunningApplication() {
        std::vector<std::string> arguments{TAVRIN_APP_EXECUTABLE};
        Glib::spawn_async("", arguments, Glib::SpawnFlags::DO_NOT_REAP_CHILD, {}, &pid_);
    }
    ~RunningApplication() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) iterateFor(50ms);
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }

private:
    GPid pid_ = -1;
};

// The application started in a world of its own, its main window shown and
// holding the keyboard.
class ApplicationInFront {
public:
    bool started() {
        std::string window;
        return iterateUntil([&] { return !(window = visibleMainWindow()).empty(); }, 20s) &&
               iterateUntil([&] { return xdotool({"getactivewindow"}).find(window) == 0; }, 10s);
    }

private:
    // The window manager runs before the application starts.
    bool managed_ = (TestDisplay::current().startWindowManager(), true);
    IsolatedTmux world_;
    RunningApplication application_;
};

TEST(ApplicationWindowHotKeyTest, TheHotKeyHidesTheWindowAndBringsItBackActive) {
    ApplicationInFront application;
    ASSERT_TRUE(application.started());

    xdotool({"key", "ctrl+alt+space"});
    ASSERT_TRUE(iterateUntil([] { return visibleMainWindow().empty(); }, 10s)) << "the hot key hides the window";

    xdotool({"key", "ctrl+alt+space"});
    ASSERT_TRUE(iterateUntil([&] { return !visibleMainWindow().empty(); }, 10s)) << "and shows it again";
    EXPECT_TRUE(iterateUntil([&] { return xdotool({"getactivewindow"}).find(visibleMainWindow()) == 0; }, 10s))
        << "in front, with the keyboard";
}

// The palette's hot key while the main window has the keyboard: the first
// press shows the palette, and it stays. (The key's grab hands the keyboard
// back to the main window for a moment, which is no user choosing it.)
TEST(ApplicationWindowHotKeyTest, ThePaletteHotKeyShowsThePaletteOnTheFirstPress) {
    ApplicationInFront application;
    ASSERT_TRUE(application.started());

    auto palette = [] { return xdotool({"search", "--onlyvisible", "--name", "^Command Palette$"}); };
    xdotool({"key", "super+k"});
    ASSERT_TRUE(iterateUntil([&] { return !palette().empty(); }, 10s)) << "the first press shows the palette";
    iterateFor(1s);
    EXPECT_FALSE(palette().empty()) << "and it stays";
    EXPECT_TRUE(iterateUntil([&] { return xdotool({"getactivewindow"}).find(palette()) == 0; }, 10s))
        << "with the keyboard";
}

}  // namespace
}  // namespace tavrin::testing
