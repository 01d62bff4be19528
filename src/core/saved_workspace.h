#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json_writer.h"
#include "core/uuid.h"

namespace tavrin {

// A named, ordered group of saved-command ids. Built through `make`, repeated ids
// are dropped (first kept); decoded values keep them.
struct SavedWorkspace {
    Uuid id;
    std::string name;
    std::vector<Uuid> commandIDs;
    std::optional<std::string> anchorDirectory;

    static SavedWorkspace make(Uuid id, std::string name, const std::vector<Uuid>& commandIDs,
                               std::optional<std::string> anchorDirectory);

    bool contains(const Uuid& commandID) const;
    bool addCommand(const Uuid& commandID);
    void removeCommand(const Uuid& commandID);

    Json toJson() const;
    static SavedWorkspace fromJson(const Json& json);  // throws JsonDecodingError

    friend bool operator==(const SavedWorkspace&, const SavedWorkspace&) = default;
};

Json encodeWorkspaces(const std::vector<SavedWorkspace>& workspaces);
std::vector<SavedWorkspace> decodeWorkspaces(const Json& json);  // throws JsonDecodingError

}  // namespace tavrin
