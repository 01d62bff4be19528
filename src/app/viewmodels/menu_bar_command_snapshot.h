#pragma once

#include <set>
#include <vector>

#include "app/viewmodels/observed.h"
#include "core/uuid.h"

namespace tavrin {

class CommandListModel;

// The popover's copy of the recent and running commands, taken each time just
// before it opens, so the Recent and Running lists keep their members and
// order while it is shown. Each field notifies only on a real change, so
// capturing an unchanged model redraws nothing. Main loop only.
class MenuBarCommandSnapshot {
public:
    const Observed<std::vector<Uuid>>& recentCommandIDs() const { return recentCommandIDs_; }
    const Observed<std::set<Uuid>>& runningCommandIDs() const { return runningCommandIDs_; }

    // The model's recent ids as they are, and the ids of the commands whose
    // run state is running (a stopping or starting one is not).
    void capture(const CommandListModel& model);

private:
    Observed<std::vector<Uuid>> recentCommandIDs_;
    Observed<std::set<Uuid>> runningCommandIDs_;
};

}  // namespace tavrin
