#pragma once

#include <string>
#include <sys/types.h>

#include "support/temp_dir.h"

namespace tavrin::testing {

// An X display of the test's own: Xvfb on the first free display number, no
// TCP, DISPLAY pointing at it (and GDK_BACKEND x11) while the value lives.
// The server is ended by its pid. Throws std::runtime_error when it cannot
// start.
class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    const std::string& name() const { return name_; }  // ":N"

private:
    pid_t pid_ = -1;
    std::string name_;
    ScopedEnvironment environment_;
};

}  // namespace tavrin::testing
