#include "support/private_session_bus.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace tavrin::testing {
namespace {

// A bus address value: every byte outside the always-safe set as %XX.
std::string escapedAddressValue(const std::string& text) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        bool safe = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                    c == '_' || c == '/' || c == '.' || c == '\\' || c == '*';
        if (safe) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

PrivateSessionBus::PrivateSessionBus(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "services");
    const std::filesystem::path config = folder / "session-bus.conf";
    writeTextFile(config,
                  "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                  "<busconfig>\n"
                  "  <type>session</type>\n"
                  "  <listen>unix:dir=" + escapedAddressValue(folder.string()) + "</listen>\n"
                  "  <auth>EXTERNAL</auth>\n"
                  "  <servicedir>" + (folder / "services").string() + "</servicedir>\n"
                  "  <policy context=\"default\">\n"
                  "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                  "    <allow eavesdrop=\"true\"/>\n"
                  "    <allow own=\"*\"/>\n"
                  "  </policy>\n"
                  "</busconfig>\n");

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::string configArgument = "--config-file=" + config.string();
    try {
        // The daemon goes with the test process, even when that one crashes.
        pid_ = startChild({"/usr/bin/dbus-daemon", configArgument, "--nofork", "--print-address"},
                          {.standardOutput = pipeEnds[1]});
    } catch (const std::runtime_error&) {
        pid_ = -1;
    }
    ::close(pipeEnds[1]);
    if (pid_ < 0) {
        ::close(pipeEnds[0]);
        throw std::runtime_error("cannot start dbus-daemon");
    }

    // The first line of its output is the address.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string output;
    while (output.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[512];
        ssize_t count = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (count <= 0) break;
        output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipeEnds[0]);
    auto newline = output.find('\n');
    if (newline == std::string::npos || newline == 0) {
        ::kill(pid_, SIGKILL);
        waitForExit(pid_, std::chrono::seconds(5));
        pid_ = -1;
        throw std::runtime_error("dbus-daemon printed no address: " + output);
    }
    address_ = output.substr(0, newline);
}

PrivateSessionBus::~PrivateSessionBus() {
    if (pid_ <= 0) return;
    endChild(pid_);
}

}  // namespace tavrin::testing
