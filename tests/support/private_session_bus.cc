/*
 * Writes a session bus configuration into a folder and starts dbus-daemon with it. The bus address
 * is taken from the line the daemon prints on standard output.
 */
#include "support/private_session_bus.h"

#include <unistd.h>

#include "support/announcing_child.h"
#include "support/temp_dir.h"

namespace tavrin::testing {
namespace {

// A bus address value: every byte outside the always-safe set as %XX.
std::string escapedAddressValue(const std::string& text) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    // Each unsafe byte becomes % and two lower-case hex digits. For example, a space (0x20) gives
    // %20, so the folder "a b" becomes "a%20b".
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
    // The configuration names only this folder as a service folder, and it is created empty.
    std::filesystem::create_directories(folder / "services");
    const std::filesystem::path config = folder / "session-bus.conf";
    // Only the listen path is escaped as a D-Bus address value; the servicedir path goes in as it
    // stands. The policy lets any client own any name, send anywhere and eavesdrop.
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

    // --nofork keeps the daemon as the started child, so endChild can end it by that pid.
    // --print-address puts the address on standard output, the descriptor read here.
    auto child = startAnnouncingChild("/usr/bin/dbus-daemon",
                                      {"--config-file=" + config.string(), "--nofork", "--print-address"}, STDOUT_FILENO);
    pid_ = child.pid;
    address_ = child.line;
}

PrivateSessionBus::~PrivateSessionBus() { endChild(pid_); }

}  // namespace tavrin::testing
