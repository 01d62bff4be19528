// The open-in split button and the "Open in" menu without widgets: the
// preferred application against whatever is stored, the help text, the busy
// flag, what a choice writes and when, and the menu's items.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glibmm/miscutils.h>

#include "app/services/open_in_application_catalog.h"
#include "app/viewmodels/open_in_folder_button_state.h"
#include "app/viewmodels/open_in_folder_menu.h"
#include "support/app/open_in_world.h"
#include "support/fresh_process.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// The second field is the identifier that is stored as the preference. The file manager is the
// fallback whenever the stored one cannot be used.
const OpenInApplication kFileManager{"File Manager", "file-manager"};
const OpenInApplication kVSCode{"VS Code", "code.desktop"};
const OpenInApplication kZed{"Zed", "dev.zed.Zed.desktop"};
const std::vector<OpenInApplication> kInstalled{kFileManager, kVSCode, kZed};

// Counts beeps, which the launcher gives when an open fails.
struct RecordingBeep : SystemBeep {
    int count = 0;
    void beep() override { ++count; }
};

// Opens that are held until the test ends them, and what each saw.
struct HeldOpens {
    struct Open {
        std::string directoryPath;
        OpenInApplication application;
        // The preference read when the open began. This shows whether the choice was stored before
        // or after the launch.
        std::optional<std::string> storedWhenStarted;
        OpenInFolderService::Completion completion;
    };
    std::vector<Open> opens;
    std::shared_ptr<ObservedSettingsStore> settings;

    OpenInLauncher launcher(std::shared_ptr<RecordingBeep> beep) {
        OpenInLauncher launcher;
        launcher.beep = std::move(beep);
        launcher.open = [this](const std::string& directoryPath, const OpenInApplication& application,
                               const Glib::RefPtr<Gio::AppLaunchContext>&, OpenInFolderService::Completion completion) {
            std::optional<std::string> stored;
            // With no settings attached, as in the menu tests, nothing is read and this stays
            // empty.
            if (settings) stored = settings->stringValue(OpenInFolderButtonState::kPreferenceKey);
            opens.push_back({directoryPath, application, stored, std::move(completion)});
        };
        return launcher;
    }
    void finish(std::size_t index, bool failed) {
        // A failure passes an exception, success a null pointer. at() throws on an index that was
        // never opened.
        opens.at(index).completion(failed ? std::make_exception_ptr(std::runtime_error("failed")) : nullptr);
    }
};

class OpenInButtonRules : public ::testing::Test {
protected:
    // The opens read the same wrapper that the buttons write to.
    OpenInButtonRules() { held_.settings = settings_; }

    std::shared_ptr<OpenInFolderButtonState> makeState(std::string directoryPath = "~/proj",
                                                       std::vector<OpenInApplication> installed = kInstalled) {
        OpenInFolderButtonState::Seams seams;
        // The catalog always answers with the given list, whatever is installed on the machine.
        seams.applications = [installed] { return installed; };
        seams.launcher = held_.launcher(beep_);
        return OpenInFolderButtonState::create(std::move(directoryPath), true, settings_, std::move(seams));
    }

    std::string settingsFile() const {
        // "(none)" stands for a file never written, so tests can tell "nothing stored" from any
        // stored content.
        return fs::exists(store_->file()) ? testing::readTextFile(store_->file()) : std::string("(none)");
    }

    testing::TempDir dir_;
    // Writes made straight to store_ bypass the wrapper. The tests use it to plant stored values
    // before a button is made.
    std::shared_ptr<SettingsStore> store_ =
        std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, dir_ / "settings" / "com.tavrin.app.json");
    std::shared_ptr<ObservedSettingsStore> settings_ = std::make_shared<ObservedSettingsStore>(store_);
    std::shared_ptr<RecordingBeep> beep_ = std::make_shared<RecordingBeep>();
    HeldOpens held_;
};

