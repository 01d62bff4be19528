/*
 * Tests SettingsStore, a JSON file of named values. The tests cover where the default file lives,
 * typed reads that give nullopt on a wrong type, that a second store on the same file sees each
 * write at once, and the permission bits. They also cover how an unparsable file is set aside and
 * how temporary copies from concurrent writers are removed. StoppedWriter halts another store's
 * write at its before-replace hook so a temporary copy can be observed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/file_error.h"
#include "core/settings_store.h"
#include "support/stopped_writer.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

TEST(SettingsStore, LivesInTheConfigFolder) {
    testing::ScopedEnvironment env;
    env.set("XDG_CONFIG_HOME", "/cfg");
    // The file is the XDG_CONFIG_HOME folder plus tavrin/<name>.json. Without XDG_CONFIG_HOME it
    // falls back to HOME/.config, and a default-made store uses the name com.tavrin.app.
    EXPECT_EQ(SettingsStore::defaultFile("com.tavrin.app"), "/cfg/tavrin/com.tavrin.app.json");
    env.set("XDG_CONFIG_HOME", std::nullopt);
    env.set("HOME", "/home/me");
    EXPECT_EQ(SettingsStore().file(), "/home/me/.config/tavrin/com.tavrin.app.json");
}

TEST(SettingsStore, TypedValuesNestedDataAndPrivateFiles) {
    testing::TempDir dir;
    // Neither parent folder exists yet; the first setValue creates them.
    SettingsStore store("com.tavrin.app", dir / "config" / "tavrin" / "com.tavrin.app.json");
    EXPECT_EQ(store.value("showMenuBarIcon"), std::nullopt);

    store.setValue("showMenuBarIcon", false);
    store.setValue("menuBarPopoverHeight", 420.5);
    store.setValue("recentCommandIDs", Json::array());
    store.setValue("workspaceData", Json::array({{{"id", "x"}, {"name", "Web"}}}));

    SettingsStore reader("com.tavrin.app", store.file());  // another program sees it at once
    EXPECT_EQ(reader.boolValue("showMenuBarIcon"), false);
    EXPECT_EQ(reader.numberValue("menuBarPopoverHeight"), 420.5);
    // An empty array reads as an empty vector, which is distinct from an absent key.
    EXPECT_EQ(reader.stringArrayValue("recentCommandIDs"), std::vector<std::string>{});  // empty, not absent
    EXPECT_EQ((*reader.value("workspaceData"))[0]["name"], "Web");
    EXPECT_EQ(reader.stringValue("showMenuBarIcon"), std::nullopt);  // wrong type
    store.setValue("recentCommandIDs", Json::array({"A", 1}));
    // A single non-string element makes the whole string array read as nullopt.
    EXPECT_EQ(reader.stringArrayValue("recentCommandIDs"), std::nullopt);

    store.removeValue("showMenuBarIcon");
    EXPECT_EQ(reader.value("showMenuBarIcon"), std::nullopt);
    EXPECT_TRUE(reader.value("workspaceData"));

    struct stat info;
    ASSERT_EQ(::stat(store.file().c_str(), &info), 0);
    // The file is readable by its owner only (0600) and its folder by its owner only (0700).
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(store.file().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// An unparsable file reads as having no values. The first write copies its text aside once, under
// a name starting with d.json.unreadable-, and then writes fresh contents.
TEST(SettingsStore, UnreadableFileReadsEmptyAndIsKeptAsideOnWrite) {
    testing::TempDir dir;
    SettingsStore store("d", dir / "d.json");
    testing::writeTextFile(store.file(), "{not json");
    EXPECT_EQ(store.value("a"), std::nullopt);
    store.setValue("a", 1);
    EXPECT_EQ(store.numberValue("a"), 1);
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with("d.json.unreadable-")) {
            ++kept;
            EXPECT_EQ(testing::readTextFile(entry.path()), "{not json");
        }
    }
    EXPECT_EQ(kept, 1);

    testing::writeTextFile(dir / "blocker", "");
    SettingsStore blocked("d", dir / "blocker" / "d.json");
    // The parent path is a regular file, so the write cannot succeed and raises FileError.
    EXPECT_THROW(blocked.setValue("a", 1), FileError);
}

// The stopped writer leaves exactly one temporary copy. A write by another store keeps that copy
// while its owner lives, and the first write after the owner is killed removes it. The killed
// write's value never appears, and every other value survives.
TEST(SettingsStore, ALiveWritersCopyStaysAndAKilledWritersGoesWithTheNextWrite) {
    testing::TempDir dir;
    SettingsStore store("d", dir / "tavrin" / "d.json");
    store.setValue("a", 1);
    testing::StoppedWriter writer([&](testing::StoppedWriter::Hook hook) {
        SettingsStore other("d", store.file());
        other.setBeforeReplaceHook(std::move(hook));
        other.setValue("never saved", true);
    });
    ASSERT_TRUE(writer.waitUntilStopped());
    auto copies = testing::temporaryCopiesOf(store.file());
    ASSERT_EQ(copies.size(), 1u);

    // Settings writers share no lock: a write meanwhile must leave the copy
    // of a writer that is still alive.
    store.setValue("b", 2);
    EXPECT_EQ(testing::temporaryCopiesOf(store.file()), copies);

    writer.kill();
    store.setValue("c", 3);
    EXPECT_EQ(testing::temporaryCopiesOf(store.file()), std::vector<std::string>{});
    EXPECT_EQ(store.value("never saved"), std::nullopt);
    EXPECT_EQ(store.numberValue("a"), 1);
    EXPECT_EQ(store.numberValue("b"), 2);
    EXPECT_EQ(store.numberValue("c"), 3);
}

}  // namespace
}  // namespace tavrin
