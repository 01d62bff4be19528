/*
 * Tests parsing a git HEAD file and finding a repository's git folder from any folder inside its
 * work tree. GitHeadReference::fromHeadFileContents turns HEAD text into a branch name, a
 * seven-character detached commit, or nothing. GitRepositoryLocator walks upward to the nearest
 * usable .git entry and follows a gitdir pointer when .git is a file; headFileURL gives that
 * folder's HEAD only while HEAD exists. The fixture builds real repositories with the git command,
 * under an environment that hides user and system git settings. headOf chains the locator and the
 * parser into short text for comparisons.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/git_head_lookup.h"
#include "support/temp_dir.h"

// environ is handed to posix_spawnp so git inherits the variables the fixture set.
extern char** environ;

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;
using testing::TempDir;
using testing::writeTextFile;

TEST(GitHeadReference, ParsesHeadText) {
    using R = GitHeadReference;
    struct Case {
        const char* text;
        std::optional<R> expected;
    };
    // Only a lower-case "ref:" prefix counts, and blanks after it are skipped. refs/heads/ is
    // stripped, while other refs stay whole. A bare hash needs at least seven hex digits, in
    // either case, and is cut to seven. Any text after the hash other than trimmed blanks rejects
    // it.
    const Case cases[] = {
        {"ref: refs/heads/main\n", R::branch("main")},
        {"ref:refs/heads/main", R::branch("main")},
        {"  ref: \t refs/heads/feature/login \t\n\n", R::branch("feature/login")},
        {"ref: refs/remotes/origin/main", R::branch("refs/remotes/origin/main")},
        {"ref: refs/heads/", std::nullopt},
        {"ref:", std::nullopt},
        {"ref:   \n", std::nullopt},
        {"REF: refs/heads/main", std::nullopt},
        {"Ref: refs/heads/main", std::nullopt},
        {"0123456789abcdef0123456789abcdef01234567\n", R::detached("0123456")},
        {"ABCDEF0123456789ABCDEF0123456789ABCDEF01", R::detached("ABCDEF0")},
        {"abcdef1", R::detached("abcdef1")},
        {"abcdef", std::nullopt},
        {"abcdef12g", std::nullopt},
        {"abcdef1234 ", R::detached("abcdef1")},  // trailing blanks are trimmed first
        {"abcdef1234 x", std::nullopt},
        {"", std::nullopt},
        {" \n\t", std::nullopt},
        {"\xFF\xFE garbage", std::nullopt},
        {"refs/heads/main", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(R::fromHeadFileContents(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(R::branch("main").kind(), R::Kind::branch);
    EXPECT_EQ(R::detached("abcdef1").kind(), R::Kind::detached);
    // The kind is part of equality, so the same text as a branch and as a detached commit compares
    // unequal.
    EXPECT_NE(R::branch("abcdef1"), R::detached("abcdef1"));
    EXPECT_EQ(R::detached("abcdef1").displayName(), "abcdef1");
}

// Runs git with the test's isolated environment; returns its exit status.
int git(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "git");
    // argv points into the strings held by the by-value arguments vector, which lives until the
    // function returns, after the spawn.
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // git's standard output goes to /dev/null to keep test output quiet; standard error is left as
    // it is.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int spawned = posix_spawnp(&pid, "git", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failure to spawn returns -1, the same as an abnormal exit, so a caller expecting 0 fails
    // either way.
    if (spawned != 0) return -1;
    int status = 0;
    // waitpid is retried when a signal interrupts it, so the status is read only after the child
    // is reaped.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives -1 rather than an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string headOf(const fs::path& folder) {
    // Each failure maps to its own marker text, so a failed comparison shows which step went
    // wrong.
    auto head = GitRepositoryLocator().headFileURL(folder.string());
    if (!head) return "<no HEAD>";
    auto reference = GitHeadReference::fromHeadFileContents(testing::readTextFile(*head));
    if (!reference) return "<unparsable>";
    // The result looks like "branch main", or "detached " followed by seven hex digits.
    return (reference->kind() == GitHeadReference::Kind::branch ? "branch " : "detached ") + reference->displayName();
}

class GitRepositoryLocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // HOME and XDG_CONFIG_HOME point into the temporary folder and GIT_CONFIG_NOSYSTEM turns
        // off system configuration, so no outside settings change how git init or commit behave.
        environment_.set("HOME", dir_.path().string());
        environment_.set("XDG_CONFIG_HOME", (dir_ / "config").string());
        environment_.set("GIT_CONFIG_NOSYSTEM", "1");
        // These variables would redirect git to another repository or limit its upward search, so
        // they are unset.
        for (const char* name : {"GIT_DIR", "GIT_WORK_TREE", "GIT_CONFIG_GLOBAL", "GIT_CEILING_DIRECTORIES"}) {
            environment_.set(name, std::nullopt);
        }
        top_ = dir_ / "top";
        // init.defaultBranch=main fixes the initial branch name, which later tests compare as
        // "branch main".
        ASSERT_EQ(git({"-c", "init.defaultBranch=main", "init", "-q", top_.string()}), 0);
    }

    // The locator takes text, so the path is converted here.
    std::optional<fs::path> gitDirectory(const fs::path& folder) { return locator_.gitDirectory(folder.string()); }

    TempDir dir_;
    ScopedEnvironment environment_;
    GitRepositoryLocator locator_;
    fs::path top_;
};

TEST_F(GitRepositoryLocatorTest, FindsTheTopFolderFromThreeLevelsDown) {
    fs::path deep = top_ / "a" / "b" / "c";
    fs::create_directories(deep);
    // Three levels down and the top folder itself both resolve to the same .git folder.
    EXPECT_EQ(gitDirectory(deep), top_ / ".git");
    EXPECT_EQ(gitDirectory(top_), top_ / ".git");
    EXPECT_EQ(locator_.headFileURL(deep.string()), top_ / ".git" / "HEAD");
    EXPECT_EQ(headOf(deep), "branch main");

    // Blanks around the path, "." and ".." components and a trailing slash.
    EXPECT_EQ(locator_.gitDirectory("  " + deep.string() + "/ \n"), top_ / ".git");
    // a/./b/../b/c names the same folder as deep, so "." and ".." components are resolved before
    // the search.
    EXPECT_EQ(locator_.gitDirectory((top_ / "a" / "." / "b" / ".." / "b" / "c").string()), top_ / ".git");
    // Empty or blank input gives no result rather than being taken as the current folder.
    EXPECT_EQ(locator_.gitDirectory(""), std::nullopt);
    EXPECT_EQ(locator_.gitDirectory(" \t\n"), std::nullopt);
    EXPECT_EQ(locator_.headFileURL("   "), std::nullopt);
}

TEST_F(GitRepositoryLocatorTest, ARelativePathCountsFromTheCurrentFolder) {
    fs::create_directories(top_ / "src");
    fs::path saved = fs::current_path();
    // The current folder is process-wide; it is restored right after the call and before any check
    // runs.
    fs::current_path(top_);
    auto found = locator_.gitDirectory("src/../src");
    fs::current_path(saved);
    EXPECT_EQ(found, top_ / ".git");
}

TEST_F(GitRepositoryLocatorTest, FollowsARelativeGitdirFileOfASubmodule) {
    fs::path lib = top_ / "lib";
    fs::path moduleDir = top_ / ".git" / "modules" / "lib";
    fs::create_directories(moduleDir.parent_path());
    // --separate-git-dir puts the module's git folder under the top repository's .git/modules, the
    // layout a submodule uses.
    ASSERT_EQ(git({"-c", "init.defaultBranch=main", "init", "-q", "--separate-git-dir", moduleDir.string(), lib.string()}), 0);
    // A branch name containing a slash checks that parsing keeps everything after refs/heads/.
    ASSERT_EQ(git({"-C", lib.string(), "symbolic-ref", "HEAD", "refs/heads/feature/login"}), 0);
    // The pointer is rewritten as a relative path, resolved against the folder that holds the .git
    // file.
    writeTextFile(lib / ".git", "gitdir: ../.git/modules/lib\n");
    ASSERT_EQ(git({"-C", lib.string(), "status", "--short"}), 0) << "git itself accepts the pointer";

    fs::create_directories(lib / "src");
    EXPECT_EQ(gitDirectory(lib / "src"), moduleDir);
    EXPECT_EQ(headOf(lib), "branch feature/login");
    // The top repository's HEAD is unaffected by the nested one.
    EXPECT_EQ(headOf(top_), "branch main");
}

TEST_F(GitRepositoryLocatorTest, FollowsTheAbsoluteGitdirFileOfALinkedWorktree) {
    // A commit must exist before a worktree can be added, and since no configuration is readable,
    // the identity is given inline.
    ASSERT_EQ(git({"-C", top_.string(), "-c", "user.name=Test", "-c", "user.email=test@example.invalid", "commit", "-q",
                   "--allow-empty", "-m", "first"}),
              0);
    // The space in the folder name checks that paths are not split on blanks.
    fs::path worktree = dir_ / "linked tree";
    ASSERT_EQ(git({"-C", top_.string(), "worktree", "add", "-q", "--detach", worktree.string()}), 0);
    ASSERT_TRUE(fs::is_regular_file(worktree / ".git"));

    auto gitDir = gitDirectory(worktree);
    ASSERT_TRUE(gitDir);
    // A linked worktree's git folder sits under .git/worktrees and is reached through an absolute
    // gitdir line.
    EXPECT_EQ(gitDir->parent_path(), top_ / ".git" / "worktrees");
    // The branch file holds the full hash and a line break, and substr(0, 7) gives the expected
    // short form.
    std::string commit = testing::readTextFile(top_ / ".git" / "refs" / "heads" / "main");
    EXPECT_EQ(headOf(worktree), "detached " + commit.substr(0, 7));
}

TEST_F(GitRepositoryLocatorTest, UsesALaterGitdirLineAndSkipsEmptyValues) {
    fs::path inner = top_ / "inner";
    fs::create_directories(inner);
    fs::create_directories(dir_ / "elsewhere");
    // Comment lines, other keys, blank lines, empty values and indented gitdir keys are skipped,
    // and the usable line is taken although it comes last. Its relative value resolves from inner,
    // so ../../elsewhere reaches dir_/elsewhere.
    writeTextFile(inner / ".git", "# a note\ncore: x\n\ngitdir:   \n  gitdir: not at the start\ngitdir:../../elsewhere\n");
    EXPECT_EQ(gitDirectory(inner), dir_ / "elsewhere");
    // The target is not checked for existence, but without a HEAD there is no HEAD file.
    EXPECT_EQ(locator_.headFileURL(inner.string()), std::nullopt);
}

TEST_F(GitRepositoryLocatorTest, CrLfDoesNotSplitPointerLines) {
    fs::path inner = top_ / "inner";
    fs::create_directories(inner);
    writeTextFile(inner / ".git", "gitdir: /tmp/one\r\ngitdir: /tmp/two\r\n");
    // Only a bare line feed ends a line, so the carriage return and the whole second line stay
    // inside the first value.
    EXPECT_EQ(gitDirectory(inner), fs::path("/tmp/one\r\ngitdir: /tmp/two"));
}

TEST_F(GitRepositoryLocatorTest, UnusableGitFilesArePassedOver) {
    // In every case the unusable .git file is passed over and the search continues upward to the
    // top repository.
    const std::pair<const char*, std::string> cases[] = {
        {"no gitdir line", "core: nothing here\n"},
        {"upper-case key", "GITDIR: ../.git\n"},
        {"empty file", ""},
        {"invalid UTF-8", "gitdir: /tmp/\xFF\xFE\n"},
        {"only an empty value", "gitdir:\n"},
    };
    for (const auto& [name, contents] : cases) {
        fs::path inner = top_ / "nested";
        // The folder is rebuilt for each case so that no earlier .git file remains.
        fs::remove_all(inner);
        fs::create_directories(inner / "deeper");
        writeTextFile(inner / ".git", contents);
        EXPECT_EQ(gitDirectory(inner / "deeper"), top_ / ".git") << name;
    }

    // A FIFO or a dangling link named ".git" is passed over without blocking.
    fs::path odd = top_ / "odd";
    fs::create_directories(odd);
    // A FIFO with no writer would block a reader, so the locator has to see that .git is not a
    // regular file before reading it.
    ASSERT_EQ(::mkfifo((odd / ".git").c_str(), 0600), 0);
    EXPECT_EQ(gitDirectory(odd), top_ / ".git");
    fs::path dangling = top_ / "dangling";
    fs::create_directories(dangling);
    fs::create_symlink(dir_ / "nowhere", dangling / ".git");
    EXPECT_EQ(gitDirectory(dangling), top_ / ".git");

    // Nor is a link to a device read, or a pointer file past 64 KiB.
    fs::path zero = top_ / "zero";
    fs::create_directories(zero);
    fs::create_symlink("/dev/zero", zero / ".git");
    EXPECT_EQ(gitDirectory(zero), top_ / ".git");
    fs::path huge = top_ / "huge";
    fs::create_directories(huge);
    // The valid gitdir line comes first, but the file is over 64 KiB, so the whole file is refused
    // rather than just its start being read.
    writeTextFile(huge / ".git", "gitdir: " + (dir_ / "elsewhere").string() + "\n" + std::string(64 * 1024, '\n'));
    EXPECT_EQ(gitDirectory(huge), top_ / ".git");
    // A link to a pointer file is followed, as git does.
    fs::path pointed = top_ / "pointed";
    fs::create_directories(pointed);
    writeTextFile(dir_ / "pointer", "gitdir: " + (dir_ / "elsewhere").string() + "\n");
    fs::create_symlink(dir_ / "pointer", pointed / ".git");
    EXPECT_EQ(gitDirectory(pointed), dir_ / "elsewhere");

    // A link to a folder counts as a folder.
    fs::path linked = top_ / "linked";
    fs::create_directories(linked);
    fs::create_symlink(top_ / ".git", linked / ".git");
    // The link itself, not its target, is returned as the git folder.
    EXPECT_EQ(gitDirectory(linked), linked / ".git");
}

TEST_F(GitRepositoryLocatorTest, GarbageOrMissingHeadGivesAbsent) {
    writeTextFile(top_ / ".git" / "HEAD", "\xFF\xFE not a head");
    EXPECT_EQ(headOf(top_), "<unparsable>");
    fs::remove(top_ / ".git" / "HEAD");
    // The git folder is still found after HEAD is removed; only headFileURL becomes absent.
    EXPECT_EQ(gitDirectory(top_), top_ / ".git");
    EXPECT_EQ(locator_.headFileURL(top_.string()), std::nullopt);
}

TEST_F(GitRepositoryLocatorTest, AFolderOutsideAnyRepositoryGivesAbsent) {
    // The test is skipped when any ancestor of the temporary folder holds .git, because the upward
    // walk would find it.
    for (fs::path folder = dir_.path(); ; folder = folder.parent_path()) {
        if (fs::exists(folder / ".git")) GTEST_SKIP() << "a repository encloses the temporary folder";
        // The root is its own parent, which ends the loop.
        if (folder == folder.parent_path()) break;
    }
    fs::create_directories(dir_ / "plain" / "x");
    EXPECT_EQ(gitDirectory(dir_ / "plain" / "x"), std::nullopt);
    EXPECT_EQ(locator_.headFileURL((dir_ / "plain").string()), std::nullopt);
}

}  // namespace
}  // namespace tavrin
