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
#include "support/app/log_capture.h"
#include "support/private_session_bus.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

using testing::capturedLogEntries;

// The notification service of the test: org.freedesktop.Notifications on its
// own connection to the private bus, recording every Notify call.
class NotificationServer {
public:
    struct Call {
        std::uint32_t id;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;
    };

    explicit NotificationServer(const std::string& address) {
        connection_ = Gio::DBus::Connection::create_for_address_sync(
            address, Gio::DBus::ConnectionFlags::AUTHENTICATION_CLIENT | Gio::DBus::ConnectionFlags::MESSAGE_BUS_CONNECTION);
        auto node = Gio::DBus::NodeInfo::create_for_xml(kInterface);
        registration_ = connection_->register_object("/org/freedesktop/Notifications", node->lookup_interface(), vtable_);
        auto reply = connection_->call_sync(
            "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            Glib::VariantContainerBase::create_tuple({Glib::Variant<Glib::ustring>::create("org.freedesktop.Notifications"),
                                                      Glib::Variant<guint32>::create(4)}),  // do not queue
            "org.freedesktop.DBus");
        Glib::Variant<guint32> result;
        reply.get_child(result, 0);
        if (result.get() != 1) throw std::runtime_error("cannot own org.freedesktop.Notifications");
    }

    // The name is released before the connection closes, so that the next
    // test on the bus never sees it still owned.
    ~NotificationServer() {
        connection_->unregister_object(registration_);
        connection_->call_sync("/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
                               Glib::VariantContainerBase::create_tuple(
                                   Glib::Variant<Glib::ustring>::create("org.freedesktop.Notifications")),
                               "org.freedesktop.DBus");
        connection_->close_sync();
    }

    const std::vector<Call>& calls() const { return calls_; }

    // What the server sends when the user clicks a notification.
    void click(std::uint32_t id) {
        connection_->emit_signal("/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked", {},
                                 Glib::VariantContainerBase::create_tuple(
                                     {Glib::Variant<guint32>::create(id), Glib::Variant<Glib::ustring>::create("default")}));
        connection_->flush_sync();
    }

private:
    static constexpr const char* kInterface =
        "<node><interface name='org.freedesktop.Notifications'>"
        "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
        "<arg type='u' direction='out'/></method>"
        "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
        "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
        "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
        "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
        "<signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>"
        "<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
        "</interface></node>";

    template <typename T>
    static T child(const Glib::VariantContainerBase& parameters, gsize index) {
        Glib::VariantBase value;
        parameters.get_child(value, index);
        return Glib::VariantBase::cast_dynamic<Glib::Variant<T>>(value).get();
    }

    void onMethodCall(const Glib::RefPtr<Gio::DBus::Connection>&, const Glib::ustring&, const Glib::ustring&,
                      const Glib::ustring&, const Glib::ustring& method, const Glib::VariantContainerBase& parameters,
                      const Glib::RefPtr<Gio::DBus::MethodInvocation>& invocation) {
        if (method == "Notify") {
            // Ids are unique in the process, so that no other test's
            // application takes a click for one of its own notifications.
            static std::uint32_t lastID = 0;
            Call call{++lastID, child<Glib::ustring>(parameters, 3), child<Glib::ustring>(parameters, 4), {}};
            for (const auto& action : child<std::vector<Glib::ustring>>(parameters, 5)) call.actions.push_back(action);
            calls_.push_back(call);
            invocation->return_value(Glib::VariantContainerBase::create_tuple(Glib::Variant<guint32>::create(call.id)));
        } else if (method == "GetCapabilities") {
            invocation->return_value(Glib::VariantContainerBase::create_tuple(
                Glib::Variant<std::vector<Glib::ustring>>::create({"actions", "body"})));
        } else if (method == "GetServerInformation") {
            auto text = [](const char* value) { return Glib::Variant<Glib::ustring>::create(value); };
            invocation->return_value(
                Glib::VariantContainerBase::create_tuple({text("test"), text("tavrin"), text("1"), text("1.2")}));
        } else {
            invocation->return_value(Glib::VariantContainerBase());
        }
    }

    Glib::RefPtr<Gio::DBus::Connection> connection_;
    Gio::DBus::InterfaceVTable vtable_{sigc::mem_fun(*this, &NotificationServer::onMethodCall)};
    guint registration_ = 0;
    std::vector<Call> calls_;
};

// Runs the default main context until `condition` holds or `timeout` passes.
bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
}

// One private session bus per test process. GLib keeps a single session-bus
// connection for the whole process, so the bus has to outlive every test that
// registers an application on it; each test brings its own application,
// notification service and files. (ctest runs every test in a process of its
// own, so there the bus is the test's alone.)
class SessionBusEnvironment : public ::testing::Environment {
public:
    static const std::string& address() {
        if (!bus_) {
            folder_.emplace();
            bus_.emplace(folder_->path());
            environment_.emplace();
            environment_->set("DBUS_SESSION_BUS_ADDRESS", bus_->address());
        }
        return bus_->address();
    }

    void TearDown() override {
        if (!bus_) return;
        // The process's connection to the bus must not end the process when the bus goes.
        Gio::DBus::Connection::get_sync(Gio::DBus::BusType::SESSION)->set_exit_on_close(false);
        bus_.reset();
        environment_.reset();
        folder_.reset();
    }

private:
    static inline std::optional<testing::TempDir> folder_;
    static inline std::optional<testing::PrivateSessionBus> bus_;
    static inline std::optional<testing::ScopedEnvironment> environment_;
};

