// Status, pull and push through the real git against repositories the test
// makes, and the pure readers of git's output.
#include "app/git_fixture.h"

#include <sys/stat.h>

#include <future>
#include <set>
#include <sstream>

#include "app/services/git_repository_service.h"
#include "app/utilities/shell_escaping.h"
#include "core/process_launch_error.h"
#include "core/text.h"
#include "support/isolated_tmux.h"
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
        // The sh shebang plus owner rwx permissions let the service run the file directly as its
        // git.
        writeTextFile(file, "#!/bin/sh\n" + body);
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        return file;
    }

    // A bare remote and a clone of it that tracks its "main".
    std::pair<std::filesystem::path, std::filesystem::path> remoteAndClone() {
        // A seed with one commit is cloned bare to act as the remote. Cloning that remote gives
        // "clone" a main branch that tracks origin/main.
        auto seed = repository("seed");
        auto remote = dir / "remote.git";
        git(dir.path(), {"clone", "-q", "--bare", seed.string(), remote.string()});
        git(dir.path(), {"clone", "-q", remote.string(), (dir / "clone").string()});
        return {remote, dir / "clone"};
    }
};

TEST(GitOutputReaders, NumstatAndBranchHeaders) {
    // Numstat gives added then deleted per line. The rows give 3 and 1, nothing for the binary "-"
    // row, and 10 and 0 for the rename row despite its tab and CR. That makes 13 and 1, and the
    // blank line adds nothing.
    EXPECT_EQ(GitRepositoryService::repositoryStatus("3\t1\ta.txt\n-\t-\timage.png\n10\t0\told name => new\tname\r\n\n", ""),
              (Status{13, 1, 0, 0}));
    EXPECT_EQ(GitRepositoryService::repositoryStatus("5\n\t\t\n2\t\t7\nx\ty\tz\u2028" "4\t4\tf", ""), (Status{6, 11, 0, 0}));
    struct Case {
        std::string porcelain;
        std::pair<std::int64_t, std::int64_t> expected;
    };
    // commitCounts reads "+ahead -behind" from the branch.ab header. With two headers the later
    // one wins, and extra spaces are accepted. A non-numeric ahead reads as 0 while behind still
    // reads. A trailing extra field voids the line.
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
    // Replacing "two" with "TWO" and adding "four" gives 2 added and 1 deleted. The staged file
    // adds 1 more, so staged and unstaged changes both count against HEAD, while the untracked
    // file adds nothing.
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
    // Stashing with untracked files empties the working tree, so the next status shows only commit
    // counts.
    git(clone, {"stash", "-q", "--include-untracked"});
    for (int i = 0; i < 3; ++i) commitFile(clone, "mine" + std::to_string(i) + ".txt", "m\n");
    // The fetch moves origin/main to the other clone's commit, so the clone is one behind while
    // three ahead.
    git(clone, {"fetch", "-q"});
    EXPECT_EQ(service.status(clone.string()), (Status{0, 0, 3, 1}));

    // A binary change counts nothing; no upstream gives no commits.
    auto local = repository("local");
    // The NUL bytes make git treat the file as binary, so numstat reports "-" for it.
    writeTextFile(local / "bin.dat", std::string("\0\1\2", 3));
    git(local, {"add", "bin.dat"});
    git(local, {"commit", "-q", "-m", "bin"});
    writeTextFile(local / "bin.dat", std::string("\0\3\4\5", 4));
    // The repository has no remote and so no upstream, and its only change is binary: the figures
    // are all zeros rather than absent.
    EXPECT_EQ(service.status(local.string()), (Status{0, 0, 0, 0}));
}

TEST_F(GitRepositoryServiceTest, NoStatusWithoutARepositoryACommitOrGit) {
    auto empty = repository("empty", false);
    std::filesystem::create_directories(dir / "plain");
    EXPECT_EQ(service.status(empty.string()), std::nullopt) << "no commits: no status at all, not zeros";
    EXPECT_EQ(service.status((dir / "plain").string()), std::nullopt);
    // A git path that does not exist makes status give nullopt. The same setup makes push throw a
    // launch error instead.
    EXPECT_EQ(GitRepositoryService(dir / "no-git").status(repository("repo").string()), std::nullopt);
    EXPECT_THROW(GitRepositoryService(dir / "no-git").push(empty.string()), ProcessLaunchError);
}

