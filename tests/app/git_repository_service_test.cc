// Status, pull and push through the real git against repositories the test
// makes, and the pure readers of git's output.
#include "app/git_fixture.h"

#include <sys/stat.h>

#include "app/services/git_repository_service.h"
#include "app/utilities/shell_escaping.h"
#include "core/process_launch_error.h"
#include "core/text.h"
#include "support/process_probe.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using Status = GitRepositoryService::RepositoryStatus;
using testing::writeTextFile;

class GitRepositoryServiceTest : public testing::GitFixture {
protected:
    GitRepositoryService service;

    // An executable script standing in for git.
    std::filesystem::path script(const std::string& name, const std::string& body) {
        auto file = dir / name;
        writeTextFile(file, "#!/bin/sh\n" + body);
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        return file;
    }

    // A bare remote and a clone of it that tracks its "main".
    std::pair<std::filesystem::path, std::filesystem::path> remoteAndClone() {
        auto seed = repository("seed");
        auto remote = dir / "remote.git";
        git(dir.path(), {"clone", "-q", "--bare", seed.string(), remote.string()});
        git(dir.path(), {"clone", "-q", remote.string(), (dir / "clone").string()});
        return {remote, dir / "clone"};
    }
};

TEST(GitOutputReaders, NumstatAndBranchHeaders) {
    EXPECT_EQ(GitRepositoryService::repositoryStatus("3\t1\ta.txt\n-\t-\timage.png\n10\t0\told name => new\tname\r\n\n", ""),
              (Status{13, 1, 0, 0}));
    EXPECT_EQ(GitRepositoryService::repositoryStatus("5\n\t\t\n2\t\t7\nx\ty\tz\u2028" "4\t4\tf", ""), (Status{6, 11, 0, 0}));
    struct Case {
        std::string porcelain;
        std::pair<std::int64_t, std::int64_t> expected;
    };
    std::vector<Case> cases{
        {"# branch.oid abc\n# branch.head main\n# branch.upstream origin/main\n# branch.ab +3 -1\n", {3, 1}},
        {"# branch.ab +3\n# branch.ab  +2   -5\n", {2, 5}},
        {"# branch.ab +x -1\n", {0, 1}},
        {"# branch.head main\n1 .M N... 100644 100644 100644 a b a.txt\n", {0, 0}},
        {"# branch.ab +1 -2 extra\n", {0, 0}},
        {"", {0, 0}},
    };
    for (const auto& [porcelain, expected] : cases) EXPECT_EQ(GitRepositoryService::commitCounts(porcelain), expected) << porcelain;
}

TEST_F(GitRepositoryServiceTest, StatusCountsTrackedLinesAndCommitsAgainstTheUpstream) {
    auto [remote, clone] = remoteAndClone();
    writeTextFile(clone / "a.txt", "one\nTWO\nthree\nfour\n");  // 2 added, 1 deleted
    writeTextFile(clone / "untracked.txt", "not\ncounted\n");
    writeTextFile(clone / "staged.txt", "x\n");
    git(clone, {"add", "staged.txt"});
    EXPECT_EQ(service.status(clone.string()), (Status{3, 1, 0, 0}));

    // Three commits to push, one to pull.
    auto other = dir / "other";
    git(dir.path(), {"clone", "-q", remote.string(), other.string()});
    commitFile(other, "theirs.txt", "t\n");
    git(other, {"push", "-q"});
    git(clone, {"stash", "-q", "--include-untracked"});
    for (int i = 0; i < 3; ++i) commitFile(clone, "mine" + std::to_string(i) + ".txt", "m\n");
    git(clone, {"fetch", "-q"});
    EXPECT_EQ(service.status(clone.string()), (Status{0, 0, 3, 1}));

    // A binary change counts nothing; no upstream gives no commits.
    auto local = repository("local");
    writeTextFile(local / "bin.dat", std::string("\0\1\2", 3));
    git(local, {"add", "bin.dat"});
    git(local, {"commit", "-q", "-m", "bin"});
    writeTextFile(local / "bin.dat", std::string("\0\3\4\5", 4));
    EXPECT_EQ(service.status(local.string()), (Status{0, 0, 0, 0}));
}

TEST_F(GitRepositoryServiceTest, NoStatusWithoutARepositoryACommitOrGit) {
    auto empty = repository("empty", false);
    std::filesystem::create_directories(dir / "plain");
    EXPECT_EQ(service.status(empty.string()), std::nullopt) << "no commits: no status at all, not zeros";
    EXPECT_EQ(service.status((dir / "plain").string()), std::nullopt);
    EXPECT_EQ(GitRepositoryService(dir / "no-git").status(repository("repo").string()), std::nullopt);
    EXPECT_THROW(GitRepositoryService(dir / "no-git").push(empty.string()), ProcessLaunchError);
}

