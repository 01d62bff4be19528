#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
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
// /dev/null, no terminal prompt and a time limit that ends its whole process
// group.
//
// The figures are asked for without the user doing anything, in folders the
// app does not own: those calls take no optional locks and run none of the
// code the repository's own configuration names (fsmonitor, hooks, textconv,
// external diff, filter drivers of its local config, its submodules' status);
// filter drivers of the user's own configuration (LFS) still run. Pull and
// push, which the user asks for, keep the user's whole configuration.
//
// Folders are served independently: a hung folder holds up no other. Status
// calls for a folder while one is under way share its answer, unless a pull
// or push ended since it began; pulls and pushes of a folder run one at a time.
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
    // For all the git calls of one status together.
    static constexpr std::chrono::seconds kStatusTimeLimit{10};

    explicit GitRepositoryService(std::filesystem::path gitURL = "/usr/bin/git",
                                  std::chrono::seconds networkTimeLimit = kNetworkTimeLimit,
                                  std::chrono::milliseconds statusTimeLimit = kStatusTimeLimit);

    const std::filesystem::path& gitURL() const { return gitURL_; }

    // Nothing on any failure (no repository, no commit yet, no git, the time
    // limit, ...).
    std::optional<RepositoryStatus> status(const std::string& folder) override;
    // Throw ProcessLaunchError or CommandError.
    void pull(const std::string& folder) override;
    void push(const std::string& folder) override;

    // The callers sharing the status under way for `folder` (0 when none
    // runs); lets tests see a caller waiting.
    std::size_t statusCallers(const std::string& folder) const;

    static RepositoryStatus repositoryStatus(std::string_view numstat, std::string_view porcelainStatus);
    // Commits to push, commits to pull.
    static std::pair<std::int64_t, std::int64_t> commitCounts(std::string_view porcelainStatus);
    // The filter drivers the repository's own configuration (local or
    // worktree scope, with what it includes) defines, from the output of
    // `git config -z --show-scope --get-regexp '^filter\.'`. None when one
    // cannot be switched off by name on git's command line.
    static std::optional<std::vector<std::string>> repositoryFilterDrivers(std::string_view configListing);

private:
    struct FolderCalls;
    class FolderLease;
    using Deadline = std::chrono::steady_clock::time_point;

    std::optional<RepositoryStatus> runStatus(const std::string& folder) const;
    ProcessOutput runGit(const std::vector<std::string>& arguments, std::chrono::milliseconds timeLimit) const;
    // A call for the figures: nothing once the deadline passed or the limit ended it.
    std::optional<ProcessOutput> runBackgroundGit(const std::vector<std::string>& arguments, Deadline deadline) const;
    void runNetworkCommand(const std::string& folder, const std::string& operation,
                           const std::vector<std::string>& arguments);

    const std::filesystem::path gitURL_;
    const std::chrono::seconds networkTimeLimit_;
    const std::chrono::milliseconds statusTimeLimit_;
    // Guards `folders_` only; never held while git runs.
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<FolderCalls>> folders_;
};

}  // namespace tavrin