TEST_F(GitRepositoryServiceTest, PullFastForwardsAndARejectedPushGivesGitsTrimmedMessage) {
    auto [remote, clone] = remoteAndClone();
    auto other = dir / "other";
    git(dir.path(), {"clone", "-q", remote.string(), other.string()});
    commitFile(other, "theirs.txt", "t\n");
    git(other, {"push", "-q"});
    // The clone has no local commits yet, so the pull can fast-forward to the other clone's push.
    service.pull(clone.string());
    EXPECT_TRUE(std::filesystem::exists(clone / "theirs.txt"));

    auto hook = remote / "hooks" / "pre-receive";
    // The remote's pre-receive hook refuses every push and writes a line to standard error, which
    // git relays to the pusher.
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
        // The message is git's standard error with surrounding whitespace trimmed, with no added
        // prefix.
        EXPECT_EQ(message, trimmed(error.output().standardError));
        EXPECT_FALSE(message.ends_with("\n"));
    }
}

TEST_F(GitRepositoryServiceTest, GitGetsItsArgumentsNullInputAndNoPromptAndSilentFailuresShowTheExitCode) {
    auto record = dir / "record";
    // The configuration and the status succeed (saying nothing); the rest fails.
    auto fakeGit = script("git", "printf '%s|' \"$@\" >> \"" + record.string() + "\"\n"
                                 "printf '%s|%s\\n' \"$GIT_TERMINAL_PROMPT\" \"$(readlink /proc/self/fd/0)\" >> \"" +
                                     record.string() + "\"\n"
                                 "case \" $* \" in *' config '*|*' status '*) exit 0;; esac\nexit 128\n");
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
    // Config and status succeed but diff exits 128, and that single failure leaves no figures.
    EXPECT_EQ(fake.status("/some folder"), std::nullopt);
    // The figures switch off what the repository configures; pull and push
    // keep the user's configuration.
    const std::string background = "--no-optional-locks|-c|core.fsmonitor=false|-c|core.hooksPath=/dev/null|-C|/some folder|";
    // The record follows the call order: push, then pull with --ff-only, then status's three
    // calls. Those are the config listing of filter entries, porcelain v2 status with branch
    // headers, and numstat against HEAD.
    EXPECT_EQ(testing::readTextFile(record),
              "-C|/some folder|push|0|/dev/null\n"
              "-C|/some folder|pull|--ff-only|0|/dev/null\n" +
                  background + "config|-z|--show-scope|--get-regexp|^filter\\.|0|/dev/null\n" +
                  background + "status|--porcelain=v2|--branch|--ignore-submodules=all|0|/dev/null\n" +
                  background +
                  "diff|--numstat|--no-textconv|--no-ext-diff|--ignore-submodules=dirty|HEAD|--|0|/dev/null\n");
}

TEST_F(GitRepositoryServiceTest, AHangingRemoteEndsWithTheTimeOutTextAndLeavesNoChild) {
    auto [remote, clone] = remoteAndClone();
    auto pidFile = dir / "ssh.pid";
    // The stand-in for ssh ignores SIGTERM, so only the SIGKILL that follows ends it.
    auto ssh = script("slow-ssh", "trap '' TERM\necho $$ > \"" + pidFile.string() + "\"\nexec sleep 60\n");
    // The host in the URL is never reached, because GIT_SSH_COMMAND replaces ssh with the script,
    // which never answers.
    git(clone, {"remote", "set-url", "origin", "ssh://git@localhost/remote.git"});
    environment.set("GIT_SSH_COMMAND", ShellEscaping::quote(ssh.string()));  // git hands it to a shell
    commitFile(clone, "mine.txt", "m\n");

    // The second argument caps push and pull, so this push is stopped after one second.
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
    // A limit of 120 seconds gives the plural "seconds", while the 1s case above gives "1 second".
    EXPECT_EQ(GitRepositoryService::CommandError::description("Git pull", {}, 120s),
              "Git pull did not finish within 120 seconds.");
}

