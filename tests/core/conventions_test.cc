/*
 * Checks the shared conventions of the core layer: strict UUID parsing and its output forms, exact
 * JSON round trips of timestamps, trimming by a fixed white-space set, lenient UTF-8 decoding,
 * key-sorted JSON output with escaped slashes, and file writes and folder creation with owner-only
 * permissions. Each test builds its inputs inline and compares them with literal expected text, so
 * those strings serve as the specification. The file tests work inside a fresh temporary folder
 * held by a TempDir object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sys/stat.h>

#include "core/file_error.h"
#include "core/file_system.h"
#include "core/json_decoding.h"
#include "core/json_writer.h"
#include "core/text.h"
#include "core/timestamp.h"
#include "core/uuid.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

TEST(Uuid, ParsesEitherCaseAndWritesTheSpecifiedForms) {
    // Both cases parse to equal values, and string() gives upper case, so the upper-case dashed
    // form is the canonical one, while lowercaseHex also drops the dashes.
    auto lower = Uuid::parse("7d44a1b2-0c3e-4f5a-9b6c-12d3e4f5a6b7");
    auto upper = Uuid::parse("7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7");
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(*lower, *upper);
    EXPECT_EQ(lower->string(), "7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7");
    EXPECT_EQ(lower->lowercaseString(), "7d44a1b2-0c3e-4f5a-9b6c-12d3e4f5a6b7");
    EXPECT_EQ(lower->lowercaseHex(), "7d44a1b20c3e4f5a9b6c12d3e4f5a6b7");
}

TEST(Uuid, RejectsEverythingButTheStrictForm) {
    // Each rejected text differs from the valid 36-character form in one way: it is empty, one
    // digit short, one digit long, has a misplaced dash, has braces, has a non-hex letter, or has
    // a leading blank.
    for (const char* text : {"", "7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B", "7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B70",
                             "7D44A1B20C3E-4F5A-9B6C-12D3E4F5A6B7-", "{7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B}",
                             "7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6BG", " 7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B"}) {
        EXPECT_FALSE(Uuid::parse(text)) << text;
    }
}

TEST(Uuid, RandomIdsAreVersionFourAndDistinct) {
    std::set<Uuid> seen;
    for (int i = 0; i < 1000; ++i) {
        Uuid id = Uuid::random();
        // Index 14 starts the third group (8 + 1 + 4 + 1 = 14) and holds the version digit; index
        // 19 starts the fourth group (14 + 4 + 1 = 19), whose first digit must be 8, 9, A or B for
        // the RFC 4122 variant.
        EXPECT_EQ(id.string()[14], '4');
        EXPECT_NE(std::string("89AB").find(id.string()[19]), std::string::npos);
        EXPECT_EQ(Uuid::parse(id.string()), id);
        seen.insert(id);
    }
    // The set keys on Uuid's ordering, so 1000 entries means no two of the thousand ids compared
    // equal.
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(Timestamp, RoundTripsThroughJsonExactly) {
    // Some values carry more digits than a double holds, and one has a tiny exponent, so
    // writeCompactJson must emit enough digits for parseJson to rebuild the identical double.
    for (double seconds : {0.0, 1.5, 787654321.123456789, -12.25, 1e-7, 818035200.0}) {
        Json json = seconds;
        Json back = parseJson(writeCompactJson(json));
        EXPECT_EQ(back.get<double>(), seconds);
    }
    Timestamp now = Timestamp::now();
    // Five seconds of slack against the C clock shows that unixSeconds counts from the Unix epoch.
    EXPECT_NEAR(now.unixSeconds(), static_cast<double>(std::time(nullptr)), 5);
}

TEST(Trimming, RemovesTheWhiteSpaceAndLineBreakSetOnly) {
    struct Case { std::string in, out; };
    // Only the listed separators are trimmed, and only from the two ends: the zero-width space and
    // the file separator control stay, an inner blank stays, and a lone invalid byte is kept while
    // the blank after it goes.
    for (const auto& c : std::vector<Case>{
             {"  api  ", "api"},
             {"\t\n\v\f\r api \r\n", "api"},
             {"\xC2\x85" "a\xE2\x80\xA8", "a"},              // NEL, LS
             {"\xE2\x80\xA9\xE3\x80\x80 x \xC2\xA0", "x"},      // PS, ideographic space, no-break space
             {"\xE2\x80\x8B" "a", "\xE2\x80\x8B" "a"},          // zero-width space is not a separator
             {"\x1C" "a", "\x1C" "a"},                          // isspace would trim a file separator
             {"   ", ""},
             {"a b", "a b"},
             {"\xFF ", "\xFF"},
         }) {
        EXPECT_EQ(trimmed(c.in), c.out) << c.in;
    }
}

TEST(Utf8, ReplacesEachMaximalIllFormedSubsequence) {
    struct Case { std::string in, out; };
    // r is the UTF-8 encoding of the replacement character that each ill-formed run turns into.
    const std::string r = "\xEF\xBF\xBD";
    // A valid but truncated prefix becomes a single replacement, even when other text follows it.
    // A byte that can never continue a valid sequence at its position is replaced on its own, so
    // three such bytes give three replacements.
    for (const auto& c : std::vector<Case>{
             {"plain", "plain"},
             {"caf\xC3\xA9", "caf\xC3\xA9"},
             {"\xFF", r},
             {"a\xC3", "a" + r},                      // truncated at the end
             {"\xE2\x82", r},                         // one maximal subsequence, one replacement
             {"\xE2\x82" "a", r + "a"},
             {"\xF0\x80\x80", r + r + r},             // overlong lead: each byte alone
             {"\xED\xA0\x80", r + r + r},             // surrogate
             {"\xC0\xAF", r + r},
             {"\xF4\x90\x80\x80", r + r + r + r},     // above U+10FFFF
             {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
             {r, r},
         }) {
        EXPECT_EQ(decodeUtf8Lenient(c.in), c.out);
    }
}

TEST(JsonWriter, EscapesEverySlashAndSortsKeys) {
    // Keys are given out of order and one nested object holds an empty array, so the expected text
    // shows sorting at every level and that an empty array stays as [].
    Json value = {{"b", "/usr/local"}, {"a", 1}, {"c", {{"z", "a/b"}, {"y", Json::array()}}}};
    // Every slash is written as backslash-slash, although JSON does not require it.
    EXPECT_EQ(writeCompactJson(value), R"({"a":1,"b":"\/usr\/local","c":{"y":[],"z":"a\/b"}})");
    EXPECT_EQ(writePrettyJson(Json::array()), "[]");
    // Pretty output indents by two spaces and puts a space after each colon; an empty array prints
    // with no inner line break.
    EXPECT_EQ(writePrettyJson({{"k", "/"}}), "{\n  \"k\": \"\\/\"\n}");
    // Neither escaping nor sorting changes the value that is read back.
    EXPECT_EQ(parseJson(writeCompactJson(value)), value);
}

TEST(JsonDecoding, DecodesIllFormedUtf8LenientlyAndRejectsBadJson) {
    // An invalid byte inside a JSON string is not an error; it comes back as the replacement
    // character.
    EXPECT_EQ(parseJson("\"a\xFF\"").get<std::string>(), "a\xEF\xBF\xBD");
    EXPECT_THROW(parseJson("{"), JsonDecodingError);
    EXPECT_THROW(parseJson(""), JsonDecodingError);
    EXPECT_THROW(parseJson("[1e400]"), JsonDecodingError);  // beyond a double
}

TEST(AtomicWrite, ReplacesTheFileAndLeavesNoTemporaryFiles) {
    testing::TempDir dir;
    auto file = dir / "data.json";
    // The second write replaces an existing file, so the test covers replacement as well as
    // creation.
    writeFileAtomically(file, "one");
    writeFileAtomically(file, "two");
    EXPECT_EQ(readFile(file), "two");
    struct stat info;
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The file ends with owner-only read and write permission, 0600.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Exactly one entry in the folder means neither write left a temporary sibling file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(AtomicWrite, FailureKeepsTheOldFile) {
    testing::TempDir dir;
    auto file = dir / "data.json";
    writeFileAtomically(file, "old");
    // Root ignores folder permissions, so the read-only folder case runs only for other users.
    if (::geteuid() != 0) {
        // With the folder readable and searchable but not writable, no new file can be created
        // beside the target, so the write has to fail.
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_THROW(writeFileAtomically(file, "new"), FileError);
        // This restores the owner's rights so that later steps are not blocked by the read-only
        // folder.
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    }
    // writeFileAtomically does not create missing parent folders; a missing parent is also a
    // FileError.
    EXPECT_THROW(writeFileAtomically(dir / "missing" / "x.json", "new"), FileError);
    // Neither failed write changed the existing file.
    EXPECT_EQ(readFile(file), "old");
}

TEST(FileSystem, CreatesPrivateFoldersAndReportsAFileInTheWay) {
    testing::TempDir dir;
    createDirectories(dir / "a" / "b");
    struct stat info;
    ASSERT_EQ(::stat((dir / "a").c_str(), &info), 0);
    // The intermediate folder gets mode 0700 too, not only the last one created.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    createDirectories(dir / "a" / "b");  // an existing folder is fine
    testing::writeTextFile(dir / "file", "x");
    // A regular file at the path, or anywhere along it, is an error rather than being taken as an
    // existing folder.
    EXPECT_THROW(createDirectories(dir / "file"), FileError);
    EXPECT_THROW(createDirectories(dir / "file" / "sub"), FileError);
    try {
        readFile(dir / "nothing");
        FAIL();
    } catch (const FileError& error) {
        // A missing file on read has its own code, so callers can tell it apart from other read
        // failures.
        EXPECT_EQ(error.code(), FileError::Code::readNoSuchFile);
    }
}

}  // namespace
}  // namespace tavrin
