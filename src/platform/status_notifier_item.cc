/*
 * Publishes a tray icon on the session D-Bus through the StatusNotifierItem interface, plus a
 * fixed dbusmenu of Open Window, a separator and Quit. The constructor converts image files to
 * ARGB pixmaps and exports both interfaces from the introspection XML. It then watches the
 * watcher's name, registering each time a watcher appears and marking itself unregistered when it
 * vanishes. Method calls and property reads come through GIO vtables to onItemCall, onMenuCall,
 * itemProperty and menuProperty, which answer from constants and pixmaps_ and pass user actions to
 * the Callbacks. Asynchronous callbacks hold a weak_ptr to alive_, which the destructor resets
 * first, so a late callback does nothing.
 */
#include "platform/status_notifier_item.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <giomm/dbuserror.h>
#include <giomm/dbusintrospection.h>

namespace tavrin {
namespace {

// The watcher's bus name and object path; registerWithWatcher sends RegisterStatusNotifierItem to
// this name, which also serves as the interface name.
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

// exportObjects looks up both interfaces in this node by the names kItemInterface and
// kMenuInterface, so those names must match the interface names here. Every property and method
// listed must be answered by the vtable handlers below.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
    <signal name="NewToolTip"/>
  </interface>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/><arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/><arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/><arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/><arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/><arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/><arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/><arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/><arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/><arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="LayoutUpdated"><arg type="u" name="revision"/><arg type="i" name="parent"/></signal>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/><arg type="a(ias)" name="removedProps"/>
    </signal>
  </interface>
</node>)xml";

// Menu items: 0 is the root.
constexpr int kOpenWindowItem = 1;
constexpr int kSeparatorItem = 2;
constexpr int kQuitItem = 3;

// g_variant_take_ref turns a floating reference into a full one, and false tells glibmm not to add
// another, so the wrapper becomes the only owner of a freshly built value.
Glib::VariantBase owned(GVariant* value) { return Glib::VariantBase(g_variant_take_ref(value), false); }
Glib::VariantContainerBase ownedContainer(GVariant* value) {
    return Glib::VariantContainerBase(g_variant_take_ref(value), false);
}

// Returns a floating a{sv} dictionary for one menu item. An unknown id gets an empty dictionary
// rather than an error. Callers either consume it through an "@" slot of g_variant_new or take a
// reference first.
GVariant* menuItemProperties(int id) {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    switch (id) {
        case 0:
            g_variant_builder_add(&properties, "{sv}", "children-display", g_variant_new_string("submenu"));
            break;
        case kOpenWindowItem:
            g_variant_builder_add(&properties, "{sv}", "label", g_variant_new_string("Open Window"));
            break;
        case kSeparatorItem:
            g_variant_builder_add(&properties, "{sv}", "type", g_variant_new_string("separator"));
            break;
        // "shortcut" is a list of key combinations, each a list of key names; here there is one
        // combination, giving [["Control","q"]].
        case kQuitItem: {
            g_variant_builder_add(&properties, "{sv}", "label", g_variant_new_string("Quit Tavrin"));
            GVariantBuilder shortcut;
            g_variant_builder_init(&shortcut, G_VARIANT_TYPE("aas"));
            const char* keys[] = {"Control", "q", nullptr};
            g_variant_builder_add_value(&shortcut, g_variant_new_strv(keys, -1));
            g_variant_builder_add(&properties, "{sv}", "shortcut", g_variant_builder_end(&shortcut));
            break;
        }
        default:
            break;
    }
    return g_variant_builder_end(&properties);
}

// Builds the (ia{sv}av) node for id. Only the root has children, and they are included only while
// depth is not 0; -1 means unlimited and simply goes to -2 for the leaves. Examples: (0, 1) gives
// the root with three leaves, (0, 0) gives the root alone, and (1, -1) gives Open Window alone.
GVariant* menuLayout(int id, int depth) {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (id == 0 && depth != 0) {
        for (int child : {kOpenWindowItem, kSeparatorItem, kQuitItem}) {
            g_variant_builder_add(&children, "v", menuLayout(child, depth - 1));
        }
    }
    // For the av slot g_variant_new takes the builder itself, ends it and consumes its contents;
    // the floating properties dictionary is consumed through the "@" slot.
    return g_variant_new("(i@a{sv}av)", id, menuItemProperties(id), &children);
}

// g_variant_new_fixed_array copies the bytes, so the returned array does not depend on the vectors
// afterwards.
GVariant* pixmapArray(const std::vector<StatusNotifierItem::Pixmap>& pixmaps) {
    GVariantBuilder array;
    g_variant_builder_init(&array, G_VARIANT_TYPE("a(iiay)"));
    for (const auto& pixmap : pixmaps) {
        GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixmap.argb.data(), pixmap.argb.size(), 1);
        g_variant_builder_add(&array, "(ii@ay)", pixmap.width, pixmap.height, bytes);
    }
    return g_variant_builder_end(&array);
}

}  // namespace

