#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <sigc++/signal.h>

#include "app/services/git_repository_operations.h"
#include "app/viewmodels/main_loop_runtime.h"

namespace tavrin {

// The git half of the terminal's quick-action bar: the folder's status, polled
// 2 s after each result, and a pull or push at a time with its error alert.
// Held by the bar and by a running pull or push, so a late result lands here
// and never in a widget that is gone. Git runs in the background; everything
// else on the main loop.
class TerminalQuickActionsState : public std::enable_shared_from_this<TerminalQuickActionsState> {
public:
    using RepositoryStatus = GitRepositoryOperations::RepositoryStatus;
    static constexpr std::chrono::seconds kPollInterval{2};

    static std::shared_ptr<TerminalQuickActionsState> create(MainLoopRuntime& runtime,
                                                             std::shared_ptr<GitRepositoryOperations> git);
    ~TerminalQuickActionsState();
    TerminalQuickActionsState(const TerminalQuickActionsState&) = delete;
    TerminalQuickActionsState& operator=(const TerminalQuickActionsState&) = delete;

    // Polls `folder` from now on: a status at once, then 2 s after each result.
    // Another folder restarts the polling; the figures shown stay until its
    // first result.
    void watch(const std::string& folder);
    // Ends the polling (the bar left the screen). A status in flight still lands.
    void stopWatching();

    // Nothing while a pull or push runs.
    void pull();
    void push();
    // The alert was closed.
    void dismissError();

    const std::optional<RepositoryStatus>& status() const { return status_; }
    bool isPulling() const { return isPulling_; }
    bool isPushing() const { return isPushing_; }
    bool canPull() const { return status_ && status_->commitsToPull > 0 && !isPulling_ && !isPushing_; }
    bool canPush() const { return status_ && status_->commitsToPush > 0 && !isPulling_ && !isPushing_; }
    const std::string& errorTitle() const { return errorTitle_; }
    // The alert shows exactly while this is present.
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }

    // Emitted after every change of what the bar shows.
    sigc::signal<void()>& signalChanged() { return changed_; }

    // The bar's texts.
    static std::string pullTitle(std::int64_t commits);
    static std::string pullTooltip(std::int64_t commits);
    static std::string pushTitle(std::int64_t commits);
    static std::string pushTooltip(std::int64_t commits);
    static std::string additionsText(std::int64_t additions);
    static std::string deletionsText(std::int64_t deletions);
    static std::string diffAccessibleLabel(std::int64_t additions, std::int64_t deletions);
    static constexpr const char* kDiffTooltip = "Git diff for staged and unstaged tracked files";

private:
    enum class Operation { pull, push };

    TerminalQuickActionsState(MainLoopRuntime& runtime, std::shared_ptr<GitRepositoryOperations> git);
    void poll(std::uint64_t generation);
    void statusArrived(std::uint64_t generation, std::optional<RepositoryStatus> status);
    void cancelTimer();
    void start(Operation operation);
    void finish(Operation operation, std::optional<std::string> error, std::optional<RepositoryStatus> status);

    MainLoopRuntime& runtime_;
    std::shared_ptr<GitRepositoryOperations> git_;
    std::optional<std::string> folder_;
    std::uint64_t generation_ = 0;
    std::optional<MainLoopRuntime::TimerID> timer_;
    std::optional<RepositoryStatus> status_;
    bool isPulling_ = false;
    bool isPushing_ = false;
    std::string errorTitle_;
    std::optional<std::string> errorMessage_;
    sigc::signal<void()> changed_;
};

}  // namespace tavrin