TEST_F(OpenInButtonRules, DisabledUntilLoadedThenTheFileManagerByDefault) {
    auto state = makeState();
    int changes = 0;
    state->signalChanged().connect([&] { ++changes; });
    EXPECT_FALSE(state->isLoaded());
    EXPECT_FALSE(state->isPrimaryEnabled());
    EXPECT_FALSE(state->isMenuEnabled());
    EXPECT_EQ(state->preferred(), kFileManager);
    // Before load, both actions do nothing, so no open is recorded.
    state->openPreferred();
    state->choose(kZed.bundleIdentifier);
    EXPECT_TRUE(held_.opens.empty());

    state->load();
    // Loading notifies once and enables both segments.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(state->applications(), kInstalled);
    EXPECT_TRUE(state->isPrimaryEnabled());
    EXPECT_TRUE(state->isMenuEnabled());
    EXPECT_EQ(state->accessibilityLabel(), "Open folder in File Manager");
    // An empty catalog keeps both segments off.
    auto empty = makeState("~/proj", {});
    empty->load();
    EXPECT_FALSE(empty->isPrimaryEnabled());
    EXPECT_FALSE(empty->isMenuEnabled());
    EXPECT_EQ(settingsFile(), "(none)");
}

TEST_F(OpenInButtonRules, HelpTextAbbreviatesOnlyTheHomeFolder) {
    const std::string home = Glib::get_home_dir();
    ASSERT_GT(home.size(), 1u);
    struct Case {
        std::string path;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{
             {home + "/proj", "Open ~/proj in File Manager"},
             {home, "Open ~ in File Manager"},
             {home + "2", "Open " + home + "2 in File Manager"},
             {home + "2/proj", "Open " + home + "2/proj in File Manager"},
             {"/srv/a b/'c'", "Open /srv/a b/'c' in File Manager"},
             {"~/proj", "Open ~/proj in File Manager"},  // as the caller holds it
         }) {
        auto state = makeState(c.path);
        state->load();
        EXPECT_EQ(state->helpText(), c.expected) << c.path;
    }
}

TEST_F(OpenInButtonRules, AnUnusableStoredChoiceGivesTheFileManagerAndStaysAsStored) {
    struct Case {
        const char* what;
        Json stored;
    };
    // Identifiers match exactly, so a different case is unusable. So are an empty or odd string,
    // an entry not in the catalog, and any value that is not a string.
    const Case cases[] = {
        {"empty", ""},
        {"garbage", "\x01zed; rm -rf / \xc3\xa9"},
        {"10,000 characters", std::string(10000, 'z')},
        {"outside the catalog", "evil.desktop"},
        {"another case", "Dev.Zed.Zed.desktop"},
        {"not installed", "jetbrains-webstorm.desktop"},
        {"a number", 42},
        {"a list", Json::array({"dev.zed.Zed.desktop"})},
        {"null", nullptr},
    };
    for (const Case& c : cases) {
        store_->setValue(OpenInFolderButtonState::kPreferenceKey, c.stored);
        const std::string before = settingsFile();
        auto state = makeState();
        state->load();
        EXPECT_EQ(state->preferred(), kFileManager) << c.what;
        EXPECT_EQ(state->helpText(), "Open ~/proj in File Manager") << c.what;
        held_.opens.clear();
        state->openPreferred();
        ASSERT_EQ(held_.opens.size(), 1u) << c.what;
        EXPECT_EQ(held_.opens[0].application, kFileManager) << c.what;
        held_.finish(0, false);
        // Falling back and opening leave the settings file byte for byte as it was.
        EXPECT_EQ(settingsFile(), before) << c.what;
    }
    // A listed one is used as stored.
    store_->setValue(OpenInFolderButtonState::kPreferenceKey, "code.desktop");
    auto state = makeState();
    state->load();
    EXPECT_EQ(state->preferred(), kVSCode);
    // The same one once no longer installed: the file manager, the value kept.
    auto without = makeState("~/proj", {kFileManager, kZed});
    without->load();
    EXPECT_EQ(without->preferred(), kFileManager);
    EXPECT_EQ(store_->stringValue(OpenInFolderButtonState::kPreferenceKey), "code.desktop");
}