// Loads each image in order, skips any file that fails to load, and repacks each pixel from RGBA
// to ARGB byte order for IconPixmap.
std::vector<StatusNotifierItem::Pixmap> StatusNotifierItem::loadPixmaps(
    const std::vector<std::filesystem::path>& images) {
    std::vector<Pixmap> pixmaps;
    for (const auto& file : images) {
        GdkPixbuf* loaded = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
        if (!loaded) continue;
        // With FALSE, gdk_pixbuf_add_alpha returns a four-channel copy whether or not the source
        // had alpha, so the loop can always read four bytes per pixel. An RGB source gains alpha
        // 255.
        GdkPixbuf* image = gdk_pixbuf_add_alpha(loaded, FALSE, 0, 0, 0);
        g_object_unref(loaded);
        Pixmap pixmap;
        pixmap.width = gdk_pixbuf_get_width(image);
        pixmap.height = gdk_pixbuf_get_height(image);
        // Row padding can make the stride larger than width * 4, so rows are addressed by stride
        // and columns by four bytes.
        const int stride = gdk_pixbuf_get_rowstride(image);
        const guchar* pixels = gdk_pixbuf_read_pixels(image);
        // For example, a 22 by 22 icon reserves 22 * 22 * 4 = 1936 bytes.
        pixmap.argb.reserve(static_cast<std::size_t>(pixmap.width * pixmap.height * 4));
        for (int y = 0; y < pixmap.height; ++y) {
            for (int x = 0; x < pixmap.width; ++x) {
                const guchar* rgba = pixels + y * stride + x * 4;
                // RGBA bytes (10, 20, 30, 255) become (255, 10, 20, 30).
                pixmap.argb.insert(pixmap.argb.end(), {rgba[3], rgba[0], rgba[1], rgba[2]});
            }
        }
        g_object_unref(image);
        pixmaps.push_back(std::move(pixmap));
    }
    return pixmaps;
}

// pixmaps_ is filled in the initialiser list, before anything is exported, so every property read
// sees the loaded images.
StatusNotifierItem::StatusNotifierItem(Callbacks callbacks, const std::vector<std::filesystem::path>& images)
    : callbacks_(std::move(callbacks)), pixmaps_(loadPixmaps(images)) {
    try {
        connection_ = Gio::DBus::Connection::get_sync(Gio::DBus::BusType::SESSION);
    } catch (const Glib::Error&) {
        // With no session bus, connection_ stays empty and nothing is exported or watched; the
        // destructor checks both before cleaning up.
        return;  // no session bus: no icon
    }
    exportObjects();
    // The appeared handler runs whenever the watcher name gains an owner, including one that
    // already exists, so the item registers again after a watcher restarts.
    std::weak_ptr<bool> alive = alive_;
    watch_ = Gio::DBus::watch_name(
        connection_, kWatcherName,
        [this, alive](const Glib::RefPtr<Gio::DBus::Connection>&, const Glib::ustring&, const Glib::ustring&) {
            if (alive.lock()) registerWithWatcher();
        },
        [this, alive](const Glib::RefPtr<Gio::DBus::Connection>&, const Glib::ustring&) {
            // The registration went away with the watcher; the next appearance registers again.
            if (alive.lock()) registered_ = false;
        });
}

// alive_ is reset before anything else, so any callback still pending finds its weak pointer
// expired. Then the watch is dropped and both objects are unregistered.
StatusNotifierItem::~StatusNotifierItem() {
    alive_.reset();
    if (watch_) Gio::DBus::unwatch_name(watch_);
    if (connection_) {
        for (guint id : registrations_) connection_->unregister_object(id);
    }
}

