/*
 * Runs the updater's two jobs on its single worker thread: check downloads, verifies and stages a
 * newer archive, and install verifies it again and swaps the files in. busy_ makes them exclusive.
 * It is set under the mutex before a job is posted. Every worker path clears it on the main loop
 * through postToMain, whether the job succeeded or failed; the quit-time install clears it itself.
 * A staged update waits in ready_ until the installNow callback or installReadyUpdateOnQuit uses
 * it.
 */
#include "app/services/feed_software_updater.h"

#include <unistd.h>

#include <glibmm/base64.h>
#include <glibmm/miscutils.h>

#include "app/services/https_download.h"
#include "app/services/install_manifest.h"
#include "app/services/process_runner.h"
#include "app/services/software_update_error.h"
#include "app/services/update_build_configuration.h"
#include "app/services/update_feed.h"
#include "core/executable_file.h"
#include "core/file_error.h"
#include "core/file_system.h"

namespace tavrin {
namespace {

// True when every component of `folder` begins `path`, compared component by component:
// "/usr/local/bin" is under "/usr", "/usrlocal" is not, and a path shorter than the folder never
// is.
bool isUnder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto [end, ignored] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

}  // namespace

// The install prefix is two levels above the running executable as read from /proc/self/exe, so
// ~/.local/bin/tavrin gives ~/.local. When the link cannot be read installRoot stays empty, which
// isAvailable rejects as not absolute.
FeedSoftwareUpdater::Configuration FeedSoftwareUpdater::applicationConfiguration(
    std::shared_ptr<SettingsStore> defaults, std::function<void(std::function<void()>)> postToMain) {
    Configuration configuration;
    configuration.defaults = std::move(defaults);
    // A key that does not decode to 32 bytes is kept as it is; isAvailable then reports updates
    // unavailable.
    configuration.publicKey = Glib::Base64::decode(buildUpdatePublicKey());
    configuration.currentVersion = buildVersion();
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) configuration.installRoot = executable.parent_path().parent_path();
    configuration.stagingDirectory = std::filesystem::path(Glib::get_user_cache_dir()) / "tavrin" / "update";
    configuration.postToMain = std::move(postToMain);
    // execv replaces this process image with the new program, passing only its path as argv[0]; it
    // returns only if the exec fails.
    configuration.relaunch = [](const std::filesystem::path& program) {
        std::string path = program.string();
        char* arguments[] = {path.data(), nullptr};
        ::execv(path.c_str(), arguments);
    };
    return configuration;
}

FeedSoftwareUpdater::FeedSoftwareUpdater(Configuration configuration) : configuration_(std::move(configuration)) {}

FeedSoftwareUpdater::~FeedSoftwareUpdater() = default;

// Until start runs, checkForUpdates and canCheckForUpdates refuse; every later use copies
// callbacks_ out under the lock.
void FeedSoftwareUpdater::start(Callbacks callbacks) {
    std::lock_guard lock(mutex_);
    callbacks_ = std::move(callbacks);
    started_ = true;
}

bool FeedSoftwareUpdater::automaticallyChecksForUpdates() const {
    // An unset setting means automatic checks are on.
    return configuration_.defaults->boolValue(kAutomaticChecksKey).value_or(true);
}

void FeedSoftwareUpdater::checkForUpdatesInBackground() { checkForUpdates(); }

// Both callers hold mutex_ here. Requires a 32-byte key, an https feed URL, and an absolute
// install root outside /usr that this user can write. The root is normalized first, so
// "/opt/../usr/x" counts as under /usr. The staging folder must also be absolute.
bool FeedSoftwareUpdater::isAvailable() const {
    if (configuration_.publicKey.size() != 32) return false;
    auto feed = configuration_.defaults->stringValue(kFeedURLKey);
    if (!feed || !feed->starts_with("https://")) return false;
    const auto& root = configuration_.installRoot;
    if (!root.is_absolute() || isUnder(root.lexically_normal(), "/usr")) return false;
    return configuration_.stagingDirectory.is_absolute() && ::access(root.c_str(), W_OK) == 0;
}

