/*
 * Drives the status-notifier icon and the undecorated window that opens as its popover. Activating
 * the icon toggles the window at the click, placed within the X11 work area and kept above other
 * windows. Its height comes from a shared store, which both the resize handle and outside changes
 * update. The window closes when its focus stays away, unless the focus went to a menu, popover or
 * transient window of its own.
 */
#include "app/shell/status_item_controller.h"

#include <algorithm>

#include <glibmm/main.h>
#include <gtkmm/popover.h>

#include "platform/x11_desktop.h"

namespace tavrin {

StatusItemController::StatusItemController(MenuBarPopoverHeightStore& heightStore,
                                           std::function<void()> prepareToOpen,
                                           std::function<void()> openWindowAction, std::function<void()> quitAction,
                                           std::vector<std::filesystem::path> images)
    : heightStore_(heightStore),
      prepareToOpen_(std::move(prepareToOpen)),
      openWindowAction_(std::move(openWindowAction)),
      quitAction_(std::move(quitAction)),
      images_(std::move(images)) {
    popover_.set_title("Tavrin");
    popover_.set_decorated(false);
    popover_.set_resizable(false);
    popover_.set_hide_on_close(true);
    layout_.add_css_class("menu-bar-popover");
    resizeHandle_.onDrag = [this](double delta) { resizePopover(delta); };
    layout_.append(resizeHandle_);
    popover_.set_child(layout_);
    popover_.property_is_active().signal_changed().connect([this] { focusChanged(); });
    popover_.signal_map().connect([this] {
        // Window managers reset placement and state on every map.
        x11::keepAbove(popover_);
        place();
    });
    heightChanged_ = heightStore_.signalChanged().connect([this] { applyHeight(); });
    applyHeight();
}

StatusItemController::~StatusItemController() { removeStatusItem(); }

void StatusItemController::setContent(Gtk::Widget* content) {
    // The old content leaves the layout before the new one is prepended, which keeps the resize
    // handle last.
    if (content_) layout_.remove(*content_);
    content_ = content;
    if (content_) {
        content_->set_vexpand(true);
        layout_.prepend(*content_);
    }
    applyHeight();
}

void StatusItemController::installStatusItemIfNeeded() {
    if (statusItem_) return;
    StatusNotifierItem::Callbacks callbacks;
    callbacks.activate = [this](int x, int y) { togglePopover(x, y); };
    callbacks.openWindow = [this] {
        if (openWindowAction_) openWindowAction_();
    };
    callbacks.quit = [this] {
        if (quitAction_) quitAction_();
    };
    callbacks.menuOpening = [this] { closePopover(); };
    statusItem_ = std::make_unique<StatusNotifierItem>(std::move(callbacks), images_);
}

void StatusItemController::removeStatusItem() {
    closePopover();
    statusItem_.reset();
}

void StatusItemController::togglePopover(int x, int y) {
    if (popover_.get_visible()) {
        closePopover();
        return;
    }
    // A close caused by focus loss within kReopenGuard blocks reopening. A click on the icon can
    // itself take the focus and close the popover just before this activation arrives.
    if (std::chrono::steady_clock::now() - closedAt_ < kReopenGuard) return;
    if (prepareToOpen_) prepareToOpen_();
    anchor_ = std::make_pair(x, y);
    // Height and position are set around present, and the map handler places the window again once
    // it shows.
    applyHeight();
    popover_.present();
    place();
}

void StatusItemController::closePopover(bool byFocusLoss) {
    if (!popover_.get_visible()) return;
    popover_.set_visible(false);
    // Only a focus-loss close starts the reopen guard.
    if (byFocusLoss) closedAt_ = std::chrono::steady_clock::now();
}

void StatusItemController::focusChanged() {
    if (!popover_.get_visible() || popover_.is_active()) return;
    // The focus went to a menu, editor, confirmation or alert of its own:
    // closing under them would lose the user's edit. Once that one goes, the
    // popover closes unless it has the focus back.
    if (auto* own = ownWindowOpen()) {
        // Only a transient window, not a popover, needs the popover presented again when it hides.
        const bool window = dynamic_cast<Gtk::Window*>(own) != nullptr;
        ownWindowHidden_ = own->signal_hide().connect([this, window] {
            ownWindowHidden_ = ScopedConnection();
            // A closed sheet hands the focus back to the popover under it.
            if (window && popover_.get_visible()) popover_.present();
            focusChanged();
        });
        return;
    }
    // Menus grab and release the pointer, which takes the focus away for a
    // moment: only a loss that lasts closes the popover.
    if (focusCheckPending_) return;
    focusCheckPending_ = true;
    Glib::signal_timeout().connect_once(
        [this, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.lock()) return;
            focusCheckPending_ = false;
            if (popover_.get_visible() && !popover_.is_active() && !ownWindowOpen()) closePopover(true);
        },
        kFocusReturn.count());
}

namespace {

Gtk::Widget* visiblePopoverIn(Gtk::Widget& widget) {
    for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) {
        if (dynamic_cast<Gtk::Popover*>(child) && child->get_visible()) return child;
        if (auto* found = visiblePopoverIn(*child)) return found;
    }
    return nullptr;
}

}  // namespace

// Returns a visible toplevel that is transient for the popover. Failing that, it returns a visible
// Gtk::Popover inside it, found depth first, or null when there is neither.
Gtk::Widget* StatusItemController::ownWindowOpen() {
    for (auto* window : Gtk::Window::list_toplevels()) {
        if (window != &popover_ && window->get_visible() && window->get_transient_for() == &popover_) return window;
    }
    return visiblePopoverIn(popover_);
}

void StatusItemController::applyHeight() {
    const int height = static_cast<int>(heightStore_.height());
    popover_.set_default_size(kPopoverWidth, height);
    popover_.set_size_request(kPopoverWidth, height);
}

void StatusItemController::place() {
    if (!anchor_) return;
    auto area = x11::workArea();
    if (!area) return;
    const int height = static_cast<int>(heightStore_.height());
    // Centred under the click; above it when the click is in the lower half.
    int x = anchor_->first - kPopoverWidth / 2;
    int y = anchor_->second;
    if (anchor_->second > area->y + area->height / 2) y = anchor_->second - height;
    // The std::max bounds keep clamp's lower limit at or below its upper one, so a work area
    // smaller than the popover pins it to the area's left or top edge. A click at y 1000 in an
    // area from 0 to 1080 lies in the lower half, so the popover ends at the click.
    x = std::clamp(x, area->x, std::max(area->x, area->x + area->width - kPopoverWidth));
    y = std::clamp(y, area->y, std::max(area->y, area->y + area->height - height));
    x11::moveWindow(popover_, x, y);
}

void StatusItemController::resizePopover(double delta) {
    double upper = kHeightWithoutScreen;
    // Without a work area the height is bounded by kHeightWithoutScreen. With one, the bound is
    // the area's height less kScreenMargin, capped at the store's maximum.
    if (auto area = x11::workArea()) upper = std::min(area->height - kScreenMargin, MenuBarPopoverHeightStore::kMaximumHeight);
    // The minimum is applied first and the upper limit last, so the upper limit wins when it is
    // below the minimum.
    const double next = std::min(std::max(MenuBarPopoverHeightStore::kMinimumHeight, heightStore_.height() + delta), upper);
    heightStore_.setHeight(next);
    applyHeight();
}

}  // namespace tavrin
