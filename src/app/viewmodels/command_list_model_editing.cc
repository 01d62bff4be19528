#include <algorithm>
#include <filesystem>

#include "app/utilities/path_normalizer.h"
#include "app/viewmodels/command_list_model.h"
#include "core/text.h"
#include "core/typeable_command.h"

namespace tavrin {
namespace {

AppAlert deletedCommandAlert() { return AppAlert("Command not found", "The command may have been deleted."); }

// A field counts as changed when the user typed something other than what the
// sheet started from and it means another value: a field left alone, or only
// re-spaced, is not written.
template <class Value>
std::optional<Value> changedField(const std::string& typed, const std::string& startText, const Value& validated,
                                  const Value& start) {
    if (typed == startText || validated == start) return std::nullopt;
    return validated;
}

}  // namespace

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
    persist(CommandEdit::adding(CommandEdit::Kind::add, added, commands_.get()));
    return true;
}

bool CommandListModel::update(const SavedCommand& edited, const std::string& workingDirectory,
                              const std::string& command, const std::string& alias) {
    auto definition = validatedDefinition(workingDirectory, command, alias);
    if (!definition) return false;
    auto index = indexOf(edited.id);
    if (!index) {
        setAlert(deletedCommandAlert());
        return false;
    }
    // `edited` is what the sheet started from, which may predate another
    // program's change: only the fields the user changed go out, so what the
    // other program wrote into the rest survives, here and on disk.
    CommandChanges changes;
    changes.alias = changedField(alias, edited.alias.value_or(""), definition->alias, edited.alias);
    changes.workingDirectory =
        changedField(workingDirectory, edited.workingDirectory, definition->workingDirectory, edited.workingDirectory);
    changes.command = changedField(command, edited.command, definition->command, edited.command);
    // Three separate writes, each one a change the views see; id and creation
    // time stay. A running command keeps its process.
    commands_.modify([&](Commands& list) { CommandChanges{changes.alias, {}, {}}.applyTo(list[*index]); });
    commands_.modify([&](Commands& list) { CommandChanges{{}, changes.workingDirectory, {}}.applyTo(list[*index]); });
    commands_.modify([&](Commands& list) { CommandChanges{{}, {}, changes.command}.applyTo(list[*index]); });
    persist(CommandEdit::updating(edited.id, std::move(changes)));
    return true;
}

void CommandListModel::reportEditsOfDeletedCommands(const std::vector<Uuid>& updatedIDs, const Commands& written) {
    // An edit saved after another program deleted its command changed
    // nothing; the next reload takes the command off the list. One the user
    // deleted here is no longer listed and needs no word.
    for (const auto& id : updatedIDs) {
        bool stored = std::any_of(written.begin(), written.end(), [&](const SavedCommand& c) { return c.id == id; });
        if (!stored && indexOf(id)) {
            setAlert(deletedCommandAlert());
            return;
        }
    }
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
    persist(CommandEdit::adding(CommandEdit::Kind::duplicate, copy, commands_.get()));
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
    // The order only: the model's copy of the command may be older than the
    // one on disk.
    persist(CommandEdit::moving(*id, commands_.get()));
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
