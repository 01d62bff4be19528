#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/models/process_output.h"
#include "app/services/git_repository_operations.h"

namespace tavrin {

// The one place that runs git for a command's folder: the line and commit
// counts of the quick-action bar, and a fast-forward-only pull and a plain
// push. Git always gets its folder through "-C", standard input from
// /dev/null and no terminal prompt; pull and push end after a time limit.
// Calls are served one after another.
class GitRepositoryService : public GitRepositoryOperations {
public:
    using RepositoryStatus = GitRepositoryOperations::RepositoryStatus;

    // A failed pull or push. `what()` is the text shown to the user: git's
    // trimmed standard error, else "<operation> failed with exit code N.", or
    // "<operation> did not finish within N seconds." when the limit ended it.
    class CommandError : public std::runtime_error {
    public:
        CommandError(std::string operation, ProcessOutput output, std::optional<std::chrono::seconds> timeLimit = {});

        const std::string& operation() const { return operation_; }
        const ProcessOutput& output() const { return output_; }
        // Set when git was ended for outliving this limit.
        const std::optional<std::chrono::seconds>& timeLimit() const { return timeLimit_; }

        static std::string description(const std::string& operation, const ProcessOutput& output,
                                       const std::optional<std::chrono::seconds>& timeLimit);

    private:
        std::string operation_;
        ProcessOutput output_;
        std::optional<std::chrono::seconds> timeLimit_;
    };

    static constexpr std::chrono::seconds kNetworkTimeLimit{120};

    explicit GitRepositoryService(std::filesystem::path gitURL = "/usr/bin/git",
                                  std::chrono::seconds networkTimeLimit = kNetworkTimeLimit);

    const std::filesystem::path& gitURL() const { return gitURL_; }

    // Nothing on any failure (no repository, no commit yet, no git, ...).
    std::optional<RepositoryStatus> status(const std::string& folder) override;
    // Throw ProcessLaunchError or CommandError.
    void pull(const std::string& folder) override;
    void push(const std::string& folder) override;

    static RepositoryStatus repositoryStatus(std::string_view numstat, std::string_view porcelainStatus);
    // Commits to push, commits to pull.
    static std::pair<std::int64_t, std::int64_t> commitCounts(std::string_view porcelainStatus);

private:
    ProcessOutput runGit(const std::vector<std::string>& arguments, bool limited) const;
    void runNetworkCommand(const std::string& operation, const std::vector<std::string>& arguments);

    const std::filesystem::path gitURL_;
    const std::chrono::seconds networkTimeLimit_;
    std::mutex mutex_;
};

}  // namespace tavrin
