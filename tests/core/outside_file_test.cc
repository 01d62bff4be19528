// Small files read from folders the program does not own, against FIFOs,
// devices, links and oversize files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/outside_file.h"
#include "support/bounded_fifo_call.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::writeTextFile;

TEST(OutsideFile, OnlySmallRegularFilesAreRead) {
    TempDir dir;
    // The FIFO never gets a writer, so a read that opened it would have nothing to return.
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    writeTextFile(dir / "head", "ref: refs/heads/main\n");
    // Files of exactly 64 and 65 bytes bracket the limit passed to the read below.
    writeTextFile(dir / "at limit", std::string(64, 'x'));
    writeTextFile(dir / "past limit", std::string(65, 'x'));
    fs::create_directories(dir / "folder");
    fs::create_directory_symlink(dir / "folder", dir / "linked folder");
    writeTextFile(dir / "folder" / "inside", "inside");
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_symlink(fifo, dir / "fifo link");
    fs::create_symlink(dir / "head", dir / "head link");

    using L = OutsideFileLink;
    struct Case {
        const char* name;
        fs::path file;
        L link;
        std::optional<std::string> expected;
    };
    // refuse turns away a link that is the named file itself, but not a link among its parent
    // folders. follow reads through links, yet still turns away FIFOs, devices, folders, missing
    // files and anything over the limit.
    const Case cases[] = {
        {"a regular file", dir / "head", L::refuse, "ref: refs/heads/main\n"},
        {"exactly the limit", dir / "at limit", L::refuse, std::string(64, 'x')},
        {"one byte past the limit", dir / "past limit", L::follow, std::nullopt},
        {"a FIFO", fifo, L::follow, std::nullopt},
        {"a link to a FIFO", dir / "fifo link", L::follow, std::nullopt},
        {"a link to /dev/zero", dir / "zero", L::follow, std::nullopt},
        {"/dev/zero itself", "/dev/zero", L::follow, std::nullopt},
        {"a folder", dir / "folder", L::follow, std::nullopt},
        {"a missing file", dir / "missing", L::follow, std::nullopt},
        {"a link followed", dir / "head link", L::follow, "ref: refs/heads/main\n"},
        {"a link refused", dir / "head link", L::refuse, std::nullopt},
        {"a linked parent folder", dir / "linked folder" / "inside", L::refuse, "inside"},
    };
    for (const auto& c : cases) {
        // The FIFO's path is handed to callBoundedOverFifos along with the read.
        auto read = testing::callBoundedOverFifos([&] { return readSmallOutsideFile(c.file, c.link, 64); }, {fifo});
        EXPECT_EQ(read, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tavrin
