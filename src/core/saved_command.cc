/*
 * Creates, names, encodes and decodes saved commands, and hashes them for unordered containers.
 * make normalizes the alias. toJson and fromJson map each field to one JSON member and write the
 * alias only when it is present. encodeCommands and decodeCommands apply them across an array. The
 * hash mixes the same five fields that the defaulted equality compares, so equal commands hash
 * alike.
 */
#include "core/saved_command.h"

#include "core/json_decoding.h"
#include "core/text.h"

namespace tavrin {

SavedCommand SavedCommand::make(Uuid id, std::optional<std::string> alias, std::string workingDirectory,
                                std::string command, Timestamp createdAt) {
    if (alias) {
        // A whitespace-only alias such as "  " trims to empty and is dropped, so the title falls
        // back to the folder.
        alias = trimmed(*alias);
        if (alias->empty()) alias.reset();
    }
    return SavedCommand{id, std::move(alias), std::move(workingDirectory), std::move(command), createdAt};
}

std::string SavedCommand::sessionName() const { return "tavrin-" + id.lowercaseHex(); }

Json SavedCommand::toJson() const {
    Json json = Json::object();
    json["id"] = id.string();
    if (alias) json["alias"] = *alias;
    json["workingDirectory"] = workingDirectory;
    json["command"] = command;
    json["createdAt"] = createdAt.secondsSinceReference();
    return json;
}

SavedCommand SavedCommand::fromJson(const Json& json) {
    // fromJson keeps the alias exactly as decoded: it is not trimmed, and an empty alias stays
    // present, unlike in make.
    requireObject(json, "a saved command");
    return SavedCommand{requireUuid(json, "id"), optionalString(json, "alias"), requireString(json, "workingDirectory"),
                        requireString(json, "command"), requireTimestamp(json, "createdAt")};
}

Json encodeCommands(const std::vector<SavedCommand>& commands) {
    Json array = Json::array();
    for (const auto& command : commands) array.push_back(command.toJson());
    return array;
}

std::vector<SavedCommand> decodeCommands(const Json& json) {
    if (!json.is_array()) {
        throw JsonDecodingError("The data couldn\xE2\x80\x99t be read because it is not a list of saved commands.");
    }
    std::vector<SavedCommand> commands;
    commands.reserve(json.size());
    // One malformed element throws and discards the whole list.
    for (const auto& element : json) commands.push_back(SavedCommand::fromJson(element));
    return commands;
}

}  // namespace tavrin

std::size_t std::hash<tavrin::SavedCommand>::operator()(const tavrin::SavedCommand& c) const noexcept {
    std::size_t h = std::hash<tavrin::Uuid>{}(c.id);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    // An absent alias mixes a fixed constant, and the presence flag is mixed separately, so an
    // absent alias and a present one whose hash equals that constant still differ.
    mix(c.alias ? std::hash<std::string>{}(*c.alias) : 0x5bd1e995);
    mix(c.alias.has_value());
    mix(std::hash<std::string>{}(c.workingDirectory));
    mix(std::hash<std::string>{}(c.command));
    mix(std::hash<double>{}(c.createdAt.secondsSinceReference()));
    return h;
}
