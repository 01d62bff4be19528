// The branch of each command's folder, read from HEAD files without git.
#include "app/git_fixture.h"

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>

#include "app/services/git_branch_cache.h"
#include "support/bounded_fifo_call.h"

namespace tavrin {
namespace {

using testing::writeTextFile;

// The real file reads, counted.
class CountingFiles : public GitBranchCache::Files {
public:
    // Each call bumps its counter and then does the real read, so a test can tell a time check
    // apart from a content read.
    std::optional<std::chrono::nanoseconds> modificationTime(const std::filesystem::path& file) const override {
        ++attributeReads;
        return Files::modificationTime(file);
    }
    std::optional<std::string> contents(const std::filesystem::path& file) const override {
        ++contentReads;
        return Files::contents(file);
    }
    // The counters are mutable so the const overrides can bump them, and atomic so counts stay
    // whole if reads happen on more than one thread.
    mutable std::atomic<int> attributeReads{0}, contentReads{0};
};

class GitBranchCacheTest : public testing::GitFixture {
protected:
    using Branches = std::map<std::string, std::string>;
    // The cache gets this same shared pointer, so its reads bump the counters the tests check.
    std::shared_ptr<CountingFiles> files = std::make_shared<CountingFiles>();
    // The 30 is in seconds: the relocate test sees a new repository at now + 30 but not at now +
    // 29.9.
    GitBranchCache cache{GitRepositoryLocator(), files, 30};
    // Tests add seconds to this base, so each call in a test gets a later time than the one
    // before.
    double now = 1000;

    // Builds a Timestamp from plain seconds; the map holds only folders that have a branch, keyed
    // by the text that was passed in.
    Branches ask(const std::vector<std::string>& folders, double seconds) { return cache.branches(folders, Timestamp(seconds)); }
};

TEST_F(GitBranchCacheTest, OneReadPerFolderAndCheckoutsShowOnTheNextCall) {
    auto repo = repository("repo").string();
    // The same folder given twice gives one entry, and the counts below show one attribute read
    // and one content read, not two.
    EXPECT_EQ(ask({repo, repo}, now), (Branches{{repo, "main"}}));
    EXPECT_EQ(files->attributeReads, 1);
    EXPECT_EQ(files->contentReads, 1);
    // One second later the HEAD's time is checked again, but because it is unchanged the contents
    // are not read.
    EXPECT_EQ(ask({repo}, now + 1), (Branches{{repo, "main"}}));
    EXPECT_EQ(files->contentReads, 1) << "an unchanged HEAD is not read again";

    git(repo, {"checkout", "-q", "-b", "feature/x"});
    EXPECT_EQ(ask({repo}, now + 2), (Branches{{repo, "feature/x"}}));
    git(repo, {"checkout", "-q", "--detach"});
    std::string commit = git(repo, {"rev-parse", "HEAD"});
    // A detached HEAD holds a commit id, and the cache reports its first seven characters.
    EXPECT_EQ(ask({repo}, now + 3), (Branches{{repo, commit.substr(0, 7)}}));

    // Folders written differently are distinct keys; an empty text has no branch.
    EXPECT_EQ(ask({repo, repo + "/", repo + "/sub/..", ""}, now + 4),
              (Branches{{repo, commit.substr(0, 7)}, {repo + "/", commit.substr(0, 7)}, {repo + "/sub/..", commit.substr(0, 7)}}));
}

TEST_F(GitBranchCacheTest, ALinkedWorktreeAndASubfolderFindTheirHead) {
    auto repo = repository("repo");
    git(repo, {"worktree", "add", "-q", "-b", "side", (dir / "side tree").string()});
    std::filesystem::create_directories(repo / "src" / "deep");
    auto worktree = (dir / "side tree").string(), deep = (repo / "src" / "deep").string();
    // A linked worktree's HEAD lies outside its own folder, and the deep subfolder has no .git of
    // its own, so both folders must be resolved to the right HEAD.
    EXPECT_EQ(ask({worktree, deep}, now), (Branches{{worktree, "side"}, {deep, "main"}}));
}

TEST_F(GitBranchCacheTest, AHeadRewrittenWithItsOldTimeIsNotReadAgain) {
    auto repo = repository("repo");
    auto head = repo / ".git" / "HEAD";
    EXPECT_EQ(ask({repo.string()}, now), (Branches{{repo.string(), "main"}}));
    // Saves the HEAD's times so that after the rewrite both can be put back and only the contents
    // differ.
    struct stat before {};
    ASSERT_EQ(::stat(head.c_str(), &before), 0);
    writeTextFile(head, "ref: refs/heads/other\n");
    timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, head.c_str(), times, 0), 0);
    // The cache decides freshness by modification time alone, so the old "main" is still reported.
    EXPECT_EQ(ask({repo.string()}, now + 1), (Branches{{repo.string(), "main"}}));

