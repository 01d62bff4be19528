#include "app/views/dashboard/command_drag_payload.h"

namespace tavrin {

Glib::RefPtr<Gdk::ContentProvider> commandDragContent(const SavedCommand& command) {
    Glib::Value<Glib::ustring> id;
    id.init(Glib::Value<Glib::ustring>::value_type());
    id.set(command.id.string());
    return Gdk::ContentProvider::create(id);
}

}  // namespace tavrin
