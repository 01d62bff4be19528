#pragma once

#include <functional>
#include <string>

namespace tavrin {

// An update the updater found, downloaded and verified.
struct UpdateItem {
    std::string displayVersion;
};

// The software-update machinery the update controller drives: it finds,
// downloads and installs new versions on its own and reports through three
// callbacks, which it calls on the main loop.
class SoftwareUpdater {
public:
    struct Callbacks {
        // An update waits to be installed; `installNow` installs it at once and
        // relaunches. The answer says whether the application takes it.
        std::function<bool(const UpdateItem&, std::function<void()> installNow)> willInstallUpdateOnQuit;
        // Installing begins.
        std::function<void(const UpdateItem&)> willInstallUpdate;
        // The update process ended with an error (already logged).
        std::function<void(const std::string& error)> didAbort;
    };

    virtual ~SoftwareUpdater() = default;

    // Starts the updater with the receiver of its callbacks.
    virtual void start(Callbacks callbacks) = 0;
    // The setting for automatic checks.
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void checkForUpdatesInBackground() = 0;
    // Whether a check may start now.
    virtual bool canCheckForUpdates() const = 0;
    // A check the user asked for.
    virtual void checkForUpdates() = 0;
    // The application quits: an update that waits to be installed (and is
    // not being installed already) is installed now, without a relaunch.
    // Blocks until done; a failure is logged and leaves the tree as it was.
    virtual void installReadyUpdateOnQuit() {}
};

}  // namespace tavrin
