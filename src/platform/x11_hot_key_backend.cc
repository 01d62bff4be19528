/*
 * Grabs global hot keys on a second Xlib connection to the display GDK uses, and reads that
 * connection's events through a custom GSource on the default main context. registerHotKey grabs
 * one key code under each Lock and NumLock variant of its modifiers inside an ErrorTrap, so a grab
 * that fails is undone and reported. The grab table maps each GrabID to its key, modifiers and hot
 * key ID. dispatch hands key events to handleKeyEvent, which matches presses against the table.
 * The backend's destructor ungrabs everything before Connection destroys the source and closes the
 * display.
 */
#include "platform/x11_hot_key_backend.h"

#include <map>
#include <set>

#include <gtkmm.h>

#include "app/services/hot_key_error.h"
#include "app/utilities/x_keyboard_translation.h"

// X11 after every gtkmm and glibmm header.
#include <gdk/x11/gdkx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace tavrin {
namespace {

// Collects the first X error of one display while it is set; every error on
// any other display goes to the handler it replaced (GDK's).
class ErrorTrap {
public:
    // Traps nest: each one installs the handler and remembers the trap it covers in outer_, and
    // finish restores both.
    explicit ErrorTrap(::Display* display) : display_(display) {
        previous_ = XSetErrorHandler(&handle);
        outer_ = active_;
        active_ = this;
    }
    ~ErrorTrap() {
        // After finish, active_ no longer points here, so a trap that was finished by hand is not
        // finished twice.
        if (active_ == this) finish();
    }
    // Waits for the server's answers to everything sent; 0 when none failed.
    int finish() {
        // The sync makes the errors of every request sent so far arrive before the handler is
        // removed.
        XSync(display_, False);
        XSetErrorHandler(previous_);
        active_ = outer_;
        return code_;
    }

private:
    static int handle(::Display* display, XErrorEvent* error) {
        if (active_ && display == active_->display_) {
            // Only the first error code is kept; later ones are swallowed.
            if (active_->code_ == 0) active_->code_ = error->error_code;
            return 0;
        }
        return active_ && active_->previous_ ? active_->previous_(display, error) : 0;
    }

    static inline ErrorTrap* active_ = nullptr;
    ::Display* display_;
    XErrorHandler previous_ = nullptr;
    ErrorTrap* outer_ = nullptr;
    int code_ = 0;
};

// The modifier bit NumLock is mapped to (0 when it is none).
unsigned numLockMask(::Display* display) {
    // A key code of 0 means no key produces NumLock.
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    if (numLock == 0) return 0;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map) return 0;
    unsigned mask = 0;
    // Scans the eight modifier rows (Shift, Lock, Control, Mod1 to Mod5) and stops at the first
    // row that holds the key. For example, NumLock on Mod2 is found in row 4, which gives mask 1
    // << 4, Mod2Mask.
    for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock) {
                mask = 1u << modifier;
                break;
            }
        }
    }
    XFreeModifiermap(map);
    return mask;
}

}  // namespace

// Owns the private display, its GSource and the grab table. The owner pointer in Source lets the
// static GSource callbacks reach the backend.
struct X11HotKeyBackend::Connection {
    struct Source {
        // The GSource must come first, so that the GSource* returned by g_source_new (sized by
        // sizeof(Source) at 513) can be reinterpreted as a Source*.
        GSource base;
        GPollFD poll;
        X11HotKeyBackend* owner;
    };
    struct Grab {
        unsigned keyCode;
        unsigned modifiers;
        std::uint32_t hotKeyID;
    };

    ::Display* display = nullptr;
    ::Window root = 0;
    unsigned numLock = 0;
    GSource* source = nullptr;
    std::map<GrabID, Grab> grabs;
    // IDs start at 1 and are never reused.
    GrabID nextGrab = 1;
    // Key codes pressed and not yet released, used to drop auto-repeated presses.
    std::set<unsigned> keysDown;

    ~Connection() {
        if (source) {
            g_source_destroy(source);
            g_source_unref(source);
        }
        if (display) XCloseDisplay(display);
    }

