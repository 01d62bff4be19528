/*
 * Runs git for a folder's status and for pull and push. Each call holds a FolderLease, which keeps
 * that folder's FolderCalls in folders_ while in use. Overlapping status calls share one run
 * through a shared_future, unless a pull or push ended after that run began, as counted in
 * FolderCalls::changes. Pulls and pushes on one folder run one at a time under its network mutex.
 * Status runs read-only commands under a single deadline, with hooks, fsmonitor and the
 * repository's filter drivers switched off. Network commands turn failures into CommandError with
 * git's own text.
 */
#include "app/services/git_repository_service.h"

#include <algorithm>
#include <charconv>
#include <future>
#include <vector>

#include "app/services/process_runner.h"
#include "app/services/process_time_limit_error.h"
#include "core/process_launch_error.h"
#include "core/text.h"

namespace tavrin {
namespace {

// LF, VT, FF and CR, plus NEL and the Unicode line and paragraph separators.
bool isNewline(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Lines at every newline character; empty lines dropped.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t begin = 0, offset = 0;
    while (offset < text.size()) {
        std::size_t start = offset;
        char32_t c = nextCodePoint(text, offset);
        // nextCodePoint moves offset past the whole code point. For "a\r\nb" the CR ends "a", the
        // empty span between CR and LF is dropped, and "b" follows.
        if (!isNewline(c)) continue;
        if (start > begin) result.push_back(text.substr(begin, start - begin));
        begin = offset;
    }
    if (text.size() > begin) result.push_back(text.substr(begin));
    return result;
}

// Split at `separator`, at most `maximumParts` (the last keeps the rest), empty
// parts dropped.
std::vector<std::string_view> parts(std::string_view text, char separator, std::size_t maximumParts) {
    std::vector<std::string_view> result;
    std::size_t begin = 0, splits = 0;
    // Splitting stops after maximumParts - 1 separators: "1\t2\tmy\tfile" with 3 gives "1", "2"
    // and "my\tfile"; npos means no limit.
    for (std::size_t i = 0; i < text.size() && splits + 1 < maximumParts; ++i) {
        if (text[i] != separator) continue;
        if (i > begin) result.push_back(text.substr(begin, i - begin));
        begin = i + 1;
        ++splits;
    }
    if (text.size() > begin) result.push_back(text.substr(begin));
    return result;
}

// A decimal integer with an optional sign, else 0.
std::int64_t integerOrZero(std::string_view text) {
    // from_chars accepts a '-' but no '+', hence the strip. Empty text, trailing characters or an
    // out-of-range value give 0, as does numstat's "-" for a binary file.
    if (text.starts_with('+')) text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : 0;
}

}  // namespace

GitRepositoryService::CommandError::CommandError(std::string operation, ProcessOutput output,
                                                 std::optional<std::chrono::seconds> timeLimit)
    : std::runtime_error(description(operation, output, timeLimit)),
      operation_(std::move(operation)),
      output_(std::move(output)),
      timeLimit_(timeLimit) {}

// A time-limit error wins, giving for example "Git pull did not finish within 1 second.".
// Otherwise git's trimmed stderr is the message, and the exit code is named only when stderr is
// empty.
std::string GitRepositoryService::CommandError::description(const std::string& operation, const ProcessOutput& output,
                                                            const std::optional<std::chrono::seconds>& timeLimit) {
    if (timeLimit) {
        auto seconds = timeLimit->count();
        return operation + " did not finish within " + std::to_string(seconds) + (seconds == 1 ? " second." : " seconds.");
    }
    std::string message = trimmed(output.standardError);
    if (!message.empty()) return message;
    return operation + " failed with exit code " + std::to_string(output.terminationStatus) + ".";
}

// Every field is used under the service's mutex_, except network, which serializes the folder's
// pulls and pushes.
struct GitRepositoryService::FolderCalls {
    struct StatusCall {
        std::uint64_t changes;  // the folder's count when it began
        std::shared_future<std::optional<RepositoryStatus>> answer;
        // Counts everyone running or waiting on this run, the runner included.
        std::size_t callers = 1;
    };
    // Live FolderLeases on this folder; the entry is erased when this reaches zero.
    std::size_t leases = 0;
    std::uint64_t changes = 0;  // pulls and pushes ended
    std::shared_ptr<StatusCall> status;  // the latest one under way
    std::mutex network;
};

// A folder's entry, kept in the map while some call uses it.
class GitRepositoryService::FolderLease {
public:
    // Creates the folder's entry on first use. The lease keeps its own shared_ptr, so operator->
    // needs no lookup in folders_.
    FolderLease(GitRepositoryService& service, const std::string& folder) : service_(service), folder_(folder) {
        std::lock_guard lock(service_.mutex_);
        auto& entry = service_.folders_[folder_];
        if (!entry) entry = std::make_shared<FolderCalls>();
        ++entry->leases;
        calls_ = entry;
    }
    ~FolderLease() {
        std::lock_guard lock(service_.mutex_);
        // The last lease out erases the entry; no status can be under way then, so its counters
        // are not needed.
        if (--calls_->leases == 0) service_.folders_.erase(folder_);
    }
    FolderLease(const FolderLease&) = delete;
    FolderLease& operator=(const FolderLease&) = delete;

