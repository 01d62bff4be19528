#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/services/background_workers.h"
#include "app/services/software_updater.h"
#include "app/utilities/logger.h"
#include "core/settings_store.h"

namespace tavrin {

// The application's own updater. A check fetches the feed named by the
// setting "updateFeedURL" over https (UpdateFeed), and when it offers a
// strictly newer version, downloads the archive (a .tar.gz of the install
// tree, at most the feed's length and the configured maximum) and verifies
// its Ed25519 signature with the public key fixed at build time before the
// update is offered as ready. Installing verifies the archive again, unpacks
// it in the staging folder and replaces the files of the install prefix that
// its InstallManifest names, and only those, then relaunches. The prefix may
// be shared with other programs and data (~/.local); one without that list
// is refused with a logged reason before anything is downloaded. Without a
// key, a feed URL or a user-writable prefix (one under /usr never is), no
// check starts. Every failure is logged and reported as an abort; the
// installed files are then as they were. Callbacks arrive through `postToMain`.
class FeedSoftwareUpdater : public SoftwareUpdater {
public:
    static constexpr const char* kFeedURLKey = "updateFeedURL";
    static constexpr const char* kAutomaticChecksKey = "updateAutomaticChecks";

    struct Configuration {
        std::shared_ptr<SettingsStore> defaults;
        std::string publicKey;  // 32 raw bytes; anything else makes updates unavailable
        std::string currentVersion;
        std::filesystem::path installRoot;  // the prefix: bin/tavrin, share/tavrin and maybe much else
        std::filesystem::path stagingDirectory;  // the updater's own folder, where a download waits
        std::optional<std::filesystem::path> certificateAuthorities;  // else the system's
        std::size_t maximumFeedBytes = 64 * 1024;
        std::size_t maximumArchiveBytes = 512 * 1024 * 1024;
        std::chrono::seconds timeout{300};
        std::function<void(std::function<void()>)> postToMain;
        // Starts the installed program in place of this one.
        std::function<void(const std::filesystem::path& executable)> relaunch;
    };

    // The build's key and version, the running program's install prefix, a
    // staging folder in the user's cache and a relaunch that executes the new
    // program.
    static Configuration applicationConfiguration(std::shared_ptr<SettingsStore> defaults,
                                                  std::function<void(std::function<void()>)> postToMain);

    explicit FeedSoftwareUpdater(Configuration configuration);
    ~FeedSoftwareUpdater() override;

    void start(Callbacks callbacks) override;
    bool automaticallyChecksForUpdates() const override;
    void checkForUpdatesInBackground() override;
    bool canCheckForUpdates() const override;
    void checkForUpdates() override;
    void installReadyUpdateOnQuit() override;

private:
    struct Pending {
        std::string version;
        std::filesystem::path archive;
        std::string signature;
    };

    bool isAvailable() const;
    void check();
    void install(Pending pending);
    // Verifies the waiting archive again and puts its files in place of the
    // installed ones.
    void replaceInstalledFiles(const Pending& pending);
    void fail(const std::string& message);

    Configuration configuration_;
    Logger logger_{"Tavrin", "Updates"};
    mutable std::mutex mutex_;
    Callbacks callbacks_;  // set once by start
    bool started_ = false;
    bool busy_ = false;  // a check or an installation runs
    std::optional<Pending> ready_;  // offered, not yet installed
    BackgroundWorkers worker_{1};  // last: its jobs use the members above
};

}  // namespace tavrin
