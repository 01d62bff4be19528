/*
 * Saves local edits to the store in order. Each edit gets the next revision and stays in
 * pendingEdits_ until a save covering that revision succeeds. A single loop drains the queued
 * revisions one at a time, and each save sends every pending edit up to its revision, so the edits
 * of a failed save go again with the next one.
 */
#include "app/viewmodels/command_list_model.h"

namespace tavrin {

void CommandListModel::persist(CommandEdit edit) {
    ++revision_;
    pendingEdits_.push_back({revision_, std::move(edit)});
    queuedSaves_.push_back(revision_);
    // saving_ keeps at most one loop running; a loop already going picks up the new revision
    // before it ends.
    if (!saving_) saveQueued(self());
}

AsyncTask CommandListModel::saveQueued([[maybe_unused]] std::shared_ptr<CommandListModel> self) {
    saving_ = true;
    while (!queuedSaves_.empty()) {
        std::int64_t revision = queuedSaves_.front();
        queuedSaves_.pop_front();
        auto saving = saveThrough(revision);
        co_await saving;
    }
    saving_ = false;
}

Task<void> CommandListModel::saveThrough(std::int64_t revision) {
    std::vector<CommandEdit> edits;
    std::vector<Uuid> updatedIDs;
    for (const auto& pending : pendingEdits_) {
        if (pending.revision > revision) continue;
        edits.push_back(pending.edit);
        if (pending.edit.kind == CommandEdit::Kind::update) updatedIDs.push_back(pending.edit.commandID);
    }
    if (edits.empty()) co_return;
    bool saved = false;
    Commands written;
    try {
        auto saving = inBackground(runtime_, [store = services_.store, edits = std::move(edits), revision] {
            return store->save(edits, revision);
        });
        written = co_await saving;
        saved = true;
    } catch (...) {
        // Nothing is rolled back: the change stays on screen and its edit
        // goes again with the next save.
        presentCurrentError("Couldn’t save commands");
    }
    if (!saved) co_return;
    // Only edits up to this revision go; edits persisted while the save ran stay pending for their
    // own queued save.
    std::erase_if(pendingEdits_, [&](const PendingEdit& pending) { return pending.revision <= revision; });
    reportEditsOfDeletedCommands(updatedIDs, written);
}

// Replays the unsaved edits onto a freshly loaded list in the order they were made.
CommandListModel::Commands CommandListModel::withPendingEdits(Commands loaded) const {
    for (const auto& pending : pendingEdits_) pending.edit.apply(loaded);
    return loaded;
}

}  // namespace tavrin
