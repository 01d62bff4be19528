/*
 * Drives AppSettings' start-at-login toggle and its menu-bar-icon setting. The login item used is
 * either a real XDG autostart one writing .desktop files in a temp dir, or a scripted one.
 * setStartAtLogin shows the requested value and an in-progress flag at once, but the login change
 * only lands after runtime->runUntilIdle(), which then settles the toggle, clears the flag and may
 * raise an alert. CountingLoginItem wraps the real item to prove when register and unregister are
 * called. The status itself is read only at construction and by refreshStartAtLogin.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "app/services/xdg_autostart_login_item.h"
#include "app/viewmodels/app_settings.h"
#include "app/viewmodels/manual_main_loop_runtime.h"
#include "core/file_system.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

// The real login item, counting the changes asked of it.
class CountingLoginItem : public LoginItemService {
public:
    // Passes every call on to the wrapped real login item and only adds counting.
    explicit CountingLoginItem(std::shared_ptr<LoginItemService> inner) : inner_(std::move(inner)) {}
    LoginItemStatus status() const override { return inner_->status(); }
    void registerItem() override {
        ++changes;
        inner_->registerItem();
    }
    void unregisterItem() override {
        ++changes;
        inner_->unregisterItem();
    }
    // Counts register and unregister calls together. Tests use it to show that refreshes and
    // repeated values trigger neither.
    std::atomic<int> changes{0};

private:
    std::shared_ptr<LoginItemService> inner_;
};

// A login item whose answers a test chooses.
class ScriptedLoginItem : public LoginItemService {
public:
    LoginItemStatus status() const override { return current; }
    void registerItem() override {
        // A non-empty `failure` makes both directions throw with it as the message, and `current`
        // is left unchanged. Otherwise the status becomes `afterChange`, whichever direction was
        // asked.
        if (!failure.empty()) throw LoginItemError(failure);
        current = afterChange;
    }
    void unregisterItem() override {
        if (!failure.empty()) throw LoginItemError(failure);
        current = afterChange;
    }
    LoginItemStatus current = LoginItemStatus::notRegistered;
    LoginItemStatus afterChange = LoginItemStatus::enabled;
    std::string failure;
};

class AppSettingsTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    std::shared_ptr<ManualMainLoopRuntime> runtime = std::make_shared<ManualMainLoopRuntime>();
    // The settings file lives under the temp dir, at config/tavrin/com.tavrin.app.json.
    std::shared_ptr<SettingsStore> defaults =
        std::make_shared<SettingsStore>("com.tavrin.app", dir / "config" / "tavrin" / "com.tavrin.app.json");
    // The user autostart folder sits inside the temp dir; the second member is left empty.
    XdgAutostartLoginItem::Folders folders{dir / "config" / "autostart", {}};
    std::shared_ptr<CountingLoginItem> login = std::make_shared<CountingLoginItem>(
        std::make_shared<XdgAutostartLoginItem>("com.tavrin.app", dir / "bin" / "tavrin", folders));

    // The desktop entry the real login item writes and removes for this app id.
    std::filesystem::path entry() const { return folders.user / "com.tavrin.app.desktop"; }
    // Without an explicit service, the settings get the counting real login item, so
    // `login->changes` covers them.
    std::shared_ptr<AppSettings> make(std::shared_ptr<LoginItemService> service = nullptr) {
        return std::make_shared<AppSettings>(defaults, service ? service : login, runtime);
    }
};

TEST_F(AppSettingsTest, TurningStartAtLoginOnAndOffWritesAndRemovesTheEntry) {
    auto settings = make();
    EXPECT_FALSE(settings->startAtLogin());
    int progressChanges = 0;
    settings->isUpdatingStartAtLogin().signalChanged().connect([&] { ++progressChanges; });

    settings->setStartAtLogin(true);
    EXPECT_TRUE(settings->startAtLogin());
    // Before the loop runs, the toggle already reads true and the update shows as in progress.
    EXPECT_TRUE(settings->isUpdatingStartAtLogin());
    ASSERT_TRUE(runtime->runUntilIdle());
    EXPECT_TRUE(fileExists(entry()));
    EXPECT_TRUE(settings->startAtLogin());
    EXPECT_FALSE(settings->isUpdatingStartAtLogin());
    EXPECT_FALSE(settings->alert().get().has_value());
    // The progress flag changed twice: once on, when the request began, and once off, when it
    // finished.
    EXPECT_EQ(progressChanges, 2);

    settings->setStartAtLogin(true);  // no change, no call
    settings->setStartAtLogin(false);
    ASSERT_TRUE(runtime->runUntilIdle());
    EXPECT_FALSE(fileExists(entry()));
    EXPECT_FALSE(settings->startAtLogin());
    EXPECT_FALSE(settings->alert().get().has_value());
    // Two changes in all: the repeated true made no call.
    EXPECT_EQ(login->changes, 2);
}

// A file written by hand is not picked up until refreshStartAtLogin. As traced here, Hidden=true
// counts as off, X-GNOME-Autostart-enabled=true counts as on, and a missing file counts as off.
// Refreshing never registers or unregisters anything and raises no alert.
TEST_F(AppSettingsTest, EntriesChangedByHandShowAfterARefreshWithoutAnyChange) {
    auto settings = make();
    std::filesystem::create_directories(folders.user);
    auto write = [&](const std::string& extra) {
        testing::writeTextFile(entry(), "[Desktop Entry]\nType=Application\nExec=/bin/true\n" + extra);
    };

    write("");
    EXPECT_FALSE(settings->startAtLogin());  // read at start-up and on refresh only
    settings->refreshStartAtLogin();
    EXPECT_TRUE(settings->startAtLogin());
    EXPECT_FALSE(settings->isUpdatingStartAtLogin());

    write("Hidden=true\n");
    settings->refreshStartAtLogin();
    EXPECT_FALSE(settings->startAtLogin());

    write("X-GNOME-Autostart-enabled=true\n");
    settings->refreshStartAtLogin();
    EXPECT_TRUE(settings->startAtLogin());

    std::filesystem::remove(entry());
    settings->refreshStartAtLogin();
    EXPECT_FALSE(settings->startAtLogin());

    ASSERT_TRUE(runtime->runUntilIdle());
    EXPECT_EQ(login->changes, 0);
    EXPECT_FALSE(settings->alert().get().has_value());

    // Start-up reads the status the same way.
    write("");
    // A new AppSettings reads the existing entry at construction, again without changing it.
    EXPECT_TRUE(make()->startAtLogin());
    EXPECT_EQ(login->changes, 0);
}

TEST_F(AppSettingsTest, AFailedChangeRestoresTheToggleAndRaisesTheAlert) {
    std::filesystem::create_directories(folders.user);
    testing::ReadOnlyFolder readOnly(folders.user);
    // Where the folder cannot be made read-only, registering would succeed, so the test is
    // skipped.
    if (!readOnly.effective()) GTEST_SKIP() << "the folder stays writable here";
    auto settings = make();
    settings->setStartAtLogin(true);
    ASSERT_TRUE(runtime->runUntilIdle());
    // The failed write puts the toggle back to off, clears the progress flag, raises the error
    // alert, and leaves no entry behind.
    EXPECT_FALSE(settings->startAtLogin());
    EXPECT_FALSE(settings->isUpdatingStartAtLogin());
    ASSERT_TRUE(settings->alert().get().has_value());
    EXPECT_EQ(settings->alert().get()->title, "Couldn’t Update Login Setting");
    EXPECT_FALSE(settings->alert().get()->message.empty());
    EXPECT_FALSE(fileExists(entry()));

    settings->dismissAlert();
    EXPECT_FALSE(settings->alert().get().has_value());
}

// The status reported after a change decides the toggle. Enabled gives on. requiresApproval gives
// on, whichever direction was asked, with an approval alert. notFound and notRegistered give off,
// with no alert. A thrown LoginItemError leaves the toggle at the status it had before, and the
// alert message is the error's text.
TEST_F(AppSettingsTest, OutcomesOfTheLoginItemFollowTheStatusTable) {
    struct Case {
        LoginItemStatus before;
        bool request;
        LoginItemStatus after;
        std::string failure;
        bool expected;
        std::optional<std::string> alertTitle;
    };
    for (const auto& c : std::vector<Case>{
             {LoginItemStatus::notRegistered, true, LoginItemStatus::enabled, "", true, std::nullopt},
             {LoginItemStatus::notRegistered, true, LoginItemStatus::requiresApproval, "", true,
              "Login Item Approval Required"},
             {LoginItemStatus::notRegistered, true, LoginItemStatus::notFound, "", false, std::nullopt},
             {LoginItemStatus::notRegistered, true, LoginItemStatus::enabled, "refused", false,
              "Couldn’t Update Login Setting"},
             {LoginItemStatus::enabled, false, LoginItemStatus::notRegistered, "", false, std::nullopt},
             {LoginItemStatus::enabled, false, LoginItemStatus::requiresApproval, "", true,
              "Login Item Approval Required"},
             {LoginItemStatus::enabled, false, LoginItemStatus::notRegistered, "refused", true,
              "Couldn’t Update Login Setting"},
         }) {
        auto scripted = std::make_shared<ScriptedLoginItem>();
        scripted->current = c.before;
        scripted->afterChange = c.after;
        scripted->failure = c.failure;
        auto settings = make(scripted);
        settings->setStartAtLogin(c.request);
        ASSERT_TRUE(runtime->runUntilIdle());
        // On failure, the status after the change is printed as its integer together with the
        // failure text.
        EXPECT_EQ(settings->startAtLogin().get(), c.expected) << static_cast<int>(c.after) << c.failure;
        EXPECT_EQ(settings->alert().get().has_value(), c.alertTitle.has_value());
        if (c.alertTitle && settings->alert().get()) {
            EXPECT_EQ(settings->alert().get()->title, *c.alertTitle);
            EXPECT_EQ(settings->alert().get()->message,
                      c.failure.empty() ? "Allow Tavrin in System Settings → General → Login Items." : c.failure);
        }
    }
}

// Only a stored JSON false hides the icon. Absence, strings, 0 and objects all read as shown, and
// reading never rewrites the stored value.
TEST_F(AppSettingsTest, TheMenuBarIconIsStoredAndHandedToTheHandlerOnlyOnAChange) {
    struct Case {
        std::optional<Json> stored;
        bool expected;
    };
    for (const auto& c : std::vector<Case>{{std::nullopt, true},
                                           {Json(false), false},
                                           {Json(true), true},
                                           {Json("false"), true},
                                           {Json(0), true},
                                           {Json::object(), true}}) {
        if (c.stored) {
            defaults->setValue("showMenuBarIcon", *c.stored);
        } else {
            defaults->removeValue("showMenuBarIcon");
        }
        EXPECT_EQ(make()->showMenuBarIcon().get(), c.expected) << (c.stored ? c.stored->dump() : "absent");
        EXPECT_EQ(defaults->value("showMenuBarIcon"), c.stored);  // reading writes nothing back
    }

    defaults->removeValue("showMenuBarIcon");
    auto settings = make();
    int writes = 0;
    // Counts each time the store replaces its file, that is, each write.
    defaults->setBeforeReplaceHook([&] { ++writes; });
    std::vector<bool> handled;
    settings->setMenuBarVisibilityHandler([&](bool shown) { handled.push_back(shown); });
    // Installing a handler calls it at once with the current value, which is true here because the
    // key is absent.
    EXPECT_EQ(handled, std::vector<bool>{true});

    settings->setShowMenuBarIcon(false);
    settings->setShowMenuBarIcon(false);
    EXPECT_EQ(writes, 1);
    // The repeated false neither writes nor calls the handler again.
    EXPECT_EQ(handled, (std::vector<bool>{true, false}));
    EXPECT_EQ(defaults->boolValue("showMenuBarIcon"), false);

    // A handler installed while the icon is off removes the status item at once.
    std::vector<bool> second;
    // The new handler replaces the old one. It gets the current false at once, and later changes
    // reach only it, so `handled` stays at two entries.
    settings->setMenuBarVisibilityHandler([&](bool shown) { second.push_back(shown); });
    EXPECT_EQ(second, std::vector<bool>{false});
    settings->setShowMenuBarIcon(true);
    EXPECT_EQ(second, (std::vector<bool>{false, true}));
    EXPECT_EQ(handled.size(), 2u);
}

}  // namespace
}  // namespace tavrin
