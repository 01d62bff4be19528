/*
 * Tests RecentCommandStore over a SettingsStore kept in a JSON file inside a temporary folder.
 * load reads the "recentCommandIDs" array into Uuids, and record writes a new order back as
 * upper-case strings and returns it. Each test gets a fresh fixture, so the settings start empty.
 * A second store opened over the same file checks that a recorded order can be read back from it.
 */
#include <gtest/gtest.h>

#include "app/services/recent_command_store.h"
#include "core/file_error.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

// Fixed ids so that expected orders can be written out; the parse result is dereferenced without a
// check.
const Uuid kA = *Uuid::parse("AAAAAAAA-0000-4000-8000-000000000001");
const Uuid kB = *Uuid::parse("BBBBBBBB-0000-4000-8000-000000000002");
const Uuid kC = *Uuid::parse("CCCCCCCC-0000-4000-8000-000000000003");
const Uuid kD = *Uuid::parse("DDDDDDDD-0000-4000-8000-000000000004");

class RecentCommandStoreTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    // Members are built in declaration order, so dir exists before the settings path uses it, and
    // settings exists before store takes it.
    std::shared_ptr<SettingsStore> settings =
        std::make_shared<SettingsStore>("com.tavrin.app", dir / "tavrin" / "com.tavrin.app.json");
    RecentCommandStore store{settings};
};

TEST_F(RecentCommandStoreTest, LoadsStoredIdsInOrderLeavingOutOtherTexts) {
    EXPECT_EQ(store.load(), std::vector<Uuid>{});

    // The text that is not an id is dropped, the lower-case form parses, and the repeated kA is
    // kept.
    settings->setValue("recentCommandIDs", Json::array({kA.string(), "not an id", kB.lowercaseString(), kA.string()}));
    EXPECT_EQ(store.load(), (std::vector<Uuid>{kA, kB, kA}));  // lower case accepted, repeats kept

    // A plain string, an array holding a number, or an object all load as empty; an array with one
    // bad element gives nothing, not kA alone.
    for (const Json& other : {Json("A"), Json::array({kA.string(), 1}), Json::object()}) {
        settings->setValue("recentCommandIDs", other);
        EXPECT_EQ(store.load(), std::vector<Uuid>{}) << other.dump();
    }
}

TEST_F(RecentCommandStoreTest, RecordingMovesTheIdToTheFrontAndStoresUpperCaseStrings) {
    struct Case {
        Uuid id;
        std::vector<Uuid> recent, expected;
    };
    for (const auto& c : std::vector<Case>{
             {kA, {kB, kA, kC}, {kA, kB, kC}},
             {kD, {kA, kB}, {kD, kA, kB}},
             {kA, {}, {kA}},
             {kC, {kC}, {kC}},
         }) {
        // The id is removed from its old place and put first: {kB, kA, kC} with kA gives {kA, kB,
        // kC}, and an id not in the list is prepended.
        EXPECT_EQ(store.record(c.id, c.recent), c.expected);
        Json stored = Json::array();
        for (const auto& id : c.expected) stored.push_back(id.string());
        EXPECT_EQ(settings->value("recentCommandIDs"), stored);
        // Another program's store over the same file sees it.
        EXPECT_EQ(RecentCommandStore(std::make_shared<SettingsStore>("com.tavrin.app", settings->file())).load(),
                  c.expected);
    }
}

TEST_F(RecentCommandStoreTest, AFailedWriteIsReported) {
    testing::writeTextFile(dir / "blocker", "");
    // The parent "folder" is a regular file, so the settings file cannot be created.
    RecentCommandStore unwritable(std::make_shared<SettingsStore>("com.tavrin.app", dir / "blocker" / "settings.json"));
    EXPECT_THROW(unwritable.record(kA, {kB}), FileError);
}

}  // namespace
}  // namespace tavrin