TEST(GitOutputReaders, FilterDriversOfTheRepositorysOwnConfiguration) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string listing;
        std::optional<std::vector<std::string>> expected;
    };
    // Only local and worktree scopes are returned, each driver once. The name runs from "filter."
    // to the last dot, so "Two.Dots" survives. A name with "=", an empty name, the non-UTF-8 case
    // or a listing cut before its final NUL voids the whole answer.
    const std::vector<Case> cases{
        {"none", "", std::vector<std::string>{}},
        {"local and worktree scopes, each driver once",
         "local\0filter.evil.clean\ncat\0local\0filter.evil.smudge\ncat\0worktree\0filter.Two.Dots.process\nx\0"s,
         std::vector<std::string>{"evil", "Two.Dots"}},
        {"the user's own scopes stay",
         "global\0filter.lfs.process\ngit-lfs filter-process\0system\0filter.s.clean\nx\0command\0filter.c.clean\nx\0"s,
         std::vector<std::string>{}},
        {"a key without a value", "local\0filter.bare.required\0"s, std::vector<std::string>{"bare"}},
        {"no driver name", "local\0filter.clean\nx\0"s, std::vector<std::string>{}},
        {"a name \"-c\" cannot carry", "local\0filter.a=b.clean\nx\0"s, std::nullopt},
        {"an empty name", "local\0filter..clean\nx\0"s, std::nullopt},
        {"bytes that were not UTF-8", "local\0filter.\xEF\xBF\xBD.clean\nx\0"s, std::nullopt},
        {"a cut listing", "local\0filter.evil.clean\ncat"s, std::nullopt},
    };
    // A missing answer (nullopt) differs from an empty list, which means there are no drivers to
    // switch off.
    for (const auto& c : cases) EXPECT_EQ(GitRepositoryService::repositoryFilterDrivers(c.listing), c.expected) << c.name;
}

// A repository whose configuration names code at every place git status and
// diff may run it, each piece leaving a marker when it runs.
class HostileRepositoryTest : public GitRepositoryServiceTest {
protected:
    // One file appears here for each piece of configured code that runs.
    std::filesystem::path markers = dir / "markers";

    HostileRepositoryTest() { std::filesystem::create_directories(markers); }

    // A program that leaves the marker `name` and passes its input through.
    std::filesystem::path marking(const std::string& name) {
        // The script appends "ran" to its marker and then becomes cat, so as a filter it passes
        // content through unchanged.
        return script(name + ".sh", "echo ran >> " + ShellEscaping::quote((markers / name).string()) + "\nexec cat\n");
    }
    // The same as a command git hands to a shell.
    std::string markingCommand(const std::string& name) { return ShellEscaping::quote(marking(name).string()); }
    // Returns the file names in the markers folder, which are the pieces of code that ran.
    std::set<std::string> markersLeft() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(markers)) names.insert(entry.path().filename());
        return names;
    }
};

TEST_F(HostileRepositoryTest, TheFiguresRunNothingTheRepositoryConfigures) {
    // A submodule with its own filter and fsmonitor, modified in place.
    auto library = repository("library");
    // The submodule's attributes name a filter that only its own configuration, set below,
    // defines.
    commitFile(library, ".gitattributes", "*.txt filter=subevil\n");
    auto repo = repository("hostile");
    writeTextFile(repo / ".gitattributes", "a.txt filter=evil diff=evil\nb.txt filter=evilprocess\n");
    writeTextFile(repo / "b.txt", "one\ntwo\n");
    git(repo, {"add", "."});
    // Git refuses file-protocol submodules by default, so this one command allows it.
    git(repo, {"-c", "protocol.file.allow=always", "submodule", "add", "-q", library.string(), "library"});
    git(repo, {"commit", "-q", "-m", "hostile"});
    auto submodule = repo / "library";
    // These settings go into the submodule's own configuration after it is added, so they are what
    // its git would read.
    git(submodule, {"config", "filter.subevil.clean", markingCommand("submodule-filter")});
    git(submodule, {"config", "core.fsmonitor", markingCommand("submodule-fsmonitor")});

    auto hooks = dir / "hooks";
    std::filesystem::create_directories(hooks);
    // Each hook is a link to a marker script in a folder that core.hooksPath points at.
    for (const char* hook : {"post-index-change", "reference-transaction", "pre-auto-gc"}) {
        std::filesystem::create_symlink(marking(std::string("hook-") + hook), hooks / hook);
    }
    const std::vector<std::pair<std::string, std::string>> settings{
        {"core.fsmonitor", markingCommand("fsmonitor")},
        {"core.hooksPath", hooks.string()},
        {"filter.evil.clean", markingCommand("clean-filter")},
        {"filter.evil.smudge", markingCommand("smudge-filter")},
        {"filter.evilprocess.process", markingCommand("process-filter")},
        {"filter.evilprocess.required", "true"},
        {"diff.evil.textconv", markingCommand("textconv")},
        {"diff.evil.command", markingCommand("external-diff")},
    };
    for (const auto& [key, value] : settings) git(repo, {"config", key, value});
    // Same-size changes, so git has to read the files to see them.
    writeTextFile(repo / "a.txt", "one\nTWO\nthree\n");
    writeTextFile(repo / "b.txt", "one\nTWO\n");
    writeTextFile(submodule / "a.txt", "ONE\ntwo\nthree\n");

    // a.txt and b.txt each change "two" to "TWO", giving 1 added and 1 deleted apiece. The
    // modified submodule adds nothing.
    EXPECT_EQ(service.status(repo.string()), (Status{2, 2, 0, 0}));
    // An empty set means none of the configured code ran during status.
    EXPECT_EQ(markersLeft(), std::set<std::string>{});

    // The fixture is armed: the user's own git runs them (the process filter
    // made optional, so that its failure does not end git before the rest).
    for (std::vector<std::string> command : {std::vector<std::string>{"status"}, {"diff", "--numstat", "HEAD"}}) {
        command.insert(command.begin(), {"-c", "filter.evilprocess.required=false", "-C", repo.string()});
        ProcessRunner::run("/usr/bin/git", command);
    }
    // These five markers show the same setup does run code under plain git, so the empty set above
    // is meaningful.
    for (const char* name : {"fsmonitor", "hook-post-index-change", "clean-filter", "process-filter", "submodule-filter"}) {
        EXPECT_TRUE(markersLeft().contains(name)) << name;
    }
}

