#pragma once

namespace tavrin::testing {

// GLib reads the XDG folders once per process and GIO keeps its index of
// desktop entries from then on, so a test that sets up desktop entries of its
// own must run in a process where GIO has not looked yet. Such a test starts
// with TAVRIN_RUN_IN_FRESH_PROCESS(): in the test binary's process it runs the
// same test again in a new process of the binary (and reports that run's
// failures as its own), inside which the body runs.
bool isFreshTestProcess();
void runCurrentTestInFreshProcess();

}  // namespace tavrin::testing

#define TAVRIN_RUN_IN_FRESH_PROCESS()                                    \
    do {                                                                 \
        if (!::tavrin::testing::isFreshTestProcess()) {                  \
            ::tavrin::testing::runCurrentTestInFreshProcess();           \
            return;                                                      \
        }                                                                \
    } while (false)
