#include "app/views/dashboard/command_row_item.h"

namespace tavrin {

CommandRowItem::CommandRowItem(SavedCommand command)
    : Glib::ObjectBase(typeid(CommandRowItem)), command_(std::move(command)) {}

Glib::RefPtr<CommandRowItem> CommandRowItem::create(SavedCommand command) {
    return Glib::make_refptr_for_instance<CommandRowItem>(new CommandRowItem(std::move(command)));
}

CommandRowItem* CommandRowItem::of(const Glib::RefPtr<Glib::ObjectBase>& item) {
    return dynamic_cast<CommandRowItem*>(item.get());
}

}  // namespace tavrin
