#pragma once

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

}  // namespace tavrin