void StatusNotifierItem::exportObjects() {
    auto node = Gio::DBus::NodeInfo::create_for_xml(kIntrospection);
    // The vtables are kept in members so they outlive the registrations that refer to them.
    itemTable_ = std::make_unique<Gio::DBus::InterfaceVTable>(
        [this](const Glib::RefPtr<Gio::DBus::Connection>&, const Glib::ustring&, const Glib::ustring&,
               const Glib::ustring&, const Glib::ustring& method, const Glib::VariantContainerBase& parameters,
               const Glib::RefPtr<Gio::DBus::MethodInvocation>& invocation) {
            onItemCall(method, parameters, invocation);
        },
        [this](Glib::VariantBase& value, const Glib::RefPtr<Gio::DBus::Connection>&, const Glib::ustring&,
               const Glib::ustring&, const Glib::ustring&, const Glib::ustring& name) { itemProperty(value, name); });
    menuTable_ = std::make_unique<Gio::DBus::InterfaceVTable>(
        [this](const Glib::RefPtr<Gio::DBus::Connection>&, const Glib::ustring&, const Glib::ustring&,
               const Glib::ustring&, const Glib::ustring& method, const Glib::VariantContainerBase& parameters,
               const Glib::RefPtr<Gio::DBus::MethodInvocation>& invocation) {
            onMenuCall(method, parameters, invocation);
        },
        [this](Glib::VariantBase& value, const Glib::RefPtr<Gio::DBus::Connection>&, const Glib::ustring&,
               const Glib::ustring&, const Glib::ustring&, const Glib::ustring& name) { menuProperty(value, name); });
    // Registration IDs are kept for the destructor. The Menu property names kMenuPath, the path of
    // the second registration.
    registrations_.push_back(
        connection_->register_object(kItemPath, node->lookup_interface(kItemInterface), *itemTable_));
    registrations_.push_back(
        connection_->register_object(kMenuPath, node->lookup_interface(kMenuInterface), *menuTable_));
}

// Sends this connection's unique bus name in the registration call, asynchronously; registered_
// follows whether the reply succeeded.
void StatusNotifierItem::registerWithWatcher() {
    std::weak_ptr<bool> alive = alive_;
    auto parameters = ownedContainer(g_variant_new("(s)", connection_->get_unique_name().c_str()));
    connection_->call(
        kWatcherPath, kWatcherName, "RegisterStatusNotifierItem", parameters,
        [this, alive](const Glib::RefPtr<Gio::AsyncResult>& result) {
            // The reply may arrive after the item is gone; the expired weak pointer stops any use
            // of this.
            if (!alive.lock()) return;
            try {
                connection_->call_finish(result);
                registered_ = true;
            } catch (const Glib::Error&) {
                registered_ = false;
            }
        },
        kWatcherName);
}

// A name not handled here leaves value untouched. IconName is empty while pixmaps exist, so hosts
// use IconPixmap; with no loaded image it gives kFallbackIconName.
void StatusNotifierItem::itemProperty(Glib::VariantBase& value, const Glib::ustring& name) const {
    if (name == "Category") {
        value = owned(g_variant_new_string("ApplicationStatus"));
    } else if (name == "Id") {
        value = owned(g_variant_new_string("tavrin"));
    } else if (name == "Title") {
        value = owned(g_variant_new_string("Tavrin"));
    } else if (name == "Status") {
        value = owned(g_variant_new_string("Active"));
    } else if (name == "WindowId") {
        value = owned(g_variant_new_int32(0));
    } else if (name == "IconName") {
        value = owned(g_variant_new_string(pixmaps_.empty() ? kFallbackIconName : ""));
    } else if (name == "IconPixmap") {
        value = owned(pixmapArray(pixmaps_));
    } else if (name == "OverlayIconName" || name == "AttentionIconName") {
        value = owned(g_variant_new_string(""));
    } else if (name == "ToolTip") {
        // ToolTip fields: icon name "", no pixmaps, title "Tavrin" and an empty body.
        value = owned(g_variant_new("(s@a(iiay)ss)", "", pixmapArray({}), "Tavrin", ""));
    } else if (name == "ItemIsMenu") {
        value = owned(g_variant_new_boolean(FALSE));
    } else if (name == "Menu") {
        value = owned(g_variant_new_object_path(kMenuPath));
    }
}

void StatusNotifierItem::menuProperty(Glib::VariantBase& value, const Glib::ustring& name) const {
    if (name == "Version") {
        // Reports dbusmenu protocol version 3; IconThemePath below is an empty string array.
        value = owned(g_variant_new_uint32(3));
    } else if (name == "TextDirection") {
        value = owned(g_variant_new_string("ltr"));
    } else if (name == "Status") {
        value = owned(g_variant_new_string("normal"));
    } else if (name == "IconThemePath") {
        value = owned(g_variant_new_strv(nullptr, 0));
    }
}

void StatusNotifierItem::onItemCall(const Glib::ustring& method, const Glib::VariantContainerBase& parameters,
                                    const Glib::RefPtr<Gio::DBus::MethodInvocation>& invocation) {
    // An empty reply goes out first, before any callback runs. Scroll, SecondaryActivate and any
    // other method name get the same empty success.
    invocation->return_value(Glib::VariantContainerBase());
    if (method == "Activate") {
        gint32 x = 0, y = 0;
        // Activate passes its click coordinates on; ContextMenu's coordinates are not read, and it
        // only triggers menuOpening.
        g_variant_get(const_cast<GVariant*>(parameters.gobj()), "(ii)", &x, &y);
        if (callbacks_.activate) callbacks_.activate(x, y);
    } else if (method == "ContextMenu" && callbacks_.menuOpening) {
        callbacks_.menuOpening();
    }
}