    // Every Lock and NumLock state of one combination.
    std::vector<unsigned> variants(unsigned modifiers) const {
        // With Control as the combination and NumLock on Mod2, this gives four states: Control,
        // Control|Lock, Control|Mod2 and Control|Mod2|Lock. Without NumLock it gives two.
        std::vector<unsigned> all{modifiers, modifiers | LockMask};
        if (numLock) {
            all.push_back(modifiers | numLock);
            all.push_back(modifiers | numLock | LockMask);
        }
        return all;
    }

    void ungrab(unsigned keyCode, unsigned modifiers) {
        // Errors from ungrabbing variants that were never grabbed are caught here and discarded.
        ErrorTrap trap(display);
        for (unsigned state : variants(modifiers)) XUngrabKey(display, static_cast<int>(keyCode), state, root);
        trap.finish();
    }

    static gboolean prepare(GSource* source, gint* timeout) {
        *timeout = -1;
        return XQLength(reinterpret_cast<Source*>(source)->owner->connection_->display) > 0;
    }
    static gboolean check(GSource* source) {
        auto* self = reinterpret_cast<Source*>(source);
        ::Display* display = self->owner->connection_->display;
        // When the socket is readable, XPending reads from it into the queue.
        if (self->poll.revents & (G_IO_IN | G_IO_HUP | G_IO_ERR)) return XPending(display) > 0;
        return XQLength(display) > 0;
    }
    static gboolean dispatch(GSource* source, GSourceFunc, gpointer) {
        X11HotKeyBackend* owner = reinterpret_cast<Source*>(source)->owner;
        ::Display* display = owner->connection_->display;
        // Drains the whole queue; events other than key presses and releases are discarded.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress || event.type == KeyRelease) {
                owner->handleKeyEvent(event.type == KeyPress, event.xkey.keycode, event.xkey.state, event.xkey.time);
            }
        }
        return G_SOURCE_CONTINUE;
    }
    static inline GSourceFuncs functions{&prepare, &check, &dispatch, nullptr, nullptr, nullptr};
};

std::shared_ptr<X11HotKeyBackend> X11HotKeyBackend::create(const Glib::RefPtr<Gdk::Display>& display) {
    // A missing or non-X11 display gives a backend without a connection.
    if (!display || !GDK_IS_X11_DISPLAY(display->gobj())) return open(std::nullopt);
    return open(display->get_name());
}

std::shared_ptr<X11HotKeyBackend> X11HotKeyBackend::open(const std::optional<std::string>& displayName) {
    std::unique_ptr<Connection> connection;
    if (displayName) {
        // A connection of its own, opened by name; if opening fails, connection stays null.
        if (::Display* display = XOpenDisplay(displayName->c_str())) {
            connection = std::make_unique<Connection>();
            connection->display = display;
            connection->root = DefaultRootWindow(display);
            connection->numLock = numLockMask(display);
            // Held keys then repeat as presses without releases between them.
            Bool supported = False;
            XkbSetDetectableAutoRepeat(display, True, &supported);
        }
    }
    // The constructor is private, so make_shared cannot call it.
    auto backend = std::shared_ptr<X11HotKeyBackend>(new X11HotKeyBackend(std::move(connection)));
    if (auto* connection = backend->connection_.get()) {
        GSource* source = g_source_new(&Connection::functions, sizeof(Connection::Source));
        auto* ours = reinterpret_cast<Connection::Source*>(source);
        // A raw pointer, but the source is destroyed in ~Connection, which the backend owns, so
        // the source never outlives its owner.
        ours->owner = backend.get();
        ours->poll.fd = ConnectionNumber(connection->display);
        ours->poll.events = G_IO_IN | G_IO_HUP | G_IO_ERR;
        ours->poll.revents = 0;
        g_source_add_poll(source, &ours->poll);
        g_source_set_name(source, "Tavrin hot keys");
        // Attached to the default main context, so dispatch runs on the thread that iterates that
        // context.
        g_source_attach(source, nullptr);
        connection->source = source;
    }
    return backend;
}

