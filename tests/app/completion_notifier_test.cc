/*
 * Tests that a completion notifier reads run records from the completions folder, sends one
 * desktop notification for each run that ended with a readable exit code, deletes that run's
 * files, and opens the run's command when a notification is clicked. Each test gets a temporary
 * home, with the XDG and TAVRIN_HOME variables pointing into it, and a private session bus shared
 * by the whole program. A test that wants notifications delivered starts a fake notification
 * server on that bus before startApplication. writeRun lays out a run's files the way a start, the
 * shell and a stop leave them. refreshAndSettle sends a sentinel run behind the others so that the
 * test can wait for every earlier notification.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <giomm.h>
#include <glib.h>

#include "app/services/completion_notifier.h"
#include "core/file_system.h"
#include "core/json_writer.h"
#include "support/app/main_context.h"
#include "support/app/notification_server.h"
#include "support/app/session_bus_environment.h"
#include "support/app/log_capture.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

using testing::capturedLogEntries;

// Drives the default GLib main context, where D-Bus replies and action activations are dispatched,
// until condition holds or timeout passes; the result says which happened, and callers that ignore
// it only want the context run.
bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
    return testing::runDefaultContextUntil(condition, timeout);
}

// Registered once for the test program, so every test shares one private session bus, whose
// address SetUp reads.
[[maybe_unused]] ::testing::Environment* const kSessionBus =
    ::testing::AddGlobalTestEnvironment(new testing::SessionBusEnvironment);

// Every run written by writeRun belongs to this one command, so the click test expects exactly
// this id back, and the active marker file is keyed on it.
const Uuid kCommand = *Uuid::parse("0C0FFEE0-1111-4222-8333-444455556666");

class CompletionNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::captureLogEntries();
        Gio::init();
        // The four folders must exist before the variables below name them.
        for (const char* folder : {"home", "config", "share", "cache"}) std::filesystem::create_directories(dir / folder);
        environment.set("HOME", (dir / "home").string());
        environment.set("XDG_CONFIG_HOME", (dir / "config").string());
        environment.set("XDG_DATA_HOME", (dir / "share").string());
        environment.set("XDG_CACHE_HOME", (dir / "cache").string());
        environment.set("XDG_RUNTIME_DIR", std::nullopt);
        // Points at dir/data, the same root that paths uses, so the notifier and the test look at
        // the same completions folder.
        environment.set("TAVRIN_HOME", paths.rootDirectory().string());
        busAddress = testing::SessionBusEnvironment::address();
        // Cleared last, so nothing logged during setup counts against the tests' empty-log checks.
        testing::clearCapturedLogEntries();
    }

    void TearDown() override {
        // The notifier is dropped while the application and the server it talks to still exist,
        // and the zero-length run lets callbacks already queued on the context run before those go
        // too.
        notifier.reset();
        runUntil([] { return true; }, 0ms);
        // An application that has sent notifications is kept until the process
        // ends, as the real one is: GLib's notification backend keeps a pointer
        // to it and must not outlive it.
        static std::vector<Glib::RefPtr<Gio::Application>> keptApplications;
        if (app) keptApplications.push_back(std::move(app));
        server.reset();
    }

    // An application of the test's own, registered on the private bus.
    void startApplication(bool registered = true) {
        // Each application gets a new id (NotifierTest1, NotifierTest2, ...), because applications
        // kept alive by TearDown still hold their earlier names on the bus.
        static int applications = 0;
        app = Gio::Application::create("com.tavrin.NotifierTest" + std::to_string(++applications),
                                       Gio::Application::Flags::DEFAULT_FLAGS);
        Gio::Application::set_default(app);  // the process's application, as the real one is
        // The unregistered path is used only by the test that expects runs to be consumed with no
        // notification.
        if (registered) {
            ASSERT_TRUE(app->register_application());
            // Keeps the process alive if the bus connection closes.
            app->get_dbus_connection()->set_exit_on_close(false);
        }
        notifier = std::make_unique<CompletionNotifier>();
        // Clicks end up in this callback, which records the command id for the tests to compare.
        notifier->setOpenCommand([this](const Uuid& id) { opened.push_back(id); });
        notifier->installDelegate();
    }

    std::filesystem::path completions() const { return CommandCompletion::directory(paths); }
    std::filesystem::path runFile(const Uuid& run, const char* extension) const {
        return completions() / (run.string() + "." + extension);
    }

    // A run record as a start writes it, and what the shell and a stop leave.
    Uuid writeRun(const std::string& title, std::optional<std::string> exit, bool interrupted = false,
                  bool leftoverTemporary = false) {
        // All records share kCommand and a fixed start time, so runs differ only in their random
        // run id and their title.
        CommandCompletion record{Uuid::random(), kCommand, title, Timestamp(740000000.5)};
        createDirectories(completions());
        writeFileAtomically(record.recordFile(paths), writeCompactJson(record.toJson()));
        if (exit) writeFileAtomically(record.exitFile(paths), *exit);
        if (interrupted) writeFileAtomically(record.interruptionFile(paths), "");
        // A leftover temporary exit file, holding "0\n", must be deleted together with the run.
        if (leftoverTemporary) writeFileAtomically(record.temporaryExitFile(paths), "0\n");
        return record.runID;
    }

    // A run counts as consumed only when none of its json, exit, interrupted or tmp files is left.
    bool runFilesGone(const Uuid& run) const {
        for (const char* extension : {"json", "exit", "interrupted", "tmp"}) {
            if (fileExists(runFile(run, extension))) return false;
        }
        return true;
    }

    // Notify calls reach the server in the order they were sent: once a run
    // sent afterwards has arrived, every earlier one has.
    void refreshAndSettle(const std::string& sentinelTitle = "sentinel") {
        notifier->refresh(paths);
        // The sentinel is itself a successful run, so it is notified and its files must be gone as
        // well.
        Uuid sentinel = writeRun(sentinelTitle, "0\n");
        notifier->refresh(paths);
        // Waits up to the default 10 s for the sentinel's summary to appear among the server's
        // calls.
        ASSERT_TRUE(runUntil([&] {
            return std::any_of(server->calls().begin(), server->calls().end(),
                               [&](const auto& call) { return call.summary == sentinelTitle; });
        }));
        EXPECT_TRUE(runFilesGone(sentinel));
    }

    testing::TempDir dir;
    testing::ScopedEnvironment environment;
    ApplicationPaths paths{dir / "data"};
    std::string busAddress;
    std::unique_ptr<testing::NotificationServer> server;
    Glib::RefPtr<Gio::Application> app;
    std::unique_ptr<CompletionNotifier> notifier;
    std::vector<Uuid> opened;
};

TEST_F(CompletionNotifierTest, EndedRunsAreNotifiedOnceAndTheirFilesDeleted) {
    server = std::make_unique<testing::NotificationServer>(busAddress);
    startApplication();
    ASSERT_TRUE(app->lookup_action(CompletionNotifier::kOpenCommandAction));

    // web exits 0 and also leaves a temporary exit file; the active marker written below names
    // this run, and the run is still notified and deleted.
    Uuid succeeded = writeRun("web", "0\n", false, true);
    Uuid failed = writeRun("/srv/app 'one'", "2\n");
    // The exit text " -1 " is read after trimming the spaces, and a negative code is reported as
    // written.
    Uuid negative = writeRun("neg", " -1 ");
    // These exit codes, and a run marked interrupted even though it exited 0, are consumed without
    // any notification.
    std::vector<Uuid> silent = {writeRun("int", "130\n"), writeRun("kill", "137\n"), writeRun("term", "143\n"),
                                writeRun("stopped", "0\n", true, true)};
    // With no exit file the run is pending: its record stays for a later pass.
    Uuid pending = writeRun("pending", std::nullopt);
    // Exit text that is not a number leaves both the record and the exit file in place.
    Uuid unreadableExit = writeRun("bad exit", "done\n");
    // A .json file that is not a usable run record, and a file with another extension, are both
    // left alone.
    testing::writeTextFile(completions() / "0A0A0A0A-0000-4000-8000-000000000000.json", "{\"runID\": 1}");
    testing::writeTextFile(completions() / "notes.txt", "kept");
    writeFileAtomically(CommandCompletion::activeMarkerFile(kCommand, paths), succeeded.string());

    refreshAndSettle();

    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& call : server->calls()) {
        if (call.summary != "sentinel") shown.emplace_back(call.summary, call.body);
        // Each notification carries one action pair, the id "default" with an empty label, which
        // is the body click.
        EXPECT_EQ(call.actions, (std::vector<std::string>{"default", ""})) << call.summary;
    }
    // Sorted because the order in which runs are read from the folder is not fixed.
    std::sort(shown.begin(), shown.end());
    // Only a non-zero code appears in the body: 0 gives "Command finished.", while 2 gives
    // "...with exit code 2.".
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{
                         {"/srv/app 'one'", "Command finished with exit code 2."},
                         {"neg", "Command finished with exit code -1."},
                         {"web", "Command finished."},
                     }));

    for (const auto& run : {succeeded, failed, negative}) EXPECT_TRUE(runFilesGone(run));
    for (const auto& run : silent) EXPECT_TRUE(runFilesGone(run));
    EXPECT_TRUE(fileExists(runFile(pending, "json")));
    EXPECT_TRUE(fileExists(runFile(unreadableExit, "json")));
    EXPECT_TRUE(fileExists(runFile(unreadableExit, "exit")));
    EXPECT_TRUE(fileExists(completions() / "0A0A0A0A-0000-4000-8000-000000000000.json"));
    EXPECT_TRUE(fileExists(completions() / "notes.txt"));
    EXPECT_TRUE(fileExists(CommandCompletion::activeMarkerFile(kCommand, paths)));

    // A pending run is reported on the first pass after it ends, and only once.
    writeFileAtomically(runFile(pending, "exit"), "0\n");
    refreshAndSettle("second sentinel");
    auto calls = server->calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& call) { return call.summary == "pending"; }), 1);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& call) { return call.summary == "web"; }), 1);
    EXPECT_TRUE(runFilesGone(pending));
    EXPECT_TRUE(capturedLogEntries().empty());
}

TEST_F(CompletionNotifierTest, ClickingANotificationOpensItsCommand) {
    server = std::make_unique<testing::NotificationServer>(busAddress);
    startApplication();
    writeRun("web", "0\n");
    notifier->refresh(paths);
    // Waits until the server has received the first notification before clicking it.
    ASSERT_TRUE(runUntil([&] { return !server->calls().empty(); }));

    // The fake server emits the click for this notification id, which reaches the application's
    // open-command action and, through it, the recorder set up in startApplication.
    server->click(server->calls().front().id);
    ASSERT_TRUE(runUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<Uuid>{kCommand});

    // An activation without a usable id is ignored.
    app->activate_action(CompletionNotifier::kOpenCommandAction, Glib::Variant<Glib::ustring>::create("not an id"));
    runUntil([] { return true; }, 0ms);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(CompletionNotifierTest, WithoutARegisteredApplicationRunsAreConsumedSilently) {
    server = std::make_unique<testing::NotificationServer>(busAddress);
    startApplication(false);
    // Even after configure, an application that is not registered gets no open-command action.
    notifier->configure();
    EXPECT_FALSE(app->lookup_action(CompletionNotifier::kOpenCommandAction));
    Uuid ended = writeRun("web", "0\n");
    Uuid pending = writeRun("pending", std::nullopt);

    notifier->refresh(paths);
    runUntil([] { return true; }, 0ms);

    // Ended runs are still deleted, pending ones are kept, nothing is sent and nothing is logged.
    EXPECT_TRUE(runFilesGone(ended));
    EXPECT_TRUE(fileExists(runFile(pending, "json")));
    EXPECT_TRUE(server->calls().empty());
    EXPECT_TRUE(capturedLogEntries().empty());
}

// No server is started here, so the session bus has no notification service.
TEST_F(CompletionNotifierTest, NoNotificationServiceIsLoggedAndTheRunStillConsumed) {
    startApplication();
    Uuid ended = writeRun("web", "0\n");
    Uuid stopped = writeRun("stopped", "143\n");

    notifier->refresh(paths);

    // Checked straight after refresh without running the main context, so both the deletion and
    // the failed send happen within that call.
    EXPECT_TRUE(runFilesGone(ended));
    EXPECT_TRUE(runFilesGone(stopped));
    auto entries = capturedLogEntries();
    // Exactly one entry: the run exiting 143 sends nothing, so only web's send fails.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, "Notifications");
    EXPECT_EQ(entries[0].priority, "3");
    EXPECT_EQ(entries[0].message,
              "Completion notification failed: No notification service (org.freedesktop.Notifications) is on the "
              "session bus.");
}

TEST_F(CompletionNotifierTest, AMissingCompletionsFolderDoesNothing) {
    startApplication();
    notifier->refresh(paths);
    // refresh does not create the folder when it is absent.
    EXPECT_FALSE(std::filesystem::exists(completions()));
    EXPECT_TRUE(capturedLogEntries().empty());
}

}  // namespace
}  // namespace tavrin