    FolderCalls* operator->() const { return calls_.get(); }

private:
    GitRepositoryService& service_;
    const std::string folder_;
    std::shared_ptr<FolderCalls> calls_;
};

GitRepositoryService::GitRepositoryService(std::filesystem::path gitURL, std::chrono::seconds networkTimeLimit,
                                           std::chrono::milliseconds statusTimeLimit)
    : gitURL_(std::move(gitURL)), networkTimeLimit_(networkTimeLimit), statusTimeLimit_(statusTimeLimit) {}

// The first caller, or the first after a pull or push ended, runs git and fulfils a promise; later
// callers wait on its shared_future. For example, A starts with changes at 0, then a push ends and
// makes it 1. B then starts its own run and replaces lease->status, while A's run still answers
// A's waiters.
std::optional<GitRepositoryService::RepositoryStatus> GitRepositoryService::status(const std::string& folder) {
    FolderLease lease(*this, folder);
    std::shared_ptr<FolderCalls::StatusCall> call;
    std::optional<std::promise<std::optional<RepositoryStatus>>> promise;
    {
        std::lock_guard lock(mutex_);
        if (lease->status && lease->status->changes == lease->changes) {
            call = lease->status;
            ++call->callers;
        } else {
            // None under way, or one that began before a pull or push ended.
            promise.emplace();
            call = std::make_shared<FolderCalls::StatusCall>(
                FolderCalls::StatusCall{lease->changes, promise->get_future().share()});
            lease->status = call;
        }
    }
    auto leave = [&] {
        std::lock_guard lock(mutex_);
        --call->callers;
        // Only the runner clears status, and only while it is still the latest, so a newer run is
        // left in place.
        if (promise && lease->status == call) lease->status.reset();
    };
    // Waiters rethrow the runner's exception, so every caller of one run sees the same outcome.
    if (!promise) {
        try {
            auto answer = call->answer.get();
            leave();
            return answer;
        } catch (...) {
            leave();
            throw;
        }
    }
    std::optional<RepositoryStatus> answer;
    try {
        answer = runStatus(folder);
    } catch (...) {
        leave();
        promise->set_exception(std::current_exception());
        throw;
    }
    // leave runs before the promise is fulfilled, so answers are shared only among overlapping
    // calls and never reused once given.
    leave();
    promise->set_value(answer);
    return answer;
}

// Zero when the folder has no entry or no status is under way.
std::size_t GitRepositoryService::statusCallers(const std::string& folder) const {
    std::lock_guard lock(mutex_);
    auto found = folders_.find(folder);
    return found != folders_.end() && found->second->status ? found->second->status->callers : 0;
}

// The three git runs share one deadline taken here, so statusTimeLimit bounds the whole status,
// not each command. --no-optional-locks keeps status from writing the index, and fsmonitor and
// hooks are disabled so no configured program starts.
std::optional<GitRepositoryService::RepositoryStatus> GitRepositoryService::runStatus(const std::string& folder) const {
    const Deadline deadline = std::chrono::steady_clock::now() + statusTimeLimit_;
    std::vector<std::string> options{"--no-optional-locks", "-c", "core.fsmonitor=false", "-c", "core.hooksPath=/dev/null"};
    // Copies options on each call, so the filter overrides added after the config listing reach
    // the later two commands.
    auto withOptions = [&](std::initializer_list<std::string> command) {
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"-C", folder});
        arguments.insert(arguments.end(), command);
        return arguments;
    };
    try {
        // Reading the configuration runs nothing it names.
        auto listing = runBackgroundGit(withOptions({"config", "-z", "--show-scope", "--get-regexp", "^filter\\."}), deadline);
        // git config exits 1 when no key matches, which here just means no filter drivers.
        if (!listing || (listing->terminationStatus != 0 && listing->terminationStatus != 1)) return std::nullopt;
        auto drivers = repositoryFilterDrivers(listing->standardOutput);
        if (!drivers) return std::nullopt;
        // An empty command is no filter; a required one would then fail.
        for (const auto& driver : *drivers) {
            // A driver "lfs" adds -c filter.lfs.clean=, -c filter.lfs.smudge=, -c
            // filter.lfs.process= and -c filter.lfs.required=false.
            for (const char* key : {"clean", "smudge", "process"}) {
                options.insert(options.end(), {"-c", "filter." + driver + "." + key + "="});
            }
            options.insert(options.end(), {"-c", "filter." + driver + ".required=false"});
        }
        // Only the branch line is read, so submodules are not asked; their
        // commits still count in the diff, their work trees (and the code
        // their own configuration names) are not visited.
        auto porcelain = runBackgroundGit(withOptions({"status", "--porcelain=v2", "--branch", "--ignore-submodules=all"}),
                                          deadline);
        if (!porcelain || porcelain->terminationStatus != 0) return std::nullopt;
        // Diffing against HEAD counts staged and unstaged changes together, and no textconv or
        // external diff program runs. With no commit yet, HEAD does not resolve, git fails, and
        // there is no status.
        auto numstat = runBackgroundGit(withOptions({"diff", "--numstat", "--no-textconv", "--no-ext-diff",
                                                     "--ignore-submodules=dirty", "HEAD", "--"}),
                                        deadline);
        if (!numstat || numstat->terminationStatus != 0) return std::nullopt;
        return repositoryStatus(numstat->standardOutput, porcelain->standardOutput);
    } catch (const ProcessLaunchError&) {
        return std::nullopt;
    }
}

