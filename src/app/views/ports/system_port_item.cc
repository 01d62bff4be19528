/*
 * Wraps one listening port in a GObject so it can sit in a GTK list model. It recovers the port
 * from either a RefPtr or a raw item pointer, the form GTK's sorter callbacks receive. Both
 * `portOf` overloads return nullptr when the object is not a SystemPortItem.
 */
#include "app/views/ports/system_port_item.h"

#include <glibmm/wrap.h>

namespace tavrin {

SystemPortItem::SystemPortItem(SystemListeningPort port)
    : Glib::ObjectBase(typeid(SystemPortItem)), port_(std::move(port)) {}

Glib::RefPtr<SystemPortItem> SystemPortItem::create(SystemListeningPort port) {
    // The constructor is protected, so `create` is how an item is made, already held by a RefPtr.
    return Glib::make_refptr_for_instance<SystemPortItem>(new SystemPortItem(std::move(port)));
}

const SystemListeningPort* SystemPortItem::portOf(const Glib::RefPtr<Glib::ObjectBase>& item) {
    auto* wrapped = dynamic_cast<SystemPortItem*>(item.get());
    return wrapped ? &wrapped->port_ : nullptr;
}

const SystemListeningPort* SystemPortItem::portOf(gpointer item) {
    // The C++ object behind one of our items already exists; this finds it.
    auto* wrapped = dynamic_cast<SystemPortItem*>(Glib::wrap_auto(static_cast<GObject*>(item), false));
    return wrapped ? &wrapped->port_ : nullptr;
}

}  // namespace tavrin
