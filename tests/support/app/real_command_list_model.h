/*
 * Builds a CommandListModel for tests from the same concrete services the application uses, with
 * only the paths, settings file, runtime, clipboard and tmux search list chosen by the test. Each
 * call makes fresh adapters and caches, so two models built this way share no service objects
 * except the runtime and clipboard they are handed.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "app/services/command_store_adapter.h"
#include "app/services/detected_ports_store_adapter.h"
#include "app/services/favicon_cache_adapter.h"
#include "app/services/git_branch_cache_adapter.h"
#include "app/services/tmux_client.h"
#include "app/services/tmux_client_adapter.h"
#include "app/viewmodels/command_list_model.h"
#include "core/settings_store.h"
#include "core/tmux_location.h"

namespace tavrin::testing {

// The command list model over the real store in `paths`, the real tmux client
// (zsh, tmux from `tmuxSearch`), recents in `settingsFile`, and the real port
// snapshots, favicon and branch caches, as the application composes it.
inline std::shared_ptr<CommandListModel> makeRealCommandListModel(
    const ApplicationPaths& paths, std::shared_ptr<MainLoopRuntime> runtime, const std::filesystem::path& settingsFile,
    std::shared_ptr<Clipboard> clipboard, const std::vector<std::filesystem::path>& tmuxSearch = tmuxCandidates()) {
    CommandListModel::Services services;
    services.runtime = std::move(runtime);
    services.store = std::make_shared<CommandStoreAdapter>(paths);
    // The shell is fixed at /bin/zsh, so tests that use this model need zsh installed there.
    services.tmuxClient = std::make_shared<TmuxClientAdapter>(std::make_shared<TmuxClient>(
        std::nullopt, paths, std::filesystem::path("/bin/zsh"), CommandListModel::kOpenFileLimit, tmuxSearch));
    // Recents are kept in the test's own settings file under the application's domain, away from
    // the user's settings.
    services.recentCommandStore = std::make_shared<RecentCommandStore>(
        std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, settingsFile));
    services.completionNotifier = std::make_shared<CompletionNotifier>();
    services.clipboard = std::move(clipboard);
    services.detectedPortsStore = std::make_shared<DetectedPortsStoreAdapter>(paths);
    // The favicon and branch caches get nullptr where a collaborator would go, and the numbers are
    // passed through unchanged to their constructors.
    services.faviconCache =
        std::make_shared<FaviconCacheAdapter>(std::make_shared<FaviconCache>(paths, nullptr, 900, 30));
    services.gitBranchCache = std::make_shared<GitBranchCacheAdapter>(
        std::make_shared<GitBranchCache>(GitRepositoryLocator{}, nullptr, 30));
    return CommandListModel::create(paths, services);
}

}  // namespace tavrin::testing