void GitRepositoryService::pull(const std::string& folder) {
    // --ff-only never merges or rebases: the pull fast-forwards or fails with git's message.
    runNetworkCommand(folder, "Git pull", {"-C", folder, "pull", "--ff-only"});
}

void GitRepositoryService::push(const std::string& folder) { runNetworkCommand(folder, "Git push", {"-C", folder, "push"}); }

// Sums the first two numstat fields over all lines. The limit of 3 keeps tabs inside a path from
// creating extra fields. "3\t1\ta.c" and "-\t-\timg.png" give 3 additions and 1 deletion, since a
// binary file adds nothing.
GitRepositoryService::RepositoryStatus GitRepositoryService::repositoryStatus(std::string_view numstat,
                                                                              std::string_view porcelainStatus) {
    RepositoryStatus status;
    for (auto line : lines(numstat)) {
        auto fields = parts(line, '\t', 3);
        if (fields.size() < 2) continue;
        status.additions += integerOrZero(fields[0]);
        status.deletions += integerOrZero(fields[1]);
    }
    std::tie(status.commitsToPush, status.commitsToPull) = commitCounts(porcelainStatus);
    return status;
}

// The line splits into "#", "branch.ab", "+A" and "-B", and the signs are cut off. "# branch.ab +2
// -5" gives 2 to push and 5 to pull. Without an upstream the line is absent and both counts are
// zero.
std::pair<std::int64_t, std::int64_t> GitRepositoryService::commitCounts(std::string_view porcelainStatus) {
    for (auto line : lines(porcelainStatus)) {
        if (!line.starts_with("# branch.ab ")) continue;
        auto fields = parts(line, ' ', std::string_view::npos);
        if (fields.size() != 4) continue;
        return {integerOrZero(fields[2].substr(1)), integerOrZero(fields[3].substr(1))};
    }
    return {0, 0};
}

