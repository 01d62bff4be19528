#pragma once

#include <gtest/gtest.h>

#include "app/services/process_runner.h"
#include "support/temp_dir.h"

namespace tavrin::testing {

// Repositories made by the test: git with an isolated HOME, no system
// configuration and a fixed identity.
class GitFixture : public ::testing::Test {
protected:
    GitFixture() {
        std::filesystem::create_directories(dir / "home");
        environment.set("HOME", (dir / "home").string());
        environment.set("XDG_CONFIG_HOME", (dir / "home" / ".config").string());
        environment.set("GIT_CONFIG_NOSYSTEM", "1");
        environment.set("GIT_CONFIG_GLOBAL", std::nullopt);
        environment.set("GIT_DIR", std::nullopt);
        environment.set("GIT_WORK_TREE", std::nullopt);
        environment.set("GIT_SSH_COMMAND", std::nullopt);
        for (const char* name : {"GIT_AUTHOR_NAME", "GIT_COMMITTER_NAME"}) environment.set(name, "Tavrin Test");
        for (const char* name : {"GIT_AUTHOR_EMAIL", "GIT_COMMITTER_EMAIL"}) environment.set(name, "test@localhost");
    }

    // Runs git in `folder`; the test fails when git does.
    std::string git(const std::filesystem::path& folder, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"-C", folder.string()});
        auto output = ProcessRunner::run("/usr/bin/git", arguments);
        EXPECT_EQ(output.terminationStatus, 0) << output.standardError;
        return output.standardOutput;
    }

    // A new repository on branch "main", with one commit unless `commit` is false.
    std::filesystem::path repository(const std::string& name, bool commit = true) {
        auto folder = dir / name;
        std::filesystem::create_directories(folder);
        git(folder, {"init", "-q", "-b", "main"});
        if (commit) {
            writeTextFile(folder / "a.txt", "one\ntwo\nthree\n");
            git(folder, {"add", "."});
            git(folder, {"commit", "-q", "-m", "first"});
        }
        return folder;
    }

    void commitFile(const std::filesystem::path& folder, const std::string& file, const std::string& text) {
        writeTextFile(folder / file, text);
        git(folder, {"add", file});
        git(folder, {"commit", "-q", "-m", file});
    }

    TempDir dir;
    ScopedEnvironment environment;
};

}  // namespace tavrin::testing