TEST_F(GitRepositoryServiceTest, PullFastForwardsAndARejectedPushGivesGitsTrimmedMessage) {
    auto [remote, clone] = remoteAndClone();
    auto other = dir / "other";
    git(dir.path(), {"clone", "-q", remote.string(), other.string()});
    commitFile(other, "theirs.txt", "t\n");
    git(other, {"push", "-q"});
    service.pull(clone.string());
    EXPECT_TRUE(std::filesystem::exists(clone / "theirs.txt"));

    auto hook = remote / "hooks" / "pre-receive";
    writeTextFile(hook, "#!/bin/sh\necho 'refused by the test hook' >&2\nexit 1\n");
    std::filesystem::permissions(hook, std::filesystem::perms::owner_all);
    commitFile(clone, "mine.txt", "m\n");
    try {
        service.push(clone.string());
        ADD_FAILURE() << "the push should fail";
    } catch (const GitRepositoryService::CommandError& error) {
        EXPECT_EQ(error.operation(), "Git push");
        EXPECT_NE(error.output().terminationStatus, 0);
        std::string message = error.what();
        EXPECT_NE(message.find("refused by the test hook"), std::string::npos) << message;
        EXPECT_EQ(message, trimmed(error.output().standardError));
        EXPECT_FALSE(message.ends_with("\n"));
    }
}

TEST_F(GitRepositoryServiceTest, GitGetsItsArgumentsNullInputAndNoPromptAndSilentFailuresShowTheExitCode) {
    auto record = dir / "record";
    auto fakeGit = script("git", "printf '%s|' \"$@\" >> \"" + record.string() + "\"\n"
                                 "printf '%s|%s\\n' \"$GIT_TERMINAL_PROMPT\" \"$(readlink /proc/self/fd/0)\" >> \"" +
                                     record.string() + "\"\nexit 128\n");
    GitRepositoryService fake(fakeGit);
    try {
        fake.push("/some folder");
        ADD_FAILURE();
    } catch (const GitRepositoryService::CommandError& error) {
        EXPECT_STREQ(error.what(), "Git push failed with exit code 128.");
    }
    try {
        fake.pull("/some folder");
        ADD_FAILURE();
    } catch (const GitRepositoryService::CommandError& error) {
        EXPECT_STREQ(error.what(), "Git pull failed with exit code 128.");
    }
    EXPECT_EQ(fake.status("/some folder"), std::nullopt);
    EXPECT_EQ(testing::readTextFile(record),
              "-C|/some folder|push|0|/dev/null\n"
              "-C|/some folder|pull|--ff-only|0|/dev/null\n"
              "-C|/some folder|status|--porcelain=v2|--branch|0|/dev/null\n");
}

TEST_F(GitRepositoryServiceTest, AHangingRemoteEndsWithTheTimeOutTextAndLeavesNoChild) {
    auto [remote, clone] = remoteAndClone();
    auto pidFile = dir / "ssh.pid";
    // The stand-in for ssh ignores SIGTERM, so only the SIGKILL that follows ends it.
    auto ssh = script("slow-ssh", "trap '' TERM\necho $$ > \"" + pidFile.string() + "\"\nexec sleep 60\n");
    git(clone, {"remote", "set-url", "origin", "ssh://git@localhost/remote.git"});
    environment.set("GIT_SSH_COMMAND", ShellEscaping::quote(ssh.string()));  // git hands it to a shell
    commitFile(clone, "mine.txt", "m\n");

    GitRepositoryService limited("/usr/bin/git", 1s);
    try {
        limited.push(clone.string());
        ADD_FAILURE() << "the push should time out";
    } catch (const GitRepositoryService::CommandError& error) {
        EXPECT_STREQ(error.what(), "Git push did not finish within 1 second.");
        EXPECT_EQ(error.timeLimit(), 1s);
    }
    pid_t sshPid = testing::waitForPidFile(pidFile, 5s);
    ASSERT_GT(sshPid, 0);
    EXPECT_TRUE(testing::waitUntilProcessEnds(sshPid, 10s));
    EXPECT_EQ(GitRepositoryService::CommandError::description("Git pull", {}, 120s),
              "Git pull did not finish within 120 seconds.");
}

}  // namespace
}  // namespace tavrin