X11HotKeyBackend::X11HotKeyBackend(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

X11HotKeyBackend::~X11HotKeyBackend() {
    if (!connection_) return;
    // Runs before the member connection_ is destroyed, while the display is still open.
    for (const auto& [id, grab] : connection_->grabs) connection_->ungrab(grab.keyCode, grab.modifiers);
}

void X11HotKeyBackend::checkHandlersCanBeInstalled() {
    // registerHotKey calls this too, so every registration without a display throws.
    if (!connection_) throw HotKeyError::eventHandlerWithoutDisplay();
}

HotKeyGrabBackend::GrabID X11HotKeyBackend::registerHotKey(const HotKeyShortcut& shortcut, std::uint32_t hotKeyID) {
    checkHandlersCanBeInstalled();
    Connection& connection = *connection_;
    int minimum = 0, maximum = 0;
    XDisplayKeycodes(connection.display, &minimum, &maximum);
    const auto keyCode = XKeyboardTranslation::xKeyCodeFor(shortcut.keyCode);
    // A key code outside the server's range is rejected as BadValue before any request is sent.
    if (!keyCode || static_cast<int>(*keyCode) < minimum || static_cast<int>(*keyCode) > maximum) {
        throw HotKeyError::registration(BadValue);
    }
    const unsigned modifiers = XKeyboardTranslation::xGrabModifiersFor(shortcut.modifierRawValue);
    // The server lets one client grab a combination twice; two of our hot keys
    // on one combination would release each other's grab.
    for (const auto& [id, grab] : connection.grabs) {
        if (grab.keyCode == *keyCode && grab.modifiers == modifiers) throw HotKeyError::registration(BadAccess);
    }
    ErrorTrap trap(connection.display);
    for (unsigned state : connection.variants(modifiers)) {
        XGrabKey(connection.display, static_cast<int>(*keyCode), state, connection.root, False, GrabModeAsync,
                 GrabModeAsync);
    }
    // If any variant fails, for instance because another client holds it, every variant is
    // ungrabbed, including those that succeeded.
    if (const int error = trap.finish()) {
        connection.ungrab(*keyCode, modifiers);
        throw HotKeyError::registration(error);
    }
    // An ID is taken only after every grab has succeeded.
    const GrabID id = connection.nextGrab++;
    connection.grabs.emplace(id, Connection::Grab{*keyCode, modifiers, hotKeyID});
    return id;
}

void X11HotKeyBackend::unregisterHotKey(GrabID grab) {
    if (!connection_) return;
    const auto found = connection_->grabs.find(grab);
    if (found == connection_->grabs.end()) return;
    connection_->ungrab(found->second.keyCode, found->second.modifiers);
    // Forgetting the key means that, if it is registered again, its next press is not mistaken for
    // a repeat.
    connection_->keysDown.erase(found->second.keyCode);
    connection_->grabs.erase(found);
}

void X11HotKeyBackend::handleKeyEvent(bool pressed, unsigned keyCode, unsigned state, unsigned long time) {
    auto& keysDown = connection_->keysDown;
    if (!pressed) {
        keysDown.erase(keyCode);
        return;
    }
    // With detectable auto-repeat, a held key repeats as presses only, so insert fails for every
    // press after the first.
    if (!keysDown.insert(keyCode).second) return;  // auto-repeat of a held key
    // Lock, NumLock and the other bits are masked off, so each grabbed variant matches the stored
    // modifiers. For example, a state of Control|Lock|Mod2 becomes Control.
    const unsigned modifiers = state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
    for (const auto& [id, grab] : connection_->grabs) {
        if (grab.keyCode == keyCode && grab.modifiers == modifiers) {
            // The event's server time is what lastPressTime reports.
            lastPressTime_ = static_cast<std::uint32_t>(time);
            dispatchPress(grab.hotKeyID);
            return;
        }
    }
}

}  // namespace tavrin