    // Shifts only the nanosecond field of the modification time; the modulo keeps the value within
    // the valid range.
    times[1].tv_nsec = (times[1].tv_nsec + 1) % 1'000'000'000;
    ASSERT_EQ(::utimensat(AT_FDCWD, head.c_str(), times, 0), 0);
    EXPECT_EQ(ask({repo.string()}, now + 2), (Branches{{repo.string(), "other"}})) << "one nanosecond is a change";
}

TEST_F(GitBranchCacheTest, AFolderMadeARepositoryShowsWithinTheRelocateInterval) {
    auto folder = dir / "later";
    std::filesystem::create_directories(folder);
    // A folder with no repository gives no entry at all.
    EXPECT_TRUE(ask({folder.string()}, now).empty());
    git(folder, {"init", "-q", "-b", "trunk"});
    // The failed search at now is not repeated until 30 seconds have passed, so the new repository
    // stays unseen at 29.9.
    EXPECT_TRUE(ask({folder.string()}, now + 29.9).empty());
    EXPECT_EQ(ask({folder.string()}, now + 30), (Branches{{folder.string(), "trunk"}}));

    // A folder dropped from a call is forgotten and searched afresh later.
    EXPECT_TRUE(ask({}, now + 31).empty());
    // With .git gone, a stale "trunk" could only come from the forgotten entry.
    std::filesystem::remove_all(folder / ".git");
    EXPECT_TRUE(ask({folder.string()}, now + 32).empty());
}

TEST_F(GitBranchCacheTest, UnreadableOrGarbageHeadsGiveNoBranch) {
    auto repo = repository("repo");
    auto head = repo / ".git" / "HEAD";
    auto key = repo.string();
    // The cases are plain garbage, an empty file, stray bytes before a ref line, and a short
    // five-character hex text.
    for (const char* contents : {"garbage\n", "", "\xFF\xFE ref: refs/heads/main\n", "abc12"}) {
        writeTextFile(head, contents);
        // The nanosecond part of the modification time is contentReads + 1, so every rewrite gets
        // a new time. The first pass uses 1, and after that read the next pass uses 2, which makes
        // the cache read the contents again.
        timespec times[2] = {{0, UTIME_NOW}, {static_cast<time_t>(now), static_cast<long>(files->contentReads + 1)}};
        ASSERT_EQ(::utimensat(AT_FDCWD, head.c_str(), times, 0), 0);
        EXPECT_TRUE(ask({key}, now).empty()) << contents;
    }
    // A vanished HEAD: no branch, and the next call searches again.
    std::filesystem::remove(head);
    EXPECT_TRUE(ask({key}, now + 1).empty());
    writeTextFile(head, "ref: refs/heads/back\n");
    EXPECT_EQ(ask({key}, now + 2), (Branches{{key, "back"}}));
    // A folder that does not exist gives no entry.
    EXPECT_TRUE(ask({(dir / "missing").string()}, now + 3).empty());
}

TEST_F(GitBranchCacheTest, HostileHeadsInAParentFolderGiveNoBranchWithoutBlocking) {
    namespace fs = std::filesystem;
    auto good = repository("good").string();
    // A well-formed HEAD text outside any repository, used as the target of the last case's link.
    writeTextFile(dir / "elsewhere HEAD", "ref: refs/heads/main\n");
    struct Case {
        const char* name;
        std::function<void(const fs::path& head)> make;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& head) { ASSERT_EQ(::mkfifo(head.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const fs::path& head) { fs::create_symlink("/dev/zero", head); }},
        {"a file past 64 KiB", [](const fs::path& head) {
             // 64 KiB of spaces after the ref push the file past that size, and such a file must
             // give no branch.
             writeTextFile(head, "ref: refs/heads/main" + std::string(64 * 1024, ' ') + "\n");
         }},
        {"a link to a sound HEAD", [&](const fs::path& head) { fs::create_symlink(dir / "elsewhere HEAD", head); }},
    };
    int number = 0;
    for (const auto& c : cases) {
        // Without a commit the repository still has a HEAD naming main. Each case gets its own
        // repository.
        auto repo = repository("hostile " + std::to_string(++number), false);
        auto head = repo / ".git" / "HEAD";
        // The HEAD that git wrote is removed so the case can put its own object at that path.
        fs::remove(head);
        c.make(head);
        // The lookup starts below the repository, so the hostile HEAD is reached only by searching
        // upward.
        auto nested = repo / "src" / "deep";
        fs::create_directories(nested);
        // The good repository is in the same call, so one hostile folder must not cost the others
        // their answer.
        auto answer = testing::callBoundedOverFifos([&] { return ask({nested.string(), good}, now + number); }, {head});
        EXPECT_EQ(answer, (Branches{{good, "main"}})) << c.name;
    }
}

}  // namespace
}  // namespace tavrin