std::optional<std::vector<std::string>> GitRepositoryService::repositoryFilterDrivers(std::string_view configListing) {
    // Entries "<scope> NUL <key> [LF <value>] NUL"; git lowers the section and
    // the key, never the driver's name between them.
    constexpr std::string_view kSection = "filter.";
    constexpr std::string_view kUnreadable = "\xEF\xBF\xBD";  // what lenient decoding left of bad bytes
    std::vector<std::string> drivers;
    while (!configListing.empty()) {
        auto scopeEnd = configListing.find('\0');
        // An unterminated scope or entry makes the listing unreadable, so no status is given.
        if (scopeEnd == std::string_view::npos) return std::nullopt;
        auto scope = configListing.substr(0, scopeEnd);
        configListing.remove_prefix(scopeEnd + 1);
        auto entryEnd = configListing.find('\0');
        if (entryEnd == std::string_view::npos) return std::nullopt;
        auto key = configListing.substr(0, entryEnd);
        configListing.remove_prefix(entryEnd + 1);
        // Only the key is needed; any value after the newline is cut off.
        key = key.substr(0, key.find('\n'));

        // Only drivers from the local and worktree scopes are collected.
        if (scope != "local" && scope != "worktree") continue;
        auto lastDot = key.rfind('.');
        // The driver is everything between "filter." and the last dot, so "filter.my.tool.clean"
        // gives "my.tool"; "filter.clean" names none and is skipped.
        if (!key.starts_with(kSection) || lastDot == std::string_view::npos || lastDot < kSection.size()) continue;
        std::string driver(key.substr(kSection.size(), lastDot - kSection.size()));
        // "-c" splits at the first "="; a name it cannot carry keeps its filter.
        if (driver.empty() || driver.find('=') != std::string::npos || driver.find(kUnreadable) != std::string::npos) {
            // A single driver that cannot be switched off through -c withholds the whole status
            // rather than letting git run with it.
            return std::nullopt;
        }
        // Repeats keep only the first, so each driver's overrides are added once.
        if (std::find(drivers.begin(), drivers.end(), driver) == drivers.end()) drivers.push_back(std::move(driver));
    }
    return drivers;
}

// GIT_TERMINAL_PROMPT=0 makes git fail instead of asking for credentials, and stdin comes from
// null so nothing waits for input.
ProcessOutput GitRepositoryService::runGit(const std::vector<std::string>& arguments,
                                           std::chrono::milliseconds timeLimit) const {
    ProcessRunner::Options options;
    options.standardInputFromNull = true;
    options.extraEnvironment = {{"GIT_TERMINAL_PROMPT", "0"}};
    options.timeLimit = timeLimit;
    return ProcessRunner::run(gitURL_, arguments, options);
}

std::optional<ProcessOutput> GitRepositoryService::runBackgroundGit(const std::vector<std::string>& arguments,
                                                                    Deadline deadline) const {
    // Each command gets only what is left of the shared deadline, rounded up, so 0.4 ms left
    // becomes 1 ms. A passed deadline or a run that exceeds it gives nothing instead of an
    // exception.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    try {
        return runGit(arguments, left);
    } catch (const ProcessTimeLimitError&) {
        return std::nullopt;
    }
}

void GitRepositoryService::runNetworkCommand(const std::string& folder, const std::string& operation,
                                             const std::vector<std::string>& arguments) {
    FolderLease lease(*this, folder);
    // The network mutex is taken after the lease, so pulls and pushes on a folder queue while its
    // status calls go on.
    std::lock_guard network(lease->network);
    // Whatever the outcome, a status begun before now may be stale.
    struct Ended {
        GitRepositoryService& service;
        const FolderLease& lease;
        // Being a destructor, it counts failures and time-outs as well. It is destroyed before the
        // network guard, so the count rises while that lock is still held.
        ~Ended() {
            std::lock_guard lock(service.mutex_);
            ++lease->changes;
        }
    } ended{*this, lease};
    ProcessOutput output;
    try {
        output = runGit(arguments, networkTimeLimit_);
    } catch (const ProcessTimeLimitError& error) {
        // The message names the limit; the output is whatever git printed before it was stopped.
        throw CommandError(operation, error.partialOutput(), networkTimeLimit_);
    }
    // A non-zero exit reports git's stderr, or the exit code when stderr is empty.
    if (output.terminationStatus != 0) throw CommandError(operation, std::move(output));
}

}  // namespace tavrin
