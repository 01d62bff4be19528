#include <algorithm>
#include <filesystem>

#include "app/utilities/path_normalizer.h"
#include "app/viewmodels/command_list_model.h"
#include "core/text.h"
#include "core/typeable_command.h"

namespace tavrin {

std::optional<std::size_t> CommandListModel::indexOf(const Uuid& id) const {
    const auto& list = commands_.get();
    auto found = std::find_if(list.begin(), list.end(), [&](const SavedCommand& c) { return c.id == id; });
    if (found == list.end()) return std::nullopt;
    return static_cast<std::size_t>(found - list.begin());
}

std::optional<CommandListModel::Definition> CommandListModel::validatedDefinition(const std::string& workingDirectory,
                                                                                  const std::string& command,
                                                                                  const std::string& alias) {
    Definition definition{PathNormalizer::normalize(workingDirectory), trimmed(command), trimmed(alias)};
    std::error_code error;
    // The folder first: with both a missing folder and a blank command only
    // the folder is reported.
    if (!std::filesystem::is_directory(definition.workingDirectory, error)) {
        setAlert(AppAlert("Folder not found", "Choose an existing working directory."));
        return std::nullopt;
    }
    if (definition.command.empty()) {
        setAlert(AppAlert("Command required", "Enter the shell command to run."));
        return std::nullopt;
    }
    // Typed into a shell later: what the shell's line editor would not take
    // literally is refused now, with the text a run would fail with.
    if (auto reason = untypeableCommandReason(definition.command)) {
        setAlert(AppAlert("Invalid command", *reason));
        return std::nullopt;
    }
    if (definition.alias->empty()) definition.alias.reset();
    return definition;
}

bool CommandListModel::add(const std::string& workingDirectory, const std::string& command, const std::string& alias) {
    auto definition = validatedDefinition(workingDirectory, command, alias);
    if (!definition) return false;
    SavedCommand added{Uuid::random(), std::move(definition->alias), std::move(definition->workingDirectory),
                       std::move(definition->command), Timestamp::now()};
    commands_.modify([&](Commands& list) { list.push_back(added); });
    persist(CommandEdit::placing(CommandEdit::Kind::add, added, commands_.get()));
    return true;
}

bool CommandListModel::update(const SavedCommand& edited, const std::string& workingDirectory,
                              const std::string& command, const std::string& alias) {
    auto definition = validatedDefinition(workingDirectory, command, alias);
    if (!definition) return false;
    auto index = indexOf(edited.id);
    if (!index) {
        setAlert(AppAlert("Command not found", "The command may have been deleted."));
        return false;
    }
    // Three separate writes, each one a change the views see; id and creation
    // time stay. A running command keeps its process.
    commands_.modify([&](Commands& list) { list[*index].alias = definition->alias; });
    commands_.modify([&](Commands& list) { list[*index].workingDirectory = definition->workingDirectory; });
    commands_.modify([&](Commands& list) { list[*index].command = definition->command; });
    persist(CommandEdit::placing(CommandEdit::Kind::update, commands_.get()[*index], commands_.get()));
    return true;
}

std::optional<SavedCommand> CommandListModel::duplicate(const SavedCommand& command) {
    auto index = indexOf(command.id);
    if (!index) {
        setAlert(AppAlert("Command not found", "The command may have been removed."));
        return std::nullopt;
    }
    // The values as passed in, not re-read from the list, and not validated.
    SavedCommand copy{Uuid::random(), command.alias, command.workingDirectory, command.command, Timestamp::now()};
    commands_.modify([&](Commands& list) { list.insert(list.begin() + static_cast<std::ptrdiff_t>(*index + 1), copy); });
    persist(CommandEdit::placing(CommandEdit::Kind::duplicate, copy, commands_.get()));
    return copy;
}

void CommandListModel::deleteCommand(const SavedCommand& command) { deleteTask(self(), command); }

AsyncTask CommandListModel::deleteTask([[maybe_unused]] std::shared_ptr<CommandListModel> self, SavedCommand command) {
    auto tearingDown =
        reportingTmuxCall([command](TmuxControl& tmux) { tmux.removeArtifacts(command); }, "Couldn’t delete command");
    auto tornDown = co_await tearingDown;
    // A failure keeps the command listed; what the teardown removed stays removed.
    if (!tornDown) co_return;
    // By id, against the state as it is now.
    commands_.modify([&](Commands& list) { std::erase_if(list, [&](const SavedCommand& c) { return c.id == command.id; }); });
    forgetCommandState(command.id);
    persist(CommandEdit::removing(command.id));
}

void CommandListModel::forgetCommandState(const Uuid& id) {
    runningCommandIDs_.modify([&](std::set<Uuid>& ids) { ids.erase(id); });
    startingCommandIDs_.modify([&](std::set<Uuid>& ids) { ids.erase(id); });
    startingAttemptIDsByCommandID_.erase(id);
    stoppingCommandIDs_.modify([&](std::set<Uuid>& ids) { ids.erase(id); });
    stoppingAttemptIDsByCommandID_.erase(id);
    detectedEndpointsByCommandID_.modify([&](auto& map) { map.erase(id); });
    terminalConfigurationsByCommandID_.erase(id);
    portDetectionWindowsByCommandID_.erase(id);
    faviconImagesByCommandID_.modify([&](auto& map) { map.erase(id); });
    faviconDataByCommandID_.erase(id);
    gitBranchesByCommandID_.modify([&](auto& map) { map.erase(id); });
}

void CommandListModel::moveCommands(const std::vector<std::string>& idStrings, std::int64_t destination) {
    if (idStrings.empty()) return;
    auto id = Uuid::parse(idStrings.front());
    if (!id) return;
    auto source = indexOf(*id);
    if (!source) return;

    Commands moved = commands_.get();
    SavedCommand command = std::move(moved[*source]);
    moved.erase(moved.begin() + static_cast<std::ptrdiff_t>(*source));
    auto from = static_cast<std::int64_t>(*source);
    std::int64_t target = from < destination ? destination - 1 : destination;
    target = std::clamp<std::int64_t>(target, 0, static_cast<std::int64_t>(moved.size()));
    moved.insert(moved.begin() + target, std::move(command));
    if (moved == commands_.get()) return;
    commands_.set(std::move(moved));
    persist(CommandEdit::placing(CommandEdit::Kind::move, commands_.get()[static_cast<std::size_t>(target)],
                                 commands_.get()));
}

void CommandListModel::moveCommands(const std::vector<std::string>& idStrings, const Uuid& target) {
    if (idStrings.empty()) return;
    auto id = Uuid::parse(idStrings.front());
    if (!id) return;
    auto dragged = indexOf(*id);
    auto targetIndex = indexOf(target);
    if (!dragged || !targetIndex || *dragged == *targetIndex) return;
    auto destination = static_cast<std::int64_t>(*dragged < *targetIndex ? *targetIndex + 1 : *targetIndex);
    moveCommands(idStrings, destination);
}

std::vector<std::int64_t> CommandListModel::ports(const SavedCommand& command) const {
    std::vector<std::int64_t> ports;
    if (runtimeState(command) != app::CommandRuntimeState::running) return ports;
    const auto& endpoints = detectedEndpointsByCommandID_.get();
    if (auto found = endpoints.find(command.id); found != endpoints.end()) {
        for (const auto& endpoint : found->second) ports.push_back(endpoint.port);
    }
    return ports;
}

bool CommandListModel::matchesSearch(const std::string& query, const SavedCommand& command) const {
    std::vector<std::string> portTexts;
    for (auto port : ports(command)) portTexts.push_back(std::to_string(port));
    return command.matchesSearch(query, portTexts);
}

}  // namespace tavrin