TEST_F(OpenInButtonRules, AChoiceIsStoredBeforeItsOpenStartsAndEveryButtonFollowsIt) {
    auto chooser = makeState("~/proj");
    auto other = makeState("/srv/site");
    chooser->load();
    other->load();
    int otherChanges = 0;
    other->signalChanged().connect([&] { ++otherChanges; });

    chooser->choose(kZed.bundleIdentifier);
    ASSERT_EQ(held_.opens.size(), 1u);
    // The open began with Zed already stored. The other button, sharing the settings, heard it
    // once and now names Zed.
    EXPECT_EQ(held_.opens[0].storedWhenStarted, kZed.bundleIdentifier);
    EXPECT_EQ(held_.opens[0].application, kZed);
    EXPECT_EQ(held_.opens[0].directoryPath, "~/proj");
    EXPECT_EQ(otherChanges, 1);
    EXPECT_EQ(other->preferred(), kZed);
    EXPECT_EQ(other->helpText(), "Open /srv/site in Zed");

    // Failing leaves the choice stored; the primary segment opens it next.
    held_.finish(0, true);
    EXPECT_EQ(beep_->count, 1);
    EXPECT_FALSE(chooser->isOpening());
    other->openPreferred();
    ASSERT_EQ(held_.opens.size(), 2u);
    EXPECT_EQ(held_.opens[1].application, kZed);
    EXPECT_EQ(held_.opens[1].directoryPath, "/srv/site");
    held_.finish(1, false);
    EXPECT_EQ(beep_->count, 1);

    // Only listed applications are chosen: nothing stored, nothing opened.
    for (const char* outside : {"evil.desktop", "", "Dev.Zed.Zed.desktop", "jetbrains-webstorm.desktop"}) {
        chooser->choose(outside);
    }
    EXPECT_EQ(held_.opens.size(), 2u);
    EXPECT_EQ(store_->stringValue(OpenInFolderButtonState::kPreferenceKey), kZed.bundleIdentifier);
}

TEST_F(OpenInButtonRules, AnOpenInFlightHoldsTheButtonUntilItEnds) {
    auto state = makeState();
    state->load();
    state->openPreferred();
    ASSERT_EQ(held_.opens.size(), 1u);
    // While the open is held, both segments are off.
    EXPECT_TRUE(state->isOpening());
    EXPECT_FALSE(state->isPrimaryEnabled());
    EXPECT_FALSE(state->isMenuEnabled());
    // A second click, or a menu choice, starts nothing and stores nothing.
    state->openPreferred();
    state->choose(kZed.bundleIdentifier);
    EXPECT_EQ(held_.opens.size(), 1u);
    EXPECT_EQ(settingsFile(), "(none)");

    // Another button opens meanwhile.
    auto other = makeState();
    other->load();
    other->openPreferred();
    EXPECT_EQ(held_.opens.size(), 2u);

    held_.finish(0, true);
    EXPECT_FALSE(state->isOpening());
    EXPECT_TRUE(state->isPrimaryEnabled());
    EXPECT_EQ(beep_->count, 1);
    EXPECT_TRUE(other->isOpening());

    // A button gone before its open ends: the failure still beeps, once.
    other.reset();
    held_.finish(1, true);
    EXPECT_EQ(beep_->count, 2);
}

TEST_F(OpenInButtonRules, AnOpenThatFailsAtOnceLeavesTheButtonUsable) {
    auto state = makeState();
    state->load();
    // No open seam is set, so the launch goes through the real service.
    OpenInFolderButtonState::Seams seams;
    seams.applications = [] { return kInstalled; };
    seams.launcher.beep = beep_;
    // The real service: the folder is missing, so it answers before returning.
    auto real = OpenInFolderButtonState::create((dir_ / "missing").string(), false, settings_, std::move(seams));
    real->load();
    real->openPreferred();
    // The missing folder makes the open fail before openPreferred returns. The button is never
    // left busy and beeps once.
    EXPECT_FALSE(real->isOpening());
    EXPECT_TRUE(real->isPrimaryEnabled());
    EXPECT_EQ(beep_->count, 1);
}

TEST_F(OpenInButtonRules, AnUnwritableSettingStillOpensTheChoice) {
    auto state = makeState();
    state->load();
    fs::create_directories(store_->file().parent_path());
    testing::ReadOnlyFolder readOnly(store_->file().parent_path());
    // Where the folder cannot be made read-only, the test cannot check a failed write and is
    // skipped.
    if (!readOnly.effective()) GTEST_SKIP() << "the folder cannot be made read-only here";
    state->choose(kZed.bundleIdentifier);
    ASSERT_EQ(held_.opens.size(), 1u);
    EXPECT_EQ(held_.opens[0].application, kZed);
    // The write failed, so nothing was stored when the open began. Zed is opened regardless.
    EXPECT_EQ(held_.opens[0].storedWhenStarted, std::nullopt);
}

