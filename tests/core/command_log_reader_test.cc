/*
 * Tests for CommandLogReader, which returns the bytes a log gained after a cursor as a Snapshot of
 * text, new cursor and truncated flag. When more than maximumBytes follow the start, only the last
 * maximumBytes are kept. If that window has a line feed not preceded by a carriage return,
 * everything up to and including it is dropped and the omission marker is put in front. Bytes that
 * are not valid UTF-8 become a replacement sequence. Missing, empty, unreadable and non-regular
 * files read as nothing, and chained cursors must reproduce the file exactly, even while another
 * thread appends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/command_log_reader.h"
#include "core/json_decoding.h"
#include "core/log_window.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using testing::TempDir;
using testing::writeTextFile;
using Snapshot = CommandLogReader::Snapshot;

// Must match kLogOmissionMarker byte for byte: 31 bytes including the final line feed.
const std::string kMarker = "\xE2\x80\xA6 earlier output omitted \xE2\x80\xA6\n";
// What the reader emits for each byte it cannot decode, one per byte, as the invalid-bytes case
// shows.
const std::string kReplacement = "\xEF\xBF\xBD";

// Raw POSIX appends let a test grow the log between reads the way a separate writing process
// would.
void appendBytes(const std::filesystem::path& file, const std::string& bytes) {
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

TEST(CommandLogReader, MarkerIsThe31ByteLine) {
    EXPECT_EQ(kLogOmissionMarker.size(), 31u);
    EXPECT_EQ(std::string(kLogOmissionMarker), kMarker);
}

TEST(CommandLogReader, MissingEmptyAndFifoLogsReadAsNothing) {
    TempDir dir;
    // A missing file gives empty text and cursor 0, and currentCursor agrees.
    EXPECT_EQ(CommandLogReader::read(dir / "missing.log", 0, 100), (Snapshot{"", 0, false}));
    EXPECT_EQ(CommandLogReader::currentCursor(dir / "missing.log"), 0u);

    writeTextFile(dir / "empty.log", "");
    EXPECT_EQ(CommandLogReader::read(dir / "empty.log", 0, 100), (Snapshot{"", 0, false}));
    // A start past the end is clamped to the file size, and with nothing beyond it a cap of 0 does
    // not mark truncation.
    EXPECT_EQ(CommandLogReader::read(dir / "empty.log", 7, 0), (Snapshot{"", 0, false}));

    // Something that is not a regular file must neither hang nor throw.
    ASSERT_EQ(::mkfifo((dir / "fifo.log").c_str(), 0600), 0);
    // Opening a FIFO for reading blocks until a writer appears, so a read that opened it without
    // checking its type would hang here.
    EXPECT_EQ(CommandLogReader::read(dir / "fifo.log", 0, 100), (Snapshot{"", 0, false}));
}

TEST(CommandLogReader, UnreadableLogReadsAsNothing) {
    TempDir dir;
    // A folder where the log should be cannot be read by anyone, root included.
    std::filesystem::create_directory(dir / "folder.log");
    EXPECT_EQ(CommandLogReader::read(dir / "folder.log", 0, 100).text, "");
    writeTextFile(dir / "locked.log", "secret\n");
    ::chmod((dir / "locked.log").c_str(), 0);
    // If the file still opens after chmod 0, permissions do not bind this user and the case cannot
    // be checked.
    if (int fd = ::open((dir / "locked.log").c_str(), O_RDONLY); fd >= 0) {
        ::close(fd);
        GTEST_SKIP() << "permissions do not apply to this user";
    }
    EXPECT_EQ(CommandLogReader::read(dir / "locked.log", 0, 100), (Snapshot{"", 0, false}));
    // The cursor comes from the file's size, so the 7 bytes of "secret\n" are reported even though
    // the contents cannot be read.
    EXPECT_EQ(CommandLogReader::currentCursor(dir / "locked.log"), 7u);  // attributes stay readable
}

TEST(CommandLogReader, WindowCases) {
    struct Case {
        const char* name;
        std::string contents;
        std::uint64_t startingAt;
        std::uint64_t maximumBytes;
        Snapshot expected;
    };
    // 40 bytes of 'a', one line feed and 59 of 'b' make exactly 100.
    const std::string hundred = std::string(40, 'a') + "\n" + std::string(59, 'b');  // 100 bytes
    // 32 bytes in which every line feed follows a carriage return; with "zz" in front and a cap of
    // 32, only those two bytes are dropped.
    const std::string crlfs = "line one\r\nline two\r\nline three\r\n";
    // Traced: "x"+hundred is 101 bytes, so the window is the last 100, 39 a's, a line feed and 59
    // b's, and the cut leaves the marker plus the b's. In "a\r\nbc\nd" with cap 5 the window
    // starts at a line feed whose carriage return fell outside it, so that line feed counts as
    // lone. Without a lone line feed, as in the 101 z's, nothing is cut and no marker appears, yet
    // truncated is still set.
    const Case cases[] = {
        {"start beyond the end", "hello\n", 50, 100, {"", 6, false}},
        {"whole file at the cap", hundred, 0, 100, {hundred, 100, false}},
        {"one byte over the cap, cut after the lone line feed", "x" + hundred, 0, 100,
         {kMarker + std::string(59, 'b'), 101, true}},
        {"one byte over the cap, no line feed", std::string(101, 'z'), 0, 100, {std::string(100, 'z'), 101, true}},
        {"only CR LF pairs: no cut, no marker", "zz" + crlfs, 0, crlfs.size(), {crlfs, crlfs.size() + 2, true}},
        {"lone line feed as the last byte", "0123456789abc\n", 0, 5, {kMarker, 14, true}},
        {"line feed after a carriage return is skipped for a later lone one", "xx\r\nab\ncd", 2, 7,
         {"\r\nab\ncd", 9, false}},
        {"lone line feed found after CR LF", "xxx\r\nab\ncd", 0, 7, {kMarker + "cd", 10, true}},
        {"window starting at the line feed of a cut CR LF", "a\r\nbc\nd", 0, 5, {kMarker + "bc\nd", 7, true}},
        {"maximumBytes 0", "hello\n", 2, 0, {"", 6, true}},
        {"maximumBytes 0 at the end", "hello\n", 6, 0, {"", 6, false}},
        {"start inside a character, not truncated", "\xC3\xA9t\xC3\xA9\n", 1, 100,
         {kReplacement + "t\xC3\xA9\n", 6, false}},
        {"truncated window starting inside a character with a line feed", "ab\xE2\x82\xAC\nnext", 0, 7,
         {kMarker + "next", 10, true}},
        {"truncated window starting inside a character without a line feed", "ab\xE2\x82\xACnext", 0, 6,
         {kReplacement + kReplacement + "next", 9, true}},
        {"invalid bytes in the middle", "ok \xFF\xFE ok", 0, 100, {"ok " + kReplacement + kReplacement + " ok", 8, false}},
        {"a window never starts before the start offset", "0123456789", 4, 100, {"456789", 10, false}},
        {"a window that starts at the start offset is never cut", "abc\ndef\n", 2, 6, {"c\ndef\n", 8, false}},
    };
    // Each case gets its own directory, so no file from an earlier case remains.
    for (const auto& c : cases) {
        TempDir dir;
        writeTextFile(dir / "log", c.contents);
        Snapshot got = CommandLogReader::read(dir / "log", c.startingAt, c.maximumBytes);
        EXPECT_EQ(got.text, c.expected.text) << c.name;
        EXPECT_EQ(got.cursor, c.expected.cursor) << c.name;
        EXPECT_EQ(got.truncated, c.expected.truncated) << c.name;
        // currentCursor always equals the file size, whatever the start or cap.
        EXPECT_EQ(CommandLogReader::currentCursor(dir / "log"), c.contents.size()) << c.name;
    }
}

TEST(CommandLogReader, ChainedReadsReturnExactlyWhatWasAppended) {
    TempDir dir;
    const auto log = dir / "log";
    appendBytes(log, "first line\n");
    // Cursors are byte offsets: 11 after the first line, then 11 + 12 = 23.
    Snapshot first = CommandLogReader::read(log, 0, 64);
    EXPECT_EQ(first, (Snapshot{"first line\n", 11, false}));

    appendBytes(log, "second\nthird");
    Snapshot second = CommandLogReader::read(log, first.cursor, 64);
    EXPECT_EQ(second, (Snapshot{"second\nthird", 23, false}));

    Snapshot idle = CommandLogReader::read(log, second.cursor, 64);
    EXPECT_EQ(idle, (Snapshot{"", 23, false}));

    // More than the cap arrives between two reads: the last bytes, cut and marked.
    std::string burst;
    for (int i = 0; i < 20; ++i) burst += "burst line " + std::to_string(i) + "\n";
    appendBytes(log, burst);
    Snapshot third = CommandLogReader::read(log, idle.cursor, 64);
    // The burst is far longer than 64 bytes, so the window is its last 64 bytes cut after the
    // first line feed. The cursor still moves past the whole burst, so skipped bytes are never
    // read again.
    std::string tail = burst.substr(burst.size() - 64);
    EXPECT_TRUE(third.truncated);
    EXPECT_EQ(third.cursor, 23 + burst.size());
    EXPECT_EQ(third.text, kMarker + tail.substr(tail.find('\n') + 1));
}

TEST(CommandLogReader, CursorAndTextAgreeWhileAWriterAppends) {
    TempDir dir;
    const auto log = dir / "log";
    // Appending nothing just creates the file, because the writer opens it without O_CREAT.
    appendBytes(log, "");
    std::atomic<bool> done{false};
    std::thread writer([&] {
        int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        for (int i = 0; i < 4000; ++i) {
            // One write per chunk on an O_APPEND descriptor; i % 13 varies the line length.
            std::string chunk = "output " + std::to_string(i) + std::string(i % 13, '.') + "\n";
            if (::write(fd, chunk.data(), chunk.size()) < 0) break;
        }
        ::close(fd);
        done = true;
    });
    std::string followed;
    std::uint64_t cursor = 0;
    std::vector<std::pair<std::uint64_t, Snapshot>> reads;
    while (true) {
        // done is sampled before the read, so the final pass starts after the writer has finished
        // and collects everything left.
        bool finished = done;
        // The 16 MiB cap is far above what the writer produces, so truncation must never occur.
        Snapshot snapshot = CommandLogReader::read(log, cursor, 1 << 24);
        ASSERT_FALSE(snapshot.truncated);
        ASSERT_GE(snapshot.cursor, cursor);
        reads.emplace_back(cursor, snapshot);
        followed += snapshot.text;
        cursor = snapshot.cursor;
        if (finished) break;
    }
    writer.join();
    const std::string all = testing::readTextFile(log);
    EXPECT_EQ(followed, all);
    // Each snapshot's text must be exactly the bytes between its start and its cursor, showing
    // that cursor and text describe the same read.
    for (const auto& [start, snapshot] : reads) {
        EXPECT_EQ(snapshot.text, all.substr(start, snapshot.cursor - start));
    }
}

TEST(CommandLogReader, SnapshotJsonRoundTripsAndRequiresEveryKey) {
    // A cursor above the 32-bit range checks that the full 64-bit value survives.
    Snapshot snapshot{"a/b \xE2\x80\xA6", 12345678901ull, true};
    Json json = snapshot.toJson();
    EXPECT_EQ(json, Json::parse(R"({"text":"a/b …","cursor":12345678901,"truncated":true})"));
    EXPECT_EQ(Snapshot::fromJson(json), snapshot);
    for (const char* key : {"text", "cursor", "truncated"}) {
        Json partial = json;
        partial.erase(key);
        EXPECT_THROW(Snapshot::fromJson(partial), JsonDecodingError) << key;
    }
    // Negative or string cursors are rejected, and so is a value that is not an object.
    EXPECT_THROW(Snapshot::fromJson(Json::parse(R"({"text":"","cursor":-1,"truncated":false})")), JsonDecodingError);
    EXPECT_THROW(Snapshot::fromJson(Json::parse(R"({"text":"","cursor":"1","truncated":false})")), JsonDecodingError);
    EXPECT_THROW(Snapshot::fromJson(Json::array()), JsonDecodingError);
}

}  // namespace
}  // namespace tavrin
