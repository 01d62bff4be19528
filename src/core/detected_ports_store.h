#pragma once

#include <mutex>
#include <optional>

#include "core/application_paths.h"
#include "core/detected_ports_snapshot.h"
#include "core/saved_command.h"

namespace tavrin {

// One snapshot file per command in "Ports", named by the session name. Holds
// no cache: every load reads, every save replaces the file atomically.
class DetectedPortsStore {
public:
    explicit DetectedPortsStore(ApplicationPaths paths);

    // Absent when there is no file. Throws FileError or JsonDecodingError.
    std::optional<DetectedPortsSnapshot> load(const SavedCommand& command);
    void save(const DetectedPortsSnapshot& snapshot, const SavedCommand& command);
    void remove(const SavedCommand& command);  // a missing file is no error

private:
    ApplicationPaths paths_;
    std::mutex mutex_;
};

}  // namespace tavrin