[[maybe_unused]] ::testing::Environment* const kSessionBus =
    ::testing::AddGlobalTestEnvironment(new SessionBusEnvironment);

const Uuid kCommand = *Uuid::parse("0C0FFEE0-1111-4222-8333-444455556666");

class CompletionNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::captureLogEntries();
        Gio::init();
        for (const char* folder : {"home", "config", "share", "cache"}) std::filesystem::create_directories(dir / folder);
        environment.set("HOME", (dir / "home").string());
        environment.set("XDG_CONFIG_HOME", (dir / "config").string());
        environment.set("XDG_DATA_HOME", (dir / "share").string());
        environment.set("XDG_CACHE_HOME", (dir / "cache").string());
        environment.set("XDG_RUNTIME_DIR", std::nullopt);
        environment.set("TAVRIN_HOME", paths.rootDirectory().string());
        busAddress = SessionBusEnvironment::address();
        testing::clearCapturedLogEntries();
    }

    void TearDown() override {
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
        static int applications = 0;
        app = Gio::Application::create("com.tavrin.NotifierTest" + std::to_string(++applications),
                                       Gio::Application::Flags::DEFAULT_FLAGS);
        Gio::Application::set_default(app);  // the process's application, as the real one is
        if (registered) {
            ASSERT_TRUE(app->register_application());
            app->get_dbus_connection()->set_exit_on_close(false);
        }
        notifier = std::make_unique<CompletionNotifier>();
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
        CommandCompletion record{Uuid::random(), kCommand, title, Timestamp(740000000.5)};
        createDirectories(completions());
        writeFileAtomically(record.recordFile(paths), writeCompactJson(record.toJson()));
        if (exit) writeFileAtomically(record.exitFile(paths), *exit);
        if (interrupted) writeFileAtomically(record.interruptionFile(paths), "");
        if (leftoverTemporary) writeFileAtomically(record.temporaryExitFile(paths), "0\n");
        return record.runID;
    }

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
        Uuid sentinel = writeRun(sentinelTitle, "0\n");
        notifier->refresh(paths);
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
    std::unique_ptr<NotificationServer> server;
    Glib::RefPtr<Gio::Application> app;
    std::unique_ptr<CompletionNotifier> notifier;
    std::vector<Uuid> opened;
};

TEST_F(CompletionNotifierTest, EndedRunsAreNotifiedOnceAndTheirFilesDeleted) {
    server = std::make_unique<NotificationServer>(busAddress);
    startApplication();
    ASSERT_TRUE(app->lookup_action(CompletionNotifier::kOpenCommandAction));

    Uuid succeeded = writeRun("web", "0\n", false, true);
    Uuid failed = writeRun("/srv/app 'one'", "2\n");
    Uuid negative = writeRun("neg", " -1 ");
    std::vector<Uuid> silent = {writeRun("int", "130\n"), writeRun("kill", "137\n"), writeRun("term", "143\n"),
                                writeRun("stopped", "0\n", true, true)};
    Uuid pending = writeRun("pending", std::nullopt);
    Uuid unreadableExit = writeRun("bad exit", "done\n");
    testing::writeTextFile(completions() / "0A0A0A0A-0000-4000-8000-000000000000.json", "{\"runID\": 1}");
    testing::writeTextFile(completions() / "notes.txt", "kept");
    writeFileAtomically(CommandCompletion::activeMarkerFile(kCommand, paths), succeeded.string());

    refreshAndSettle();

    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& call : server->calls()) {
        if (call.summary != "sentinel") shown.emplace_back(call.summary, call.body);
        EXPECT_EQ(call.actions, (std::vector<std::string>{"default", ""})) << call.summary;
    }
    std::sort(shown.begin(), shown.end());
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
    server = std::make_unique<NotificationServer>(busAddress);
    startApplication();
    writeRun("web", "0\n");
    notifier->refresh(paths);
    ASSERT_TRUE(runUntil([&] { return !server->calls().empty(); }));

    server->click(server->calls().front().id);
    ASSERT_TRUE(runUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<Uuid>{kCommand});

    // An activation without a usable id is ignored.
    app->activate_action(CompletionNotifier::kOpenCommandAction, Glib::Variant<Glib::ustring>::create("not an id"));
    runUntil([] { return true; }, 0ms);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(CompletionNotifierTest, WithoutARegisteredApplicationRunsAreConsumedSilently) {
    server = std::make_unique<NotificationServer>(busAddress);
    startApplication(false);
    notifier->configure();
    EXPECT_FALSE(app->lookup_action(CompletionNotifier::kOpenCommandAction));
    Uuid ended = writeRun("web", "0\n");
    Uuid pending = writeRun("pending", std::nullopt);

    notifier->refresh(paths);
    runUntil([] { return true; }, 0ms);

    EXPECT_TRUE(runFilesGone(ended));
    EXPECT_TRUE(fileExists(runFile(pending, "json")));
    EXPECT_TRUE(server->calls().empty());
    EXPECT_TRUE(capturedLogEntries().empty());
}

TEST_F(CompletionNotifierTest, NoNotificationServiceIsLoggedAndTheRunStillConsumed) {
    startApplication();
    Uuid ended = writeRun("web", "0\n");
    Uuid stopped = writeRun("stopped", "143\n");

    notifier->refresh(paths);

    EXPECT_TRUE(runFilesGone(ended));
    EXPECT_TRUE(runFilesGone(stopped));
    auto entries = capturedLogEntries();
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
    EXPECT_FALSE(std::filesystem::exists(completions()));
    EXPECT_TRUE(capturedLogEntries().empty());
}

}  // namespace
}  // namespace tavrin
