/*
 * Drives FeedSoftwareUpdater end to end against a local https server: openssl s_server hands out a
 * JSON feed and a tar.gz of an install tree, signed with an Ed25519 key made per fixture. The
 * fixture lays an "old" tree with its file list at root, packs a "new" tree as the archive and
 * points the feed-URL setting at the server. The updater posts its results through postToMain into
 * PostedWork, which the test drains with runUntil, while its callbacks record ready versions,
 * installs, aborts and the relaunch target. Tree contents are then checked with treeMark, or with
 * snapshot for every file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <deque>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <glibmm/base64.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/services/feed_software_updater.h"
#include "app/services/install_manifest.h"
#include "app/services/process_runner.h"
#include "app/services/update_feed.h"
#include "core/executable_file.h"
#include "core/file_system.h"
#include "support/app/log_capture.h"
#include "support/announcing_child.h"
#include "support/loopback_sockets.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// An Ed25519 key pair made for the test.
class SigningKey {
public:
    // Every SigningKey is a fresh random Ed25519 key, so the stranger in the bad-input test never
    // matches the fixture's key.
    SigningKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
    ~SigningKey() { EVP_PKEY_free(key_); }
    std::string publicKey() const {
        // Raw Ed25519 public keys are 32 bytes; length goes in as the buffer size and comes back
        // as the count written.
        std::string raw(32, '\0');
        std::size_t length = raw.size();
        EVP_PKEY_get_raw_public_key(key_, reinterpret_cast<unsigned char*>(raw.data()), &length);
        return raw;
    }
    std::string sign(const std::string& message) const {
        std::string signature(64, '\0');
        std::size_t length = signature.size();
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        // No digest is named because Ed25519 signs the whole message in one EVP_DigestSign call
        // rather than a digest of it.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_);
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size());
        EVP_MD_CTX_free(context);
        return signature;
    }

private:
    EVP_PKEY* key_;
};

// Whether anything listens on the given loopback port, found by a plain TCP connect; used to poll
// until s_server is up.
bool accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// An https server on loopback: `openssl s_server -HTTP` with a certificate
// made for 127.0.0.1, answering each path with the complete response stored
// in the file of that name.
class HttpsServer {
public:
    // Setup runs in order: a self-signed certificate valid for one day, a free port, the server
    // started from folder_ so each request path names a file there, then a wait until it accepts.
    explicit HttpsServer(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        auto made = ProcessRunner::run(
            "/usr/bin/openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                 "-keyout", (folder_ / "key.pem").string(), "-out", certificate().string(), "-days",
                                 "1", "-subj", "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1"});
        if (made.terminationStatus != 0) throw std::runtime_error("openssl req: " + made.standardError);
        // Binding port 0 lets the kernel pick a free port; it is read, then the socket is closed
        // so s_server can bind it.
        int probe = testing::listenOn("127.0.0.1", 0);
        port_ = testing::boundPort(probe);
        ::close(probe);
        // Wraps a path in single quotes for sh, turning each quote into '\'' (close, escaped
        // quote, reopen), so a'b becomes 'a'\''b'.
        auto quote = [](const std::filesystem::path& path) {
            std::string quoted = "'";
            for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
            return quoted + "'";
        };
        // It prints a line once it has its certificate; it accepts soon after.
        pid_ = testing::startAnnouncingChild(
                   "/bin/sh",
                   {"-c", "cd " + quote(folder_) + " && exec /usr/bin/openssl s_server -HTTP -accept 127.0.0.1:" +
                              std::to_string(port_) + " -cert cert.pem -key key.pem 2>/dev/null"},
                   STDOUT_FILENO)
                   .pid;
        // Polls every 20 ms; after 10 seconds without a listener the constructor throws and the
        // fixture is never built.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!accepts(port_)) {
            if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("s_server did not start");
            std::this_thread::sleep_for(20ms);
        }
    }
    ~HttpsServer() { testing::endChild(pid_); }

    std::filesystem::path certificate() const { return folder_ / "cert.pem"; }
    std::string url(const std::string& name) const {
        return "https://127.0.0.1:" + std::to_string(port_) + "/" + name;
    }
    // The stored file is the whole response, so it carries the status line and headers itself,
    // with Content-Length taken from body.size(); the bad-input cases pass 404 Not Found as
    // status.
    void serve(const std::string& name, const std::string& body, const std::string& status = "200 OK") {
        testing::writeTextFile(folder_ / name, "HTTP/1.0 " + status + "\r\nContent-Type: application/octet-stream\r\n"
                                                   "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }

private:
    std::filesystem::path folder_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// The main loop of the test: what the updater posts waits here until run.
class PostedWork {
public:
    // Called from the updater's side through postToMain, so the queue is locked; notify_all wakes
    // a runUntil waiting for work.
    void post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        changed_.notify_all();
    }
    // Runs queued work one item at a time on the calling thread, checking condition before each;
    // it returns true as soon as condition holds, possibly before running anything, and false once
    // the deadline passes with the queue empty. With a condition that never holds it runs
    // everything posted until the timeout.
    bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 30s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            std::unique_lock lock(mutex_);
            if (!changed_.wait_until(lock, deadline, [&] { return !queue_.empty(); })) return false;
            auto work = std::move(queue_.front());
            queue_.pop_front();
            // The lock is dropped before running so work may post more without deadlocking.
            lock.unlock();
            work();
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
};

class FeedSoftwareUpdaterTest : public ::testing::Test {
protected:
    // The old tree carries retired.css and the new one a nested SKILL.md, so one install shows a
    // file removed and a folder chain created. tar packs the new tree from inside with ".", giving
    // entries relative to the tree root; archive keeps those bytes, which publish always signs.
    void SetUp() override {
        testing::captureLogEntries();
        testing::clearCapturedLogEntries();
        installTree("old", root, {"share/tavrin/retired.css"});
        installTree("new", dir / "release", {"share/tavrin/mcp/skills/tavrin/SKILL.md"});
        auto packed = ProcessRunner::run("/usr/bin/tar", {"-czf", (dir / "release.tar.gz").string(), "-C",
                                                          (dir / "release").string(), "."});
        ASSERT_EQ(packed.terminationStatus, 0) << packed.standardError;
        archive = readFile(dir / "release.tar.gz");
        defaults->setValue(FeedSoftwareUpdater::kFeedURLKey, server.url("feed.json"));
    }

    // An install as `make install` leaves it: the programs, resources and the
    // list of them all.
    static void installTree(const std::string& mark, const std::filesystem::path& root,
                            const std::vector<std::string>& moreFiles = {}) {
        // Every tree gets the two programs and tavrin.css; files under bin/ become sh scripts
        // echoing the mark with owner rwx, the rest hold just the mark. The list names every file
        // written, one per line in this order, but not itself.
        std::vector<std::string> files{"bin/tavrin", "bin/tavrin-mcp", "share/tavrin/tavrin.css"};
        files.insert(files.end(), moreFiles.begin(), moreFiles.end());
        std::string list;
        for (const auto& file : files) {
            std::filesystem::create_directories((root / file).parent_path());
            bool program = file.starts_with("bin/");
            testing::writeTextFile(root / file, program ? "#!/bin/sh\necho " + mark + "\n" : mark);
            if (program) std::filesystem::permissions(root / file, std::filesystem::perms::owner_all);
            list += file + "\n";
        }
        testing::writeTextFile(root / InstallManifest::kPath, list);
    }

    // tavrin.css holds the mark, so "old" or "new" tells which tree is in place.
    std::string treeMark() const { return testing::readTextFile(root / "share" / "tavrin" / "tavrin.css"); }

    // The feed for `version`, with the archive served as `served` and signed by `signer`.
    void publish(const std::string& version, const std::string& served, const SigningKey& signer,
                 std::optional<std::uint64_t> length = std::nullopt) {
        // The signature always covers signedUpdateMessage over the fixture's real archive,
        // whatever bytes are served, so a served archive that differs fails verification. length
        // defaults to the served size and can be set lower to announce less than is sent.
        server.serve("release.tar.gz", served);
        Json feed = {{"version", version},
                     {"url", server.url("release.tar.gz")},
                     {"length", length.value_or(served.size())},
                     {"signature", Glib::Base64::encode(signer.sign(signedUpdateMessage(version, archive)))}};
        server.serve("feed.json", feed.dump());
    }

    // Builds an updater over the fixture's folders, server certificate and key, with a 1 MiB
    // archive cap; adjust runs last so a case can override any field. relaunch only records the
    // program, and willInstallUpdateOnQuit keeps installNow in install and returns true; the test
    // calls install later to go on. start runs before the updater is handed back.
    std::unique_ptr<FeedSoftwareUpdater> makeUpdater(std::function<void(FeedSoftwareUpdater::Configuration&)> adjust = {}) {
        FeedSoftwareUpdater::Configuration configuration;
        configuration.defaults = defaults;
        configuration.publicKey = key.publicKey();
        configuration.currentVersion = "1.4.2";
        configuration.installRoot = root;
        configuration.stagingDirectory = staging;
        configuration.certificateAuthorities = server.certificate();
        configuration.maximumArchiveBytes = 1024 * 1024;
        configuration.timeout = 30s;
        configuration.postToMain = [this](std::function<void()> work) { main.post(std::move(work)); };
        configuration.relaunch = [this](const std::filesystem::path& program) { relaunched.push_back(program); };
        if (adjust) adjust(configuration);
        auto updater = std::make_unique<FeedSoftwareUpdater>(configuration);
        SoftwareUpdater::Callbacks callbacks;
        callbacks.willInstallUpdateOnQuit = [this](const UpdateItem& item, std::function<void()> installNow) {
            readyVersions.push_back(item.displayVersion);
            install = std::move(installNow);
            return true;
        };
        callbacks.willInstallUpdate = [this](const UpdateItem& item) { installing.push_back(item.displayVersion); };
        callbacks.didAbort = [this](const std::string& error) { aborts.push_back(error); };
        updater->start(callbacks);
        return updater;
    }

    // A check ends in one of two ways: an update ready or an abort.
    bool settled() const { return !readyVersions.empty() || !aborts.empty(); }

    // A new updater once its check has settled, the records of earlier ones cleared.
    std::unique_ptr<FeedSoftwareUpdater> checkedUpdater() {
        // Earlier records and log entries are cleared so a table case sees only its own callbacks
        // and its own log line.
        readyVersions.clear();
        aborts.clear();
        testing::clearCapturedLogEntries();
        auto updater = makeUpdater();
        updater->checkForUpdates();
        EXPECT_TRUE(main.runUntil([&] { return settled(); }));
        return updater;
    }

    // dir is declared first because the members after it are built from its path and the server
    // writes into it; members are destroyed in reverse, so the server stops before dir is
    // destroyed.
    testing::TempDir dir;
    std::filesystem::path root = dir / "install" / "Tavrin";
    std::filesystem::path staging = dir / "cache" / "tavrin" / "update";
    // The server starts while the fixture is constructed, before SetUp writes the files it serves.
    HttpsServer server{dir / "served"};
    SigningKey key;
    std::string archive;
    std::shared_ptr<SettingsStore> defaults = std::make_shared<SettingsStore>("com.tavrin.app", dir / "settings.json");
    PostedWork main;
    std::vector<std::string> readyVersions, installing, aborts;
    std::vector<std::filesystem::path> relaunched;
    std::function<void()> install;
};

TEST_F(FeedSoftwareUpdaterTest, ANewerSignedVersionBecomesReadyAndInstallsWithARelaunch) {
    publish("2.0", archive, key);
    auto updater = makeUpdater();
    EXPECT_TRUE(updater->automaticallyChecksForUpdates());
    ASSERT_TRUE(updater->canCheckForUpdates());
    updater->checkForUpdates();
    EXPECT_FALSE(updater->canCheckForUpdates());  // one check at a time
    ASSERT_TRUE(main.runUntil([&] { return settled(); }));
    EXPECT_EQ(aborts, std::vector<std::string>{});
    EXPECT_EQ(readyVersions, std::vector<std::string>{"2.0"});
    EXPECT_EQ(treeMark(), "old");  // nothing installed before it is asked for
    EXPECT_TRUE(updater->canCheckForUpdates());

    // The install's outcome arrives through main, as a relaunch record or an abort.
    install();
    ASSERT_TRUE(main.runUntil([&] { return !relaunched.empty() || !aborts.empty(); }));
    EXPECT_EQ(aborts, std::vector<std::string>{});
    EXPECT_EQ(installing, std::vector<std::string>{"2.0"});
    EXPECT_EQ(relaunched, std::vector<std::filesystem::path>{root / "bin" / "tavrin"});
    EXPECT_EQ(treeMark(), "new");
    EXPECT_TRUE(isExecutableFile(root / "bin" / "tavrin"));
    EXPECT_EQ(testing::readTextFile(root / "share/tavrin/mcp/skills/tavrin/SKILL.md"), "new");
    EXPECT_FALSE(std::filesystem::exists(root / "share/tavrin/retired.css")) << "installed before, not any more";
    // The expected list is sorted, unlike the order the new tree wrote into the archive's own
    // list, and names SKILL.md but not retired.css.
    EXPECT_EQ(testing::readTextFile(root / InstallManifest::kPath),
              "bin/tavrin\nbin/tavrin-mcp\nshare/tavrin/mcp/skills/tavrin/SKILL.md\nshare/tavrin/tavrin.css\n");
    // Nothing is left beside the tree, nor in the staging folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.parent_path()), {}), 1);
    EXPECT_FALSE(std::filesystem::exists(staging));
}

// Quitting installs a waiting update in place, with no relaunch, once.
TEST_F(FeedSoftwareUpdaterTest, QuittingInstallsAReadyUpdateWithoutARelaunch) {
    auto updater = makeUpdater();
    updater->installReadyUpdateOnQuit();  // nothing waits: nothing happens
    EXPECT_EQ(treeMark(), "old");

    publish("2.0", archive, key);
    updater->checkForUpdates();
    ASSERT_TRUE(main.runUntil([&] { return settled(); }));
    ASSERT_EQ(readyVersions, std::vector<std::string>{"2.0"});
    // The quit path installs at once on this thread: the tree is checked without running main.
    updater->installReadyUpdateOnQuit();
    EXPECT_EQ(treeMark(), "new");
    EXPECT_TRUE(isExecutableFile(root / "bin" / "tavrin"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.parent_path()), {}), 1);
    EXPECT_FALSE(std::filesystem::exists(staging));
    // Anything posted in the next 200 ms is run, giving a stray relaunch time to show up; the
    // false condition means this always times out.
    main.runUntil([] { return false; }, 200ms);
    EXPECT_EQ(relaunched, std::vector<std::filesystem::path>{});

    installTree("old", root);  // as if the new tree were gone again
    updater->installReadyUpdateOnQuit();  // installed once: nothing waits any more
    EXPECT_EQ(treeMark(), "old");
}

// Each case overwrites feed.json or release.tar.gz on the shared server and then checks with a
// fresh updater; every failure must end in exactly one abort and one log entry in category Updates
// with priority "3", leaving the tree old and the updater free to check again.
TEST_F(FeedSoftwareUpdaterTest, BadInputLeavesTheTreeUntouchedIdleAndLogged) {
    SigningKey stranger;
    std::string tampered = archive;
    // Flipping the low bit of the middle byte changes one bit of the served archive, while publish
    // still signs the real one.
    tampered[tampered.size() / 2] ^= 0x01;
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    std::vector<Case> cases{
        {"signed by another key", [&] { publish("2.0", archive, stranger); }},
        {"tampered archive", [&] { publish("2.0", tampered, key); }},
        {"same version", [&] { publish("1.4.2", archive, key); }},
        {"same version, shorter", [&] { publish("1.4.2.0", archive, key); }},
        {"older version", [&] { publish("1.3.9", archive, key); }},
        {"feed not found", [&] { server.serve("feed.json", "gone", "404 Not Found"); }},
        {"archive not found",
         [&] {
             // The feed is valid and signed, but the archive it names answers 404.
             publish("2.0", archive, key);
             server.serve("release.tar.gz", "gone", "404 Not Found");
         }},
        {"malformed feed", [&] { server.serve("feed.json", "{\"version\": \"2.0\""); }},
        {"feed with an http archive",
         [&] {
             // A feed naming a plain http archive, with a 64-byte filler signature, must be
             // refused.
             server.serve("feed.json", Json({{"version", "2.0"}, {"url", "http://127.0.0.1/x"}, {"length", 1},
                                            {"signature", Glib::Base64::encode(std::string(64, 'x'))}})
                                           .dump());
         }},
        {"not a version", [&] { publish("2.0-beta", archive, key); }},
        {"archive beyond the limit", [&] { publish("2.0", archive + std::string(1024 * 1024, 'x'), key); }},
        {"archive longer than announced", [&] { publish("2.0", archive, key, archive.size() - 10); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        auto updater = checkedUpdater();
        EXPECT_EQ(readyVersions, std::vector<std::string>{});
        EXPECT_EQ(aborts.size(), 1u);
        EXPECT_EQ(treeMark(), "old");
        EXPECT_TRUE(updater->canCheckForUpdates());
        auto entries = testing::capturedLogEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].category, "Updates");
        EXPECT_EQ(entries[0].priority, "3");
    }
}

TEST_F(FeedSoftwareUpdaterTest, AnArchiveChangedWhileItWaitedIsNotInstalled) {
    publish("2.0", archive, key);
    auto updater = makeUpdater();
    updater->checkForUpdates();
    ASSERT_TRUE(main.runUntil([&] { return settled(); }));
    ASSERT_EQ(readyVersions.size(), 1u);

    // Whatever waits in the staging folder is checked again before it runs.
    auto staged = staging / "update.tar.gz";
    // The downloaded archive waits in staging as update.tar.gz until install runs.
    ASSERT_TRUE(fileExists(staged));
    auto bytes = readFile(staged);
    // One bit a third of the way in is flipped and written back, leaving a staged file whose
    // signature no longer holds.
    bytes[bytes.size() / 3] ^= 0x01;
    writeFileAtomically(staged, bytes);

    install();
    ASSERT_TRUE(main.runUntil([&] { return !aborts.empty() || !relaunched.empty(); }));
    EXPECT_EQ(aborts.size(), 1u);
    EXPECT_TRUE(relaunched.empty());
    EXPECT_EQ(treeMark(), "old");
    // Nor when the application quits.
    updater->installReadyUpdateOnQuit();
    EXPECT_EQ(treeMark(), "old");
    EXPECT_TRUE(isExecutableFile(root / "bin" / "tavrin"));
}

// Each case leaves out one thing a check needs: the key, the feed URL, an https feed, or a tree
// outside /usr that exists; canCheckForUpdates must be false and no callback may settle. The
// feed-URL setting is written before the updater is made, since the updater gets its settings from
// defaults.
TEST_F(FeedSoftwareUpdaterTest, WithoutKeyFeedOrAWritableTreeNoCheckStarts) {
    using Adjust = std::function<void(FeedSoftwareUpdater::Configuration&)>;
    struct Case {
        const char* name;
        Adjust adjust;
        std::optional<std::string> feedURL;
    };
    std::vector<Case> cases{
        {"no key", [](auto& c) { c.publicKey.clear(); }, server.url("feed.json")},
        {"no feed URL", {}, std::nullopt},
        {"a feed over http", {}, "http://127.0.0.1/feed.json"},
        {"a tree under /usr", [](auto& c) { c.installRoot = "/usr/lib/tavrin"; }, server.url("feed.json")},
        {"a tree that does not exist", [this](auto& c) { c.installRoot = dir / "missing"; }, server.url("feed.json")},
    };
    publish("2.0", archive, key);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.feedURL) {
            defaults->setValue(FeedSoftwareUpdater::kFeedURLKey, *c.feedURL);
        } else {
            defaults->removeValue(FeedSoftwareUpdater::kFeedURLKey);
        }
        auto updater = makeUpdater(c.adjust);
        EXPECT_FALSE(updater->canCheckForUpdates());
        updater->checkForUpdates();
        updater.reset();  // joins its worker: whatever it would have posted is queued now
        EXPECT_TRUE(main.runUntil([] { return true; }, 0ms));
        EXPECT_FALSE(settled());
    }

    // Turning kAutomaticChecksKey off shows in a new updater's automaticallyChecksForUpdates,
    // which is true by default in the first test.
    defaults->setValue(FeedSoftwareUpdater::kAutomaticChecksKey, false);
    EXPECT_FALSE(makeUpdater()->automaticallyChecksForUpdates());
}

// Everything under a folder as (kind, bytes or link target, permissions), by path.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    // Keys are paths relative to folder; each value is type, permissions and content.
    // symlink_status records a link as a link with its target instead of following it, a folder's
    // value has type and permissions only, and permissions print in decimal, so 0644 reads 420.
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        auto status = it->symlink_status();
        std::string value = std::to_string(static_cast<int>(status.type())) + " " +
                            std::to_string(static_cast<int>(status.permissions())) + " ";
        if (fs::is_symlink(status)) value += fs::read_symlink(it->path()).string();
        else if (fs::is_regular_file(status)) value += testing::readTextFile(it->path());
        entries[it->path().lexically_relative(folder).string()] = value;
    }
    return entries;
}

// A prefix shared with other programs and the default data folder, as ~/.local is.
void addOtherFiles(const std::filesystem::path& prefix) {
    namespace fs = std::filesystem;
    // None of these is on Tavrin's list: another program, a data folder share/Tavrin differing
    // only in case from share/tavrin, a user's note inside share/tavrin itself, a hidden file, an
    // empty folder and a link to a system program.
    for (const auto& [file, bytes] : std::map<std::string, std::string>{
             {"bin/other-tool", "#!/bin/sh\n"},
             {"share/Tavrin/commands.json", "[]"},
             {"share/Tavrin/Logs/A.log", "a run's output\n"},
             {"share/tavrin/notes-of-the-user.txt", "mine"},
             {"share/applications/other.desktop", "[Desktop Entry]\n"},
             {"lib/python3/site.py", "print()\n"},
             {".hidden", "x"}}) {
        fs::create_directories((prefix / file).parent_path());
        testing::writeTextFile(prefix / file, bytes);
    }
    fs::create_directories(prefix / "share" / "empty");
    fs::create_symlink("/usr/bin/python3", prefix / "bin" / "python");
}

// Drops each entry whose path starts with any prefix, compared as plain strings: "bin/tavrin" also
// drops bin/tavrin-mcp, and "share/tavrin/mcp" drops everything below it.
std::map<std::string, std::string> without(std::map<std::string, std::string> entries,
                                            const std::vector<std::string>& prefixes) {
    std::erase_if(entries, [&](const auto& entry) {
        return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return entry.first.starts_with(p); });
    });
    return entries;
}

TEST_F(FeedSoftwareUpdaterTest, InASharedPrefixOnlyTheListedFilesChange) {
    addOtherFiles(root);
    // Ours, before or after: the programs, the list and share/tavrin's files but the user's note.
    const std::vector<std::string> ours{"bin/tavrin", "bin/tavrin-mcp", "share/tavrin/tavrin.css", "share/tavrin/retired.css",
                                        "share/tavrin/mcp", "share/tavrin/installed-files"};
    // before leaves out everything the old or new tree may own, so what remains is exactly what
    // the update must not touch.
    auto before = without(snapshot(root), ours);
    ASSERT_TRUE(before.contains("share/Tavrin/Logs/A.log"));

    publish("2.0", archive, key);
    auto updater = makeUpdater();
    updater->checkForUpdates();
    ASSERT_TRUE(main.runUntil([&] { return settled(); }));
    ASSERT_EQ(aborts, std::vector<std::string>{});
    install();
    ASSERT_TRUE(main.runUntil([&] { return !relaunched.empty() || !aborts.empty(); }));
    EXPECT_EQ(aborts, std::vector<std::string>{});
    EXPECT_EQ(treeMark(), "new");
    EXPECT_EQ(testing::readTextFile(root / "bin" / "tavrin-mcp"), "#!/bin/sh\necho new\n");
    EXPECT_FALSE(std::filesystem::exists(root / "share/tavrin/retired.css"));
    EXPECT_EQ(without(snapshot(root), ours), before) << "byte for byte, links and folders too";
}

// A prefix without a list of Tavrin's files is refused before anything is
// downloaded; an installation that cannot complete is refused or undone. Either
// way every file stays as it was, the list too, and the reason is logged.
TEST_F(FeedSoftwareUpdaterTest, RefusedOrFailedUpdatesChangeNothing) {
    namespace fs = std::filesystem;
    const fs::path list = root / InstallManifest::kPath;
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool downloaded;  // refused only when installing
        std::string reason;
    };
    std::vector<Case> cases{
        {"no list", [&] { fs::remove(list); }, false,
         "Tavrin does not update itself in " + root.string() + ": there is no list of the files it installed there "
         "(share/tavrin/installed-files), and it replaces nothing it did not install. Install it with `make install`, "
         "or update it the way it was installed."},
        {"a link in the list's place",
         [&] {
             // The list is copied aside and root's list becomes a link to the copy, which must
             // count as no list at all.
             testing::writeTextFile(dir / "list", testing::readTextFile(list));
             fs::remove(list);
             fs::create_symlink(dir / "list", list);
         },
         false, "there is no list of the files it installed"},
        {"a list naming a path outside", [&] { testing::writeTextFile(list, "bin/tavrin\nbin/../../../.bashrc\n"); },
         false, "names a path outside its folder: bin/../../../.bashrc"},
        {"a list naming an absolute path", [&] { testing::writeTextFile(list, "/etc/passwd\n"); }, false,
         "names a path outside its folder: /etc/passwd"},
        {"the update brings a file of the same name as one it did not install",
         [&] { testing::writeTextFile(list, "bin/tavrin\nshare/tavrin/tavrin.css\n"); }, true,
         "The update would replace " + (root / "bin" / "tavrin-mcp").string() + ", which Tavrin did not install."},
        // Found only half-way: the programs are replaced by then and go back.
        {"a folder of the update cannot be made",
         [&] {
             // A plain file where the update needs the share/tavrin/mcp folder makes the folder
             // chain for SKILL.md fail part-way through the install.
             fs::remove_all(root / "share/tavrin/mcp");
             testing::writeTextFile(root / "share/tavrin/mcp", "a file where a folder goes");
         },
         true, "The file “mcp” couldn’t be created: Not a directory."},
    };
    publish("2.0", archive, key);
    addOtherFiles(root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // fs::remove drops a link itself, not its target, so after the link case installTree
        // writes a real list again; reinstalling the old tree gives every case the same starting
        // files.
        fs::remove(list);
        installTree("old", root, {"share/tavrin/retired.css"});
        c.prepare();
        // Taken after prepare, so the final comparison covers every file, the list and the other
        // programs alike.
        auto before = snapshot(root);
        auto updater = checkedUpdater();
        // Cases with downloaded set pass the check and fail only when install runs, so they go on
        // to call it.
        if (c.downloaded) {
            ASSERT_EQ(readyVersions, std::vector<std::string>{"2.0"});
            install();
            ASSERT_TRUE(main.runUntil([&] { return !aborts.empty() || !relaunched.empty(); }));
        } else {
            EXPECT_EQ(readyVersions, std::vector<std::string>{});
            EXPECT_FALSE(fs::exists(staging)) << "nothing was downloaded";
        }
        ASSERT_EQ(aborts.size(), 1u);
        // The reason only has to appear somewhere in the abort text.
        EXPECT_NE(aborts[0].find(c.reason), std::string::npos) << aborts[0];
        auto entries = testing::capturedLogEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].message, "Update failed: " + aborts[0]);
        EXPECT_TRUE(relaunched.empty());
        EXPECT_EQ(snapshot(root), before);
    }
}

}  // namespace
}  // namespace tavrin
