#pragma once

// The X display of a benchmark that draws widgets: DISPLAY when it is set,
// else a private Xvfb started here and ended with the value. GTK starts on it
// with the X11 backend and no accessibility bus.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtk/gtk.h>
#include <gtkmm/init.h>

extern char** environ;

namespace tavrin::bench {

class BenchDisplay {
public:
    BenchDisplay() {
        const char* given = std::getenv("DISPLAY");
        if (!given || !*given) {
            xvfb_ = startXvfb();
            if (xvfb_ < 0) {
                std::fprintf(stderr, "no X display\n");
                return;
            }
        }
        ::setenv("GDK_BACKEND", "x11", 1);
        ::setenv("GTK_A11Y", "none", 1);
        gtk_init();
        Gtk::init_gtkmm_internals();
        ready_ = true;
    }
    ~BenchDisplay() {
        if (xvfb_ > 0) {
            ::kill(xvfb_, SIGTERM);
            ::waitpid(xvfb_, nullptr, 0);
        }
    }
    BenchDisplay(const BenchDisplay&) = delete;
    BenchDisplay& operator=(const BenchDisplay&) = delete;

    // Whether GTK runs on a display.
    bool ready() const { return ready_; }

private:
    // Xvfb picks a free display number and writes it to fd 3; DISPLAY is set to it.
    static pid_t startXvfb() {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
        // Quiet, and holding none of our output open should we end early.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                              nullptr};
        pid_t pid = -1;
        if (::posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        std::string number;
        char c = 0;
        while (pid > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipeFds[0]);
        if (pid > 0 && number.empty()) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (pid <= 0 || number.empty()) return -1;
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        return pid;
    }

    pid_t xvfb_ = -1;
    bool ready_ = false;
};

}  // namespace tavrin::bench
