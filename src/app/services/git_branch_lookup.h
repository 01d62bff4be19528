#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/timestamp.h"

namespace tavrin {

// What the command list model needs of the git branch cache; GitBranchCache
// documents the call. It reads files; the model makes it off the main loop.
class GitBranchLookup {
public:
    virtual ~GitBranchLookup() = default;
    virtual std::map<std::string, std::string> branches(const std::vector<std::string>& directories, Timestamp now) = 0;
};

}  // namespace tavrin
