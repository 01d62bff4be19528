/*
 * Builds the command list model either from given services or from the application's real
 * adapters, and loads the recent ids and the stored list on construction. It also holds the shared
 * helpers that carry background failures back to the main loop as an exception pointer, an empty
 * result or false, and turn them into alerts. runtimeState ranks the three observed run-state
 * sets.
 */
#include "app/viewmodels/command_list_model.h"

#include <exception>

#include "app/services/command_store_adapter.h"
#include "app/services/detected_ports_store_adapter.h"
#include "app/services/favicon_cache_adapter.h"
#include "app/services/git_branch_cache_adapter.h"
#include "app/services/tmux_client_adapter.h"

namespace tavrin {

std::shared_ptr<CommandListModel> CommandListModel::create(ApplicationPaths paths, Services services) {
    // The constructor is private, so make_shared cannot reach it; the object must be shared-owned
    // for shared_from_this in self() to work.
    return std::shared_ptr<CommandListModel>(new CommandListModel(std::move(paths), std::move(services)));
}

std::shared_ptr<CommandListModel> CommandListModel::createForApplication(
    ApplicationPaths paths, std::shared_ptr<RecentCommandStore> recentCommandStore,
    std::shared_ptr<MainLoopRuntime> runtime, std::shared_ptr<Clipboard> clipboard) {
    Services services;
    services.runtime = std::move(runtime);
    services.completionNotifier = std::make_shared<CompletionNotifier>();
    services.store = std::make_shared<CommandStoreAdapter>(paths);
    services.tmuxClient = std::make_shared<TmuxClientAdapter>(
        std::make_shared<TmuxClient>(std::nullopt, paths, std::nullopt, kOpenFileLimit));
    services.detectedPortsStore = std::make_shared<DetectedPortsStoreAdapter>(paths);
    services.recentCommandStore = std::move(recentCommandStore);
    services.clipboard = std::move(clipboard);
    services.faviconCache = std::make_shared<FaviconCacheAdapter>(std::make_shared<FaviconCache>(paths, nullptr, 900, 30));
    services.gitBranchCache = std::make_shared<GitBranchCacheAdapter>(
        std::make_shared<GitBranchCache>(GitRepositoryLocator{}, nullptr, 30));
    return create(std::move(paths), std::move(services));
}

CommandListModel::CommandListModel(ApplicationPaths paths, Services services)
    : paths_(std::move(paths)), services_(std::move(services)), runtime_(*services_.runtime) {
    // Not guarded by the try below, so anything the recent store throws leaves create.
    recentCommandIDs_.set(services_.recentCommandStore->load());
    // Before any window exists, so blocking here is fine. A failure is
    // reported by the monitoring loop's first reload, not here.
    try {
        commands_.set(services_.store->load());
        commandsLoaded_.set(true);
    } catch (const std::exception&) {
        // On a failed read the list is empty and commandsLoaded stays false, which tells an empty
        // list that was read apart from one that was not.
        commands_.set({});
    }
}

void CommandListModel::setAlert(std::optional<AppAlert> alert) {
    alert_.modify([&](std::optional<AppAlert>& current) { current = std::move(alert); });
}

void CommandListModel::present(const std::string& title, const std::string& message) {
    setAlert(AppAlert(title, message));
}

void CommandListModel::presentCurrentError(const std::string& title) { presentError(std::current_exception(), title); }

void CommandListModel::presentError(const std::exception_ptr& error, const std::string& title) {
    try {
        // Rethrowing recovers the failure's type: a std::exception gives its what() text, anything
        // else the generic message.
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        present(title, failure.what());
    } catch (...) {
        present(title, "An unknown error occurred.");
    }
}

Task<std::exception_ptr> CommandListModel::attempt(std::function<void()> work) {
    std::exception_ptr error;
    // Any throw, whether from starting the background work or from the work itself, is captured
    // and returned instead of propagating.
    try {
        auto working = inBackground(runtime_, std::move(work));
        co_await working;
    } catch (...) {
        error = std::current_exception();
    }
    co_return error;
}

Timestamp CommandListModel::now() const { return services_.clock ? services_.clock() : Timestamp::now(); }

Task<bool> CommandListModel::reportingTmuxCall(std::function<void(TmuxControl&)> call, std::string title) {
    auto calling = reportingTmuxCall<bool>(
        [call](TmuxControl& tmux) {
            call(tmux);
            return true;
        },
        std::move(title));
    // The wrapped call yields true only when it finished; a failure gave none after its alert, so
    // has_value alone is the success flag.
    auto succeeded = co_await calling;
    co_return succeeded.has_value();
}

app::CommandRuntimeState CommandListModel::runtimeState(const SavedCommand& command) const {
    // Checked in this order, so an id in several sets takes the first: an id both stopping and
    // running reads as stopping.
    if (stoppingCommandIDs_.get().contains(command.id)) return app::CommandRuntimeState::stopping;
    if (startingCommandIDs_.get().contains(command.id)) return app::CommandRuntimeState::starting;
    if (runningCommandIDs_.get().contains(command.id)) return app::CommandRuntimeState::running;
    return app::CommandRuntimeState::idle;
}

}  // namespace tavrin
