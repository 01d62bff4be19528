#pragma once

#include "app/services/detected_ports_storage.h"
#include "core/detected_ports_store.h"

namespace tavrin {

// The command list model's port snapshots over the core's store in "Ports".
class DetectedPortsStoreAdapter : public DetectedPortsStorage {
public:
    explicit DetectedPortsStoreAdapter(const ApplicationPaths& paths) : store_(paths) {}

    std::optional<DetectedPortsSnapshot> load(const SavedCommand& command) override { return store_.load(command); }
    void save(const DetectedPortsSnapshot& snapshot, const SavedCommand& command) override {
        store_.save(snapshot, command);
    }
    void remove(const SavedCommand& command) override { store_.remove(command); }

private:
    DetectedPortsStore store_;
};

}  // namespace tavrin