TEST_F(OpenInButtonRules, ALoadedListIsLoadedAgainForAnotherFolder) {
    int loads = 0;
    OpenInFolderButtonState::Seams seams;
    seams.applications = [&] {
        ++loads;
        return kInstalled;
    };
    auto state = OpenInFolderButtonState::create("~/a", false, settings_, std::move(seams));
    // Before load, a new path does not load the catalog.
    state->setDirectoryPath("~/b");
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(state->isLoaded());
    state->load();
    // After load, setting the same path does not reload. A different path loads again and updates
    // the help text.
    state->setDirectoryPath("~/b");
    EXPECT_EQ(loads, 1);
    state->setDirectoryPath("~/c");
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(state->helpText(), "Open ~/c in File Manager");
}

TEST(OpenInFolderMenuItems, OneTitleOnlyItemPerApplicationThatOpensAndOnlyBeeps) {
    auto beep = std::make_shared<RecordingBeep>();
    HeldOpens held;
    // One item per application, in catalog order, each with only a title: no symbol and no
    // submenu.
    auto items = openInFolderMenuItems("~/proj", kInstalled, held.launcher(beep));
    ASSERT_EQ(items.size(), 3u);
    for (std::size_t index = 0; index < items.size(); ++index) {
        EXPECT_EQ(items[index].title, kInstalled[index].name);
        EXPECT_EQ(items[index].symbol, "");
        EXPECT_TRUE(items[index].enabled);
        EXPECT_TRUE(items[index].submenu.empty());
    }
    // No busy flag: two quick choices start two opens.
    items[2].action();
    items[2].action();
    items[0].action();
    ASSERT_EQ(held.opens.size(), 3u);
    EXPECT_EQ(held.opens[0].application, kZed);
    EXPECT_EQ(held.opens[2].application, kFileManager);
    EXPECT_EQ(held.opens[0].directoryPath, "~/proj");
    held.finish(0, true);
    held.finish(1, false);
    held.finish(2, true);
    EXPECT_EQ(beep->count, 2);
    // An empty catalog gives no items.
    EXPECT_TRUE(openInFolderMenuItems("~/proj", {}, held.launcher(beep)).empty());
}

TEST(OpenInFolderMenuItems, TheOpenInItemListsTheCatalogAndWritesNothing) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    // The world sets up a home folder and two application entries, and records what a launch
    // receives.
    testing::OpenInWorld world;
    world.addEntry("dev.zed.Zed.desktop");
    world.addEntry("code.desktop");
    fs::create_directories(world.home() / "proj");
    auto beep = std::make_shared<RecordingBeep>();
    OpenInLauncher launcher;
    launcher.beep = beep;

    // The padded " ~/proj/ " is accepted. The launch below receives the expanded home/proj path.
    MenuItemDescriptor menu = openInFolderMenu(" ~/proj/ ", launcher);
    EXPECT_EQ(menu.title, "Open in");
    EXPECT_EQ(menu.symbol, "arrow.up.forward.app");
    std::vector<std::string> titles;
    for (const auto& item : menu.submenu) titles.push_back(item.title);
    // The file manager comes first, then the catalog entries as titles.
    EXPECT_EQ(titles, (std::vector<std::string>{"File Manager", "VS Code", "Zed"}));
    // A command menu's item is the same submenu; given no launcher it is off.
    EXPECT_EQ(commandOpenInMenuItem("~/proj", launcher).submenu.size(), 3u);
    // With no launcher given, the item is present but disabled and empty.
    const MenuItemDescriptor off = commandOpenInMenuItem("~/proj", std::nullopt);
    EXPECT_EQ(off.title, "Open in");
    EXPECT_FALSE(off.enabled);
    EXPECT_TRUE(off.submenu.empty());

    // Index 2 is Zed. A successful launch gives no beep.
    menu.submenu[2].action();
    auto record = world.waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, std::vector<std::string>{(world.home() / "proj").string()});
    EXPECT_EQ(beep->count, 0);

    // A folder gone: one beep and nothing launched.
    MenuItemDescriptor gone = openInFolderMenu("~/gone", launcher);
    // For a folder that is missing, the choice beeps once. Nothing is launched and no
    // configuration folder is created.
    gone.submenu[2].action();
    EXPECT_EQ(beep->count, 1);
    EXPECT_FALSE(fs::exists(world.record()));
    EXPECT_FALSE(fs::exists(world.root() / "config" / "tavrin"));
}

}  // namespace
}  // namespace tavrin
