/*
 * Manages a workspace's ordered list of command ids and converts workspaces to and from JSON. make
 * routes every id through addCommand, which skips ids already present, so a made workspace has no
 * repeats. fromJson appends decoded ids directly and keeps repeats and order. Membership checks
 * are linear scans of the vector, and the anchor directory is written only when present.
 */
#include "core/saved_workspace.h"

#include <algorithm>

#include "core/json_decoding.h"

namespace tavrin {

SavedWorkspace SavedWorkspace::make(Uuid id, std::string name, const std::vector<Uuid>& commandIDs,
                                    std::optional<std::string> anchorDirectory) {
    SavedWorkspace workspace{id, std::move(name), {}, std::move(anchorDirectory)};
    // Example: ids A, B, A yield A, B; the first occurrence keeps its place.
    for (const auto& commandID : commandIDs) workspace.addCommand(commandID);
    return workspace;
}

bool SavedWorkspace::contains(const Uuid& commandID) const {
    return std::find(commandIDs.begin(), commandIDs.end(), commandID) != commandIDs.end();
}

bool SavedWorkspace::addCommand(const Uuid& commandID) {
    // Returns false for a duplicate so the caller can tell that nothing was added.
    if (contains(commandID)) return false;
    commandIDs.push_back(commandID);
    return true;
}

// Removes every occurrence, which matters for decoded workspaces that may hold the same id twice;
// an id that is not present is ignored.
void SavedWorkspace::removeCommand(const Uuid& commandID) { std::erase(commandIDs, commandID); }

Json SavedWorkspace::toJson() const {
    Json ids = Json::array();
    for (const auto& commandID : commandIDs) ids.push_back(commandID.string());
    Json json = {{"id", id.string()}, {"name", name}, {"commandIDs", std::move(ids)}};
    if (anchorDirectory) json["anchorDirectory"] = *anchorDirectory;
    return json;
}

SavedWorkspace SavedWorkspace::fromJson(const Json& json) {
    requireObject(json, "a workspace");
    // commandIDs is checked first, so a missing or non-list commandIDs is reported before any
    // problem with id or name.
    const Json& ids = requireMember(json, "commandIDs");
    if (!ids.is_array()) {
        throw JsonDecodingError("The data couldn\xE2\x80\x99t be read because \xE2\x80\x9C" "commandIDs\xE2\x80\x9D is not a list.");
    }
    SavedWorkspace workspace{requireUuid(json, "id"), requireString(json, "name"), {}, optionalString(json, "anchorDirectory")};
    // Each element must decode as a UUID; one bad element throws for the whole workspace.
    for (const auto& element : ids) workspace.commandIDs.push_back(decodeUuid(element, "commandIDs"));
    return workspace;
}

Json encodeWorkspaces(const std::vector<SavedWorkspace>& workspaces) {
    Json array = Json::array();
    for (const auto& workspace : workspaces) array.push_back(workspace.toJson());
    return array;
}

std::vector<SavedWorkspace> decodeWorkspaces(const Json& json) {
    if (!json.is_array()) {
        throw JsonDecodingError("The data couldn\xE2\x80\x99t be read because it is not a list of workspaces.");
    }
    std::vector<SavedWorkspace> workspaces;
    for (const auto& element : json) workspaces.push_back(SavedWorkspace::fromJson(element));
    return workspaces;
}

}  // namespace tavrin
