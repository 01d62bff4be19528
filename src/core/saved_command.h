#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json_writer.h"
#include "core/timestamp.h"
#include "core/uuid.h"

namespace tavrin {

class SearchQuery;

// One saved shell command. Built through `make`, the alias is trimmed and an
// empty one is absent; decoded or assigned values are kept as given.
struct SavedCommand {
    Uuid id;
    std::optional<std::string> alias;
    std::string workingDirectory;
    std::string command;
    Timestamp createdAt;

    static SavedCommand make(Uuid id, std::optional<std::string> alias, std::string workingDirectory,
                             std::string command, Timestamp createdAt);

    // "tavrin-" and the id's 32 lower-case hex digits.
    std::string sessionName() const;
    // The alias whenever present (even empty), else the folder.
    const std::string& displayTitle() const { return alias ? *alias : workingDirectory; }

    // Every term of the query must match the alias, the title, the folder's
    // name, the folder, or one of the caller's extra values.
    bool matchesSearch(const std::string& query, const std::vector<std::string>& additionalValues = {}) const;
    // The same with the query prepared once for a whole list.
    bool matchesSearch(const SearchQuery& query, const std::vector<std::string>& additionalValues = {}) const;

    Json toJson() const;
    static SavedCommand fromJson(const Json& json);  // throws JsonDecodingError

    friend bool operator==(const SavedCommand&, const SavedCommand&) = default;
};

Json encodeCommands(const std::vector<SavedCommand>& commands);
std::vector<SavedCommand> decodeCommands(const Json& json);  // throws JsonDecodingError

}  // namespace tavrin

template <>
struct std::hash<tavrin::SavedCommand> {
    std::size_t operator()(const tavrin::SavedCommand& c) const noexcept;
};