bool FeedSoftwareUpdater::canCheckForUpdates() const {
    std::lock_guard lock(mutex_);
    return started_ && !busy_ && isAvailable();
}

// busy_ is set before posting, so a second call arriving before the worker starts is turned away.
void FeedSoftwareUpdater::checkForUpdates() {
    {
        std::lock_guard lock(mutex_);
        if (!started_ || busy_ || !isAvailable()) return;
        busy_ = true;
    }
    worker_.post([this] { check(); });
}

void FeedSoftwareUpdater::check() {
    try {
        InstallManifest::read(configuration_.installRoot);  // nothing is fetched for a prefix it may not change
        auto url = configuration_.defaults->stringValue(kFeedURLKey).value_or("");
        auto feed = UpdateFeed::parse(downloadHttps(url, configuration_.maximumFeedBytes,
                                                    configuration_.certificateAuthorities, configuration_.timeout));
        // An equal version is not newer, so a feed still offering the running release ends as an
        // abort with this message.
        if (!isNewerVersion(feed.version, configuration_.currentVersion)) {
            throw SoftwareUpdateError("The feed offers " + feed.version + ", not newer than " +
                                      configuration_.currentVersion + ".");
        }
        // The announced length is checked against the ceiling first and then used as the
        // download's byte cap, so the body cannot exceed what the feed declared.
        if (feed.length > configuration_.maximumArchiveBytes) {
            throw SoftwareUpdateError("The update archive is larger than allowed.");
        }
        auto archive = downloadHttps(feed.archiveURL, static_cast<std::size_t>(feed.length),
                                     configuration_.certificateAuthorities, configuration_.timeout);
        // The cap only bounds the size from above; a shorter body is caught here.
        if (archive.size() != feed.length) throw SoftwareUpdateError("The update archive has the wrong length.");
        // The signature covers a message built from both the version and the archive bytes.
        if (!verifyUpdateSignature(configuration_.publicKey, signedUpdateMessage(feed.version, archive),
                                   feed.signature)) {
            throw SoftwareUpdateError("The update archive's signature is not valid.");
        }
        const auto& staging = configuration_.stagingDirectory;
        std::error_code ignored;
        // The staging folder is emptied before the archive is written, so no leftover from an
        // earlier run sits beside it. It is recreated owner-only, and the archive file gets mode
        // 0600.
        std::filesystem::remove_all(staging, ignored);
        createDirectories(staging, 0700);
        Pending pending{feed.version, staging / "update.tar.gz", feed.signature};
        writeFileAtomically(pending.archive, archive, 0600);

        // pending is captured by value because it must outlive this job. busy_ is released and
        // ready_ set together under the lock. The callback then runs outside the lock with a copy
        // of callbacks_, so it may call back into the updater.
        configuration_.postToMain([this, pending] {
            Callbacks callbacks;
            {
                std::lock_guard lock(mutex_);
                busy_ = false;
                ready_ = pending;
                callbacks = callbacks_;
            }
            // Handed to the UI: it refuses while another job runs and otherwise posts install on
            // the worker. It captures this offer's pending, not ready_.
            auto installNow = [this, pending] {
                {
                    std::lock_guard lock(mutex_);
                    if (busy_) return;
                    busy_ = true;
                }
                worker_.post([this, pending] { install(pending); });
            };
            // Without this callback nothing is offered, but ready_ is still set, so
            // installReadyUpdateOnQuit can apply the update.
            if (callbacks.willInstallUpdateOnQuit) callbacks.willInstallUpdateOnQuit(UpdateItem{pending.version}, installNow);
        });
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

// Tells the UI before any file is touched. On success busy_ and ready_ are cleared and the new
// bin/tavrin is executed. On failure fail clears only busy_, so ready_ keeps the staged update for
// installReadyUpdateOnQuit.
void FeedSoftwareUpdater::install(Pending pending) {
    try {
        configuration_.postToMain([this, version = pending.version] {
            Callbacks callbacks;
            {
                std::lock_guard lock(mutex_);
                callbacks = callbacks_;
            }
            if (callbacks.willInstallUpdate) callbacks.willInstallUpdate(UpdateItem{version});
        });
        replaceInstalledFiles(pending);

        configuration_.postToMain([this] {
            {
                std::lock_guard lock(mutex_);
                busy_ = false;
                ready_.reset();
            }
            if (configuration_.relaunch) configuration_.relaunch(configuration_.installRoot / "bin" / "tavrin");
        });
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

void FeedSoftwareUpdater::replaceInstalledFiles(const Pending& pending) {
    // The archive waited on disk: it must still be the one that was signed.
    auto archive = readFile(pending.archive);
    if (!verifyUpdateSignature(configuration_.publicKey, signedUpdateMessage(pending.version, archive),
                               pending.signature)) {
        throw SoftwareUpdateError("The downloaded update no longer matches its signature.");
    }
    const auto& root = configuration_.installRoot;
    // As in check, a prefix that has lost its manifest is refused here, before anything is
    // unpacked.
    auto installed = InstallManifest::read(root);
    const auto& staging = configuration_.stagingDirectory;
    auto tree = staging / "tree";
    std::error_code ignored;
    // A fresh tree folder each time keeps files from an earlier unpack out of the new tree.
    std::filesystem::remove_all(tree, ignored);
    createDirectories(tree, 0755);
    ProcessRunner::Options options;
    options.standardInputFromNull = true;
    options.timeLimit = std::chrono::minutes(5);
    // tar reads stdin from null and has five minutes. --no-same-owner makes the unpacked files
    // belong to this user instead of the owners recorded in the archive.
    auto unpacked = ProcessRunner::run("/usr/bin/tar",
                                       {"-xzf", pending.archive.string(), "-C", tree.string(), "--no-same-owner"},
                                       options);
    if (unpacked.terminationStatus != 0) {
        throw SoftwareUpdateError("The update archive could not be unpacked: " + unpacked.standardError);
    }
    // The tree must hold an executable bin/tavrin, the program the relaunch starts.
    if (!isExecutableFile(tree / "bin" / "tavrin")) {
        throw SoftwareUpdateError("The update archive holds no bin/tavrin.");
    }
    // The replacement is driven by the installed manifest and one built from the unpacked tree.
    installed.replaceWith(InstallManifest::ofTree(tree), tree, root);
    // Staging is removed only after success; an exception above leaves it in place.
    std::filesystem::remove_all(staging, ignored);
}

// Runs on the calling thread because the program is quitting, and does nothing while a job runs or
// when nothing is staged. A failure is only logged, with no didAbort. ready_ is dropped either
// way, and unlike install there is no relaunch.
void FeedSoftwareUpdater::installReadyUpdateOnQuit() {
    std::optional<Pending> pending;
    {
        std::lock_guard lock(mutex_);
        if (busy_ || !ready_) return;
        busy_ = true;
        pending = ready_;
    }
    try {
        replaceInstalledFiles(*pending);
    } catch (const std::exception& error) {
        logger_.error("Update failed: " + std::string(error.what()));
    }
    std::lock_guard lock(mutex_);
    busy_ = false;
    ready_.reset();
}

// Logs at once on the calling thread, then on the main loop clears busy_ and reports didAbort;
// ready_ is left as it was.
void FeedSoftwareUpdater::fail(const std::string& message) {
    logger_.error("Update failed: " + message);
    configuration_.postToMain([this, message] {
        Callbacks callbacks;
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
            callbacks = callbacks_;
        }
        if (callbacks.didAbort) callbacks.didAbort(message);
    });
}

}  // namespace tavrin
