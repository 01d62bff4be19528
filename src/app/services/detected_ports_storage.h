#pragma once

#include <optional>

#include "core/detected_ports_snapshot.h"
#include "core/saved_command.h"

namespace tavrin {

// What the command list model needs of the per-command port snapshots. Calls
// block; the model makes them off the main loop. Failures are thrown.
class DetectedPortsStorage {
public:
    virtual ~DetectedPortsStorage() = default;
    virtual std::optional<DetectedPortsSnapshot> load(const SavedCommand& command) = 0;  // none without a file
    virtual void save(const DetectedPortsSnapshot& snapshot, const SavedCommand& command) = 0;
    virtual void remove(const SavedCommand& command) = 0;  // a missing file is no failure
};

}  // namespace tavrin
