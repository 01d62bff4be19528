/*
 * Loads, saves and removes one command's snapshot file, each call under the instance's mutex.
 * Parse and decode errors from load reach the caller.
 */
#include "core/detected_ports_store.h"

#include "core/file_system.h"
#include "core/json_decoding.h"
#include "core/unreadable_file.h"

namespace tavrin {

DetectedPortsStore::DetectedPortsStore(ApplicationPaths paths) : paths_(std::move(paths)) {}

std::optional<DetectedPortsSnapshot> DetectedPortsStore::load(const SavedCommand& command) {
    std::lock_guard lock(mutex_);
    auto bytes = readFileIfPresent(paths_.detectedPortsFile(command));
    if (!bytes) return std::nullopt;
    return DetectedPortsSnapshot::fromJson(parseJson(*bytes));
}

void DetectedPortsStore::save(const DetectedPortsSnapshot& snapshot, const SavedCommand& command) {
    std::lock_guard lock(mutex_);
    // writeFileAtomically requires an existing folder, so "Ports" is created first.
    createDirectories(paths_.detectedPortsDirectory());
    writeFileAtomically(paths_.detectedPortsFile(command), writePrettyJson(snapshot.toJson()));
}

void DetectedPortsStore::remove(const SavedCommand& command) {
    std::lock_guard lock(mutex_);
    removeFileIfPresent(paths_.detectedPortsFile(command));
}

}  // namespace tavrin