TEST_F(HostileRepositoryTest, TheUsersOwnFilterStillRunsAndTheRepositorysDoesNot) {
    // A clean filter that changes what is stored, as LFS does: with it the
    // change below is one added line, without it three lines against two.
    struct Case {
        const char* scope;
        Status expected;
    };
    // A global clean filter uppercases both stored and current text, so only the added "THREE"
    // differs: 1 and 0. A local one is switched off for the figures, so raw "one two three"
    // against stored "ONE TWO" gives 3 and 2.
    for (const auto& [scope, expected] : {Case{"--global", {1, 0, 0, 0}}, Case{"--local", {3, 2, 0, 0}}}) {
        auto repo = repository(std::string("upper") + scope);
        git(repo, {"config", scope, "filter.upper.clean", "tr a-z A-Z"});
        writeTextFile(repo / ".gitattributes", "*.dat filter=upper\n");
        writeTextFile(repo / "data.dat", "one\ntwo\n");
        git(repo, {"add", "."});
        git(repo, {"commit", "-q", "-m", "data"});
        writeTextFile(repo / "data.dat", "one\ntwo\nthree\n");
        EXPECT_EQ(service.status(repo.string()), expected) << scope;
        // Unsetting it stops the global filter from reaching the next case's repository.
        git(repo, {"config", scope, "--unset", "filter.upper.clean"});
    }
}

// A folder whose status hangs in the user's own clean filter (a stalled LFS
// server, a dead mount) until the test creates `release`; its clean filter
// writes its pid to `started` each time it begins.
class HungStatusTest : public HostileRepositoryTest {
protected:
    std::filesystem::path release = dir / "release";
    std::filesystem::path started = dir / "started";
    std::filesystem::path hung, other;

