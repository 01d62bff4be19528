#include "app/services/git_repository_service.h"

#include <charconv>
#include <vector>

#include "app/services/process_runner.h"
#include "app/services/process_time_limit_error.h"
#include "core/process_launch_error.h"
#include "core/text.h"

namespace tavrin {
namespace {

bool isNewline(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Lines at every newline character; empty lines dropped.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t begin = 0, offset = 0;
    while (offset < text.size()) {
        std::size_t start = offset;
        char32_t c = nextCodePoint(text, offset);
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

GitRepositoryService::GitRepositoryService(std::filesystem::path gitURL, std::chrono::seconds networkTimeLimit)
    : gitURL_(std::move(gitURL)), networkTimeLimit_(networkTimeLimit) {}

std::optional<GitRepositoryService::RepositoryStatus> GitRepositoryService::status(const std::string& folder) {
    std::lock_guard lock(mutex_);
    try {
        auto porcelain = runGit({"-C", folder, "status", "--porcelain=v2", "--branch"}, false);
        if (porcelain.terminationStatus != 0) return std::nullopt;
        auto numstat = runGit({"-C", folder, "diff", "--numstat", "HEAD", "--"}, false);
        if (numstat.terminationStatus != 0) return std::nullopt;
        return repositoryStatus(numstat.standardOutput, porcelain.standardOutput);
    } catch (const ProcessLaunchError&) {
        return std::nullopt;
    }
}

void GitRepositoryService::pull(const std::string& folder) {
    std::lock_guard lock(mutex_);
    runNetworkCommand("Git pull", {"-C", folder, "pull", "--ff-only"});
}

void GitRepositoryService::push(const std::string& folder) {
    std::lock_guard lock(mutex_);
    runNetworkCommand("Git push", {"-C", folder, "push"});
}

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

std::pair<std::int64_t, std::int64_t> GitRepositoryService::commitCounts(std::string_view porcelainStatus) {
    for (auto line : lines(porcelainStatus)) {
        if (!line.starts_with("# branch.ab ")) continue;
        auto fields = parts(line, ' ', std::string_view::npos);
        if (fields.size() != 4) continue;
        return {integerOrZero(fields[2].substr(1)), integerOrZero(fields[3].substr(1))};
    }
    return {0, 0};
}

ProcessOutput GitRepositoryService::runGit(const std::vector<std::string>& arguments, bool limited) const {
    ProcessRunner::Options options;
    options.standardInputFromNull = true;
    options.extraEnvironment = {{"GIT_TERMINAL_PROMPT", "0"}};
    if (limited) options.timeLimit = networkTimeLimit_;
    return ProcessRunner::run(gitURL_, arguments, options);
}

void GitRepositoryService::runNetworkCommand(const std::string& operation, const std::vector<std::string>& arguments) {
    ProcessOutput output;
    try {
        output = runGit(arguments, true);
    } catch (const ProcessTimeLimitError& error) {
        throw CommandError(operation, error.partialOutput(), networkTimeLimit_);
    }
    if (output.terminationStatus != 0) throw CommandError(operation, std::move(output));
}

}  // namespace tavrin
