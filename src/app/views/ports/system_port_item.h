#pragma once

#include <glibmm/object.h>
#include <glibmm/refptr.h>

#include "app/models/system_listening_port.h"

namespace tavrin {

// One listener as an item of the ports table's list model.
class SystemPortItem : public Glib::Object {
public:
    static Glib::RefPtr<SystemPortItem> create(SystemListeningPort port);

    const SystemListeningPort& port() const { return port_; }

    // The listener of a list item's object, or nullptr for anything else.
    static const SystemListeningPort* portOf(const Glib::RefPtr<Glib::ObjectBase>& item);
    static const SystemListeningPort* portOf(gpointer item);

protected:
    explicit SystemPortItem(SystemListeningPort port);

private:
    SystemListeningPort port_;
};

}  // namespace tavrin