void StatusNotifierItem::onMenuCall(const Glib::ustring& method, const Glib::VariantContainerBase& parameters,
                                    const Glib::RefPtr<Gio::DBus::MethodInvocation>& invocation) {
    GVariant* arguments = const_cast<GVariant*>(parameters.gobj());
    if (method == "GetLayout") {
        gint32 parent = 0, depth = -1;
        // The property-name filter is skipped (nullptr). The revision is always 1, and the layout
        // is rebuilt from the parent id and depth on each call.
        g_variant_get(arguments, "(ii^as)", &parent, &depth, nullptr);
        invocation->return_value(ownedContainer(g_variant_new("(u@(ia{sv}av))", 1u, menuLayout(parent, depth))));
    } else if (method == "GetGroupProperties") {
        // Returns one entry per requested id, in request order; unknown ids get empty
        // dictionaries, and the property-name filter is ignored.
        GVariantIter* ids = nullptr;
        g_variant_get(arguments, "(ai^as)", &ids, nullptr);
        GVariantBuilder result;
        g_variant_builder_init(&result, G_VARIANT_TYPE("a(ia{sv})"));
        gint32 id = 0;
        while (g_variant_iter_next(ids, "i", &id)) {
            g_variant_builder_add(&result, "(i@a{sv})", id, menuItemProperties(id));
        }
        g_variant_iter_free(ids);
        invocation->return_value(ownedContainer(g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&result))));
    } else if (method == "GetProperty") {
        gint32 id = 0;
        const gchar* name = nullptr;
        g_variant_get(arguments, "(i&s)", &id, &name);
        // The floating dictionary is taken so it can be released after the lookup, and found is a
        // new reference released after it is packed. A missing property is answered with an empty
        // string rather than an error.
        GVariant* properties = g_variant_take_ref(menuItemProperties(id));
        GVariant* found = g_variant_lookup_value(properties, name, nullptr);
        g_variant_unref(properties);
        invocation->return_value(
            ownedContainer(g_variant_new("(v)", found ? found : g_variant_new_string(""))));
        if (found) g_variant_unref(found);
    } else if (method == "Event") {
        gint32 id = 0;
        const gchar* event = nullptr;
        // &s only borrows the string from arguments, so it is copied into eventID. The data and
        // timestamp are skipped, and the reply goes out before menuEvent runs a callback.
        g_variant_get(arguments, "(i&svu)", &id, &event, nullptr, nullptr);
        std::string eventID = event ? event : "";
        invocation->return_value(Glib::VariantContainerBase());
        menuEvent(id, eventID);
    } else if (method == "EventGroup") {
        // Events are copied out and the iterator freed before any callback runs. The reply reports
        // no id errors, even for unknown ids.
        GVariantIter* events = nullptr;
        g_variant_get(arguments, "(a(isvu))", &events);
        std::vector<std::pair<int, std::string>> received;
        gint32 id = 0;
        const gchar* event = nullptr;
        while (g_variant_iter_next(events, "(i&svu)", &id, &event, nullptr, nullptr)) received.emplace_back(id, event);
        g_variant_iter_free(events);
        invocation->return_value(ownedContainer(g_variant_new("(@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0))));
        for (const auto& [itemID, eventID] : received) menuEvent(itemID, eventID);
    } else if (method == "AboutToShow") {
        // needUpdate is always false, since the layout never changes; menuOpening runs after the
        // reply.
        invocation->return_value(ownedContainer(g_variant_new("(b)", FALSE)));
        if (callbacks_.menuOpening) callbacks_.menuOpening();
    } else if (method == "AboutToShowGroup") {
        // Reports no updates and no id errors for whatever ids were asked.
        GVariant* none = g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0);
        GVariant* noErrors = g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0);
        invocation->return_value(ownedContainer(g_variant_new("(@ai@ai)", none, noErrors)));
        if (callbacks_.menuOpening) callbacks_.menuOpening();
    } else {
        // Any other dbusmenu method name gets an UnknownMethod error.
        invocation->return_error(Gio::DBus::Error(Gio::DBus::Error::UNKNOWN_METHOD, "Unknown method"));
    }
}

// "opened" on the root runs menuOpening, and "clicked" on item 1 or 3 runs openWindow or quit.
// Separator clicks, other events and unset callbacks are ignored.
void StatusNotifierItem::menuEvent(int id, const std::string& event) {
    if (event == "opened" && id == 0) {
        if (callbacks_.menuOpening) callbacks_.menuOpening();
    } else if (event == "clicked" && id == kOpenWindowItem) {
        if (callbacks_.openWindow) callbacks_.openWindow();
    } else if (event == "clicked" && id == kQuitItem) {
        if (callbacks_.quit) callbacks_.quit();
    }
}

}  // namespace tavrin
