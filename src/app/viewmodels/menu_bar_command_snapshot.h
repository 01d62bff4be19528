#pragma once

#include <set>
#include <vector>

#include <sigc++/signal.h>

#include "core/uuid.h"

namespace tavrin {

class CommandListModel;

// The popover's copy of the recent and running commands, taken each time just
// before it opens, so its order does not shift while it is shown.
class MenuBarCommandSnapshot {
public:
    const std::vector<Uuid>& recentCommandIDs() const { return recentCommandIDs_; }
    const std::set<Uuid>& runningCommandIDs() const { return runningCommandIDs_; }

    // The model's recent ids and the ids whose run state is running.
    void capture(const CommandListModel& model);

    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    std::vector<Uuid> recentCommandIDs_;
    std::set<Uuid> runningCommandIDs_;
    sigc::signal<void()> changed_;
};

}  // namespace tavrin
