#pragma once

#include <set>
#include <vector>

#include <giomm/liststore.h>
#include <glibmm/object.h>
#include <glibmm/refptr.h>

#include "core/saved_command.h"

namespace tavrin {

// One command as an item of the command table's list model. The command may
// be replaced in place when its definition changes, keeping the row.
class CommandRowItem : public Glib::Object {
public:
    static Glib::RefPtr<CommandRowItem> create(SavedCommand command);

    const SavedCommand& command() const { return command_; }
    void setCommand(SavedCommand command) { command_ = std::move(command); }

    // The item behind a list item's object, or nullptr for anything else.
    static CommandRowItem* of(const Glib::RefPtr<Glib::ObjectBase>& item);

protected:
    explicit CommandRowItem(SavedCommand command);

private:
    SavedCommand command_;
};

// What bringing a list store of rows up to date changed.
struct CommandRowsUpdate {
    bool spliced = false;
    std::set<Uuid> edited;  // kept rows whose command was replaced in place
};

// Makes `store`, which shows `current`, show `wanted`: rows added, removed or
// moved by one splice at most (rows outside it keep their widgets), and kept
// rows whose command changed get the new one in place.
CommandRowsUpdate updateCommandRows(Gio::ListStore<CommandRowItem>& store, const std::vector<SavedCommand>& current,
                                    const std::vector<SavedCommand>& wanted);

}  // namespace tavrin
