/*
 * Wraps a SavedCommand as a GObject so a Gio::ListStore can hold it. updateCommandRows compares
 * the shown and wanted lists by id, applies at most one splice computed by rowSplice, then
 * replaces the command of kept rows whose value changed.
 */
#include "app/views/dashboard/command_row_item.h"

#include <map>

#include "app/viewmodels/command_table_order.h"

namespace tavrin {

CommandRowItem::CommandRowItem(SavedCommand command)
    : Glib::ObjectBase(typeid(CommandRowItem)), command_(std::move(command)) {}

Glib::RefPtr<CommandRowItem> CommandRowItem::create(SavedCommand command) {
    return Glib::make_refptr_for_instance<CommandRowItem>(new CommandRowItem(std::move(command)));
}

// A null item or an object of another type gives nullptr.
CommandRowItem* CommandRowItem::of(const Glib::RefPtr<Glib::ObjectBase>& item) {
    return dynamic_cast<CommandRowItem*>(item.get());
}

CommandRowsUpdate updateCommandRows(Gio::ListStore<CommandRowItem>& store, const std::vector<SavedCommand>& current,
                                    const std::vector<SavedCommand>& wanted) {
    std::vector<Uuid> currentIDs, wantedIDs;
    for (const auto& command : current) currentIDs.push_back(command.id);
    for (const auto& command : wanted) wantedIDs.push_back(command.id);
    std::map<Uuid, const SavedCommand*> before;
    for (const auto& command : current) before.emplace(command.id, &command);

    CommandRowsUpdate update;
    for (const auto& command : wanted) {
        auto found = before.find(command.id);
        // Only ids present in both lists count as edited; new ids come in through the splice.
        if (found != before.end() && !(*found->second == command)) update.edited.insert(command.id);
    }
    if (auto splice = rowSplice(currentIDs, wantedIDs)) {
        std::vector<Glib::RefPtr<CommandRowItem>> items;
        for (std::size_t i = 0; i < splice->added.size(); ++i) {
            // The added rows are the wanted commands starting at the splice position.
            items.push_back(CommandRowItem::create(wanted[splice->position + i]));
        }
        store.splice(static_cast<guint>(splice->position), static_cast<guint>(splice->removed), items);
        update.spliced = true;
    }
    // Reads wanted by store position, which relies on the store matching wanted once spliced; the
    // loop ends at once when nothing was edited.
    for (guint position = 0; position < store.get_n_items() && !update.edited.empty(); ++position) {
        const auto& command = wanted[position];
        if (update.edited.count(command.id) != 0) store.get_item(position)->setCommand(command);
    }
    return update;
}

}  // namespace tavrin
