/*
 * Checks LogTailReader::read(path, start, cap), which returns a log's bytes from the offset start
 * onward. When those bytes exceed cap, read keeps the last cap bytes, drops everything up to and
 * including the first line feed not preceded by a carriage return, and puts kMarker in front. A
 * missing file, a FIFO, or a start past the end yields an empty string. The last test appends to
 * the file from another thread while reading, to show that each result is a prefix of the final
 * file and never shorter than the file was just before the call.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "app/utilities/log_tail_reader.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using testing::TempDir;
using testing::writeTextFile;

// The prefix read puts before output that was cut. It ends in a line feed, so the kept text starts
// on its own line.
const std::string kMarker = "\xE2\x80\xA6 earlier output omitted \xE2\x80\xA6\n";

TEST(LogTailReader, MissingLogAndStartBeyondTheEndGiveNothing) {
    TempDir dir;
    // A missing file, an offset of 500 into a 6-byte file, and a FIFO with no writer all return ""
    // without blocking.
    EXPECT_EQ(LogTailReader::read(dir / "missing.log", 0, 98304), "");
    writeTextFile(dir / "log", "short\n");
    EXPECT_EQ(LogTailReader::read(dir / "log", 500, 98304), "");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(LogTailReader::read(dir / "fifo", 0, 98304), "");
}

TEST(LogTailReader, CutsAndMarksLikeTheCoreReader) {
    TempDir dir;
    // A run's output since its start offset exceeds the model's cap.
    std::string before = "before the run\n";
    std::string output;
    // Builds more than cap + 100 bytes of CR LF lines, with ports cycling through 3000 to 3006, so
    // the last 98304 bytes begin mid-line.
    for (int i = 0; output.size() <= 98304 + 100; ++i) output += "Listening on http://localhost:" + std::to_string(3000 + i % 7) + "\r\n";
    output += "ready at port 4000\n";
    output += "tail without line feed";
    writeTextFile(dir / "log", before + output);
    // Every line before the last two ends in CR LF: the cut is after the first lone line feed.
    std::string expected = kMarker + "tail without line feed";
    // Reading starts after the "before" line, so that line is never part of the output even when
    // nothing is cut.
    EXPECT_EQ(LogTailReader::read(dir / "log", before.size(), 98304), expected);

    // A 1 MiB cap exceeds the output, so it comes back whole with no marker and its CR LF endings
    // untouched.
    EXPECT_EQ(LogTailReader::read(dir / "log", before.size(), 1 << 20), output);
    // The last 6 bytes hold no line feed, so the raw tail is returned without a cut or a marker.
    EXPECT_EQ(LogTailReader::read(dir / "log", 0, 6), "e feed") << "no lone line feed: no cut, no marker";

    writeTextFile(dir / "utf8", "\xE2\x82\xAC!\n\xE2\x82\xAC");
    // The file is 8 bytes. With a cap of 6 the window starts inside the first multi-byte sequence,
    // and the cut after the first line feed leaves only the last three bytes.
    EXPECT_EQ(LogTailReader::read(dir / "utf8", 0, 6), kMarker + "\xE2\x82\xAC");
    // Starting at offset 2 lands on the last byte of a multi-byte sequence. That stray byte is
    // replaced by a three-byte sequence rather than passed on raw, and since no cap is exceeded
    // there is no marker.
    EXPECT_EQ(LogTailReader::read(dir / "utf8", 2, 100), "\xEF\xBF\xBD!\n\xE2\x82\xAC");
}

TEST(LogTailReader, IncludesWhatIsAppendedDuringTheRead) {
    TempDir dir;
    const auto log = dir / "log";
    writeTextFile(log, "");
    const std::uint64_t start = 0;
    std::atomic<bool> done{false};
    // Appends 4000 lines of growing, varying length through O_APPEND while the main thread keeps
    // reading.
    std::thread writer([&] {
        int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        for (int i = 0; i < 4000; ++i) {
            std::string chunk = "tick " + std::to_string(i) + std::string(i % 17, '-') + "\n";
            if (::write(fd, chunk.data(), chunk.size()) < 0) break;
        }
        ::close(fd);
        done = true;
    });
    std::vector<std::pair<std::uint64_t, std::string>> reads;
    while (!done) {
        // The size is taken before each read, so the read must include at least that many bytes.
        struct stat before {};
        ::stat(log.c_str(), &before);
        // A 16 MiB cap keeps any cut out of play, so each result should be a plain prefix of the
        // file.
        reads.emplace_back(static_cast<std::uint64_t>(before.st_size), LogTailReader::read(log, start, 1 << 24));
    }
    writer.join();
    const std::string all = testing::readTextFile(log);
    for (const auto& [sizeBefore, text] : reads) {
        // Never less than the file held before the call, always what the file holds.
        ASSERT_GE(text.size(), sizeBefore);
        ASSERT_EQ(text, all.substr(0, text.size()));
    }
    // After the writer has joined, a final read must return the file exactly.
    EXPECT_EQ(LogTailReader::read(log, start, 1 << 24), all);
}

}  // namespace
}  // namespace tavrin
