#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/detected_endpoint.h"
#include "core/timestamp.h"
#include "core/uuid.h"

namespace tavrin {

// What the command list model needs of the favicon cache; FaviconCache
// documents each call. Calls may block briefly (a favicon file read); the
// model makes them off the main loop.
class FaviconLookup {
public:
    virtual ~FaviconLookup() = default;
    virtual void retainCommands(const std::set<Uuid>& commandIDs, const std::set<Uuid>& runningCommandIDs) = 0;
    virtual std::optional<std::string> favicon(const Uuid& commandID, const std::vector<DetectedEndpoint>& endpoints,
                                               Timestamp now) = 0;
    virtual std::map<Uuid, std::string> consumeChangedFavicons() = 0;
    virtual std::set<Uuid> consumeRemovedFaviconCommandIDs() = 0;
};

}  // namespace tavrin
