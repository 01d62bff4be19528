/*
 * Starts Xvfb, learns its display number from what it writes on descriptor 3, and points DISPLAY
 * at that display.
 */
#include "support/private_display.h"

#include "support/announcing_child.h"

namespace tavrin::testing {
namespace {

constexpr int kAnnounceDescriptor = 3;

}  // namespace

PrivateDisplay::PrivateDisplay() {
    auto child = startAnnouncingChild(
        "/usr/bin/Xvfb",
        {"-displayfd", std::to_string(kAnnounceDescriptor), "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
        kAnnounceDescriptor);
    pid_ = child.pid;
    // The announced line is taken as the bare display number, so the colon is prefixed here.
    name_ = ":" + child.line;
    environment_.set("DISPLAY", name_);
    environment_.set("GDK_BACKEND", "x11");
}

PrivateDisplay::~PrivateDisplay() { endChild(pid_); }

}  // namespace tavrin::testing