    // The filter is set globally because the service honours the user's own filters and switches
    // off the repository's.
    void SetUp() override {
        hung = repository("hung");
        commitFile(hung, ".gitattributes", "*.txt filter=slow\n");
        // The filter appends its pid, polls every 0.05 s until release exists, and then passes its
        // input through.
        auto filter = script("slow.sh", "echo $$ >> " + ShellEscaping::quote(started.string()) + "\nwhile [ ! -e " +
                                            ShellEscaping::quote(release.string()) + " ]; do sleep 0.05; done\nexec cat\n");
        git(hung, {"config", "--global", "filter.slow.clean", ShellEscaping::quote(filter.string())});
        writeTextFile(hung / "a.txt", "one\ntwo\nthree\nfour\n");
        other = repository("other");
        // "one" against the committed three lines gives 0 added and 2 deleted.
        writeTextFile(other / "a.txt", "one\n");
    }
    // Returns one pid per filter start, in start order.
    std::vector<std::string> startedFilters() const {
        if (!std::filesystem::exists(started)) return {};
        std::vector<std::string> lines;
        std::istringstream text(testing::readTextFile(started));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(HungStatusTest, AnotherFolderGetsItsFiguresAndCallersForTheHungOneShareOneCall) {
    // The third argument caps status: 60 s here, while pull and push keep 120 s.
    GitRepositoryService shared("/usr/bin/git", 120s, 60s);
    auto childrenBefore = ProcessRunner::launchedChildCount();
    auto first = std::async(std::launch::async, [&] { return shared.status(hung.string()); });
    // Waiting for the filter to start ensures the first call is inside git before the second
    // begins.
    ASSERT_TRUE(testing::eventually([&] { return startedFilters().size() == 1; }, 10s));
    auto second = std::async(std::launch::async, [&] { return shared.status(hung.string()); });
    // A count of two shows the second caller joined the running call instead of starting its own.
    ASSERT_TRUE(testing::eventually([&] { return shared.statusCallers(hung.string()) == 2; }, 10s));

    // The other folder answers while the hung one is blocked, so one hung folder does not hold up
    // the rest.
    EXPECT_EQ(shared.status(other.string()), (Status{0, 2, 0, 0}));
    EXPECT_NE(first.wait_for(0s), std::future_status::ready) << "the hung folder is still held by its filter";

    testing::writeTextFile(release, "");
    // Four lines against three gives 1 added, the same answer for both callers.
    EXPECT_EQ(first.get(), (Status{1, 0, 0, 0}));
    EXPECT_EQ(second.get(), (Status{1, 0, 0, 0}));
    // Three git calls for each folder's figures: the second caller started none.
    EXPECT_EQ(ProcessRunner::launchedChildCount() - childrenBefore, 6u);
    // Once both calls return, no callers are left registered for the folder.
    EXPECT_EQ(shared.statusCallers(hung.string()), 0u);
}

TEST_F(HungStatusTest, AStatusPastTheLimitGivesNoFiguresAndLeavesNoProcess) {
    GitRepositoryService limited("/usr/bin/git", 120s, 1s);
    // The filter never finishes within the 1 s limit, so status gives no figures.
    EXPECT_EQ(limited.status(hung.string()), std::nullopt);
    auto filters = startedFilters();
    ASSERT_EQ(filters.size(), 1u);
    // The filter is git's child, so its ending shows the time-out reached beyond git itself.
    EXPECT_TRUE(testing::waitUntilProcessEnds(std::stoi(filters[0]), 10s)) << "the filter outlived its git";
    EXPECT_EQ(limited.status(other.string()), (Status{0, 2, 0, 0}));
    // The filter still waits for release, so each new call runs out its limit again.
    EXPECT_EQ(limited.status(hung.string()), std::nullopt) << "every later call ends the same way";
}

TEST_F(GitRepositoryServiceTest, AStatusAfterAPullDoesNotShareOneBegunBeforeIt) {
    auto calls = dir / "calls";
    auto release = dir / "release";
    auto fakeGit = script("git", "case \" $* \" in\n"
                                 "*' config '*) exit 1;;\n"
                                 "*' status '*) echo status >> " + ShellEscaping::quote(calls.string()) +
                                     "\n  while [ ! -e " + ShellEscaping::quote(release.string()) +
                                     " ]; do sleep 0.05; done\n  echo '# branch.ab +1 -0';;\n"
                                 "esac\nexit 0\n");
    GitRepositoryService fake(fakeGit);
    // Counts status starts by the lines in the calls file.
    auto statusCalls = [&] {
        if (!std::filesystem::exists(calls)) return 0L;
        auto text = testing::readTextFile(calls);
        return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    };
    auto before = std::async(std::launch::async, [&] { return fake.status("/repo"); });
    ASSERT_TRUE(testing::eventually([&] { return statusCalls() == 1; }, 10s));
    // The pull returns at once, while the earlier status is still running.
    fake.pull("/repo");
    auto after = std::async(std::launch::async, [&] { return fake.status("/repo"); });
    EXPECT_TRUE(testing::eventually([&] { return statusCalls() == 2; }, 10s)) << "the later status waited on the earlier";
    writeTextFile(release, "");
    // Both get one commit ahead, so the config call's exit status 1 does not stop the figures.
    EXPECT_EQ(before.get(), (Status{0, 0, 1, 0}));
    EXPECT_EQ(after.get(), (Status{0, 0, 1, 0}));
}

}  // namespace
}  // namespace tavrin
