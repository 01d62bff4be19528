/*
 * Owns the undecorated floating palette window and decides when it is shown, placed and dismissed.
 * installContent builds or refreshes the window root, show presents and sizes the panel, and
 * placeOnScreen centers it on the pointer's monitor. Losing the key state, or another watched
 * window becoming active, turns into requestDismissal, which calls onDismiss_ once until the panel
 * is shown, made key or ordered out again. Ctrl key equivalents are caught in the panel's capture
 * phase, before the focused widget sees them.
 */
#include "app/views/palette/command_palette_panel_controller.h"

#include <cairo.h>
#include <glibmm/main.h>
#include <gtkmm/accelerator.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/text.h>

#include "platform/x11_floating_panel.h"

namespace tavrin {

CommandPalettePanelController::CommandPalettePanelController(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {
    panel_.set_title("Command Palette");
    panel_.set_name("command-palette");
    panel_.set_decorated(false);
    panel_.set_resizable(false);
    panel_.set_hide_on_close(true);
    panel_.add_css_class("command-palette-panel");
    panel_.set_default_size(kWidth, kHeight);

    auto keys = Gtk::EventControllerKey::create();
    // The capture phase lets Ctrl+Return and Ctrl+Backspace reach handleKeyEquivalent before the
    // search field handles them.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) { return handleKeyEquivalent(keyval, state); }, false);
    panel_.add_controller(keys);

    panel_.property_is_active().signal_changed().connect([this] {
        if (panel_.is_active()) {
            // Became key.
            hasBeenKey_ = true;
            isDismissing_ = false;
            keyRouter_->focusSearch();
        } else {
            // Losing the key state requests dismissal, which does nothing when the panel is hidden
            // or already dismissing.
            requestDismissal();
        }
    });
    panel_.signal_realize().connect([this] { x11::skipTaskbarAndPager(panel_); });
    // The window manager forgets the state and the place on every map.
    panel_.signal_map().connect([this] { placeOnScreen(); });
}

CommandPalettePanelController::~CommandPalettePanelController() = default;

void CommandPalettePanelController::watchApplication(const Glib::RefPtr<Gtk::Application>& application) {
    // Covers windows that exist now as well as any added later.
    for (auto* window : application->get_windows()) watchWindow(*window);
    connections_.emplace_back(application->signal_window_added().connect([this](Gtk::Window* window) {
        if (window) watchWindow(*window);
    }));
}

void CommandPalettePanelController::watchWindow(Gtk::Window& window) {
    // The panel is skipped; its own key state is handled in the constructor.
    if (&window == &panel_) return;
    std::weak_ptr<CommandPalettePanelController> weak = weak_from_this();
    // Another window of ours taking the focus ends the palette, once the
    // change has been delivered. Before the panel first has the keyboard, the
    // window that had it only gets it back from the hot key's grab ending:
    // nobody chose it.
    window.property_is_active().signal_changed().connect([weak, &window] {
        if (!window.is_active()) return;
        auto self = weak.lock();
        if (!self || !self->hasBeenKey_) return;
        // Deferring to idle makes the dismissal run after the activation change has been
        // delivered; the weak pointer lets the controller go away meanwhile.
        Glib::signal_idle().connect_once([weak] {
            if (auto self = weak.lock()) self->requestDismissal();
        });
    });
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [weak](guint, guint, Gdk::ModifierType) {
            auto self = weak.lock();
            // While the palette is visible, key presses aimed at other windows of ours are
            // swallowed in their capture phase.
            return self && self->isVisible();
        },
        false);
    window.add_controller(keys);
}

void CommandPalettePanelController::installContent(CommandPaletteActions actions) {
    // Content asks for dismissal through dismissDirectly, which skips the isDismissing_ guard.
    auto dismiss = [weak = std::weak_ptr<CommandPalettePanelController>(weak_from_this())] {
        if (auto self = weak.lock()) self->dismissDirectly();
    };
    // With content already installed, only the actions and dismiss callback are replaced; the root
    // is built once.
    if (root_) {
        root_->setActions(std::move(actions), dismiss);
        return;
    }
    CommandPaletteWindowRoot::Dependencies rootDependencies{dependencies_.model, keyRouter_, dependencies_.defaults,
                                                            dependencies_.seams, dependencies_.runtime};
    root_ = Gtk::make_managed<CommandPaletteWindowRoot>(std::move(rootDependencies), std::move(actions), dismiss);
    panel_.set_child(*root_);
}

void CommandPalettePanelController::show() {
    // Showing needs content; without installContent this does nothing.
    if (!root_) return;
    // hasBeenKey_ is reset only when the panel comes up from hidden, so a panel that is already
    // showing keeps its record of having been key.
    if (!panel_.get_visible()) hasBeenKey_ = panel_.is_active();
    isDismissing_ = false;
    // A transparent margin needs a compositing manager.
    hasMargin_ = panel_.get_display()->is_composited();
    root_->setMargin(hasMargin_ ? kMargin : 0);
    if (hasMargin_) {
        panel_.add_css_class("command-palette-panel-margin");
    } else {
        panel_.remove_css_class("command-palette-panel-margin");
    }
    // With a margin the window is the full panel size; without one it shrinks to exactly the card.
    const int width = hasMargin_ ? kWidth : CommandPaletteWindowRoot::kCardWidth;
    const int height = hasMargin_ ? kHeight : CommandPaletteWindowRoot::kCardHeight;
    panel_.set_default_size(width, height);
    panel_.set_size_request(width, height);
    const bool wasMapped = panel_.get_mapped();
    // The presentation time comes from the userTime dependency when given, otherwise
    // GDK_CURRENT_TIME.
    const std::uint32_t time = dependencies_.userTime ? dependencies_.userTime() : GDK_CURRENT_TIME;
    gtk_window_present_with_time(panel_.gobj(), time);
    // An already mapped panel emits no map signal, so it is placed here.
    if (wasMapped) placeOnScreen();
    keyRouter_->prepareForPresentation();
}

void CommandPalettePanelController::orderOut() {
    panel_.set_visible(false);
    isDismissing_ = false;
}

void CommandPalettePanelController::requestDismissal() {
    // Repeat requests while a dismissal is pending, or while the panel is hidden, are dropped, so
    // onDismiss_ runs once.
    if (!panel_.get_visible() || isDismissing_) return;
    isDismissing_ = true;
    if (onDismiss_) onDismiss_();
}

void CommandPalettePanelController::dismissDirectly() {
    if (onDismiss_) onDismiss_();
}

void CommandPalettePanelController::placeOnScreen() {
    x11::floatOnCurrentDesktop(panel_);
    applyInputRegion();
    const auto area = x11::pointerMonitorWorkArea();
    if (!area) return;
    const int width = hasMargin_ ? kWidth : CommandPaletteWindowRoot::kCardWidth;
    const int height = hasMargin_ ? kHeight : CommandPaletteWindowRoot::kCardHeight;
    // Centers within the work area with integer halving; a 1920-wide area at x 0 and a 640-wide
    // window gives x (1920 - 640) / 2 = 640. With no work area found the position is left as it
    // is.
    x11::moveWindow(panel_, area->x + (area->width - width) / 2, area->y + (area->height - height) / 2);
}

void CommandPalettePanelController::applyInputRegion() {
    auto surface = panel_.get_surface();
    if (!surface) return;
    // Clicks in the transparent margin reach whatever lies below.
    cairo_rectangle_int_t card{0, 0, CommandPaletteWindowRoot::kCardWidth, CommandPaletteWindowRoot::kCardHeight};
    if (hasMargin_) {
        card.x = kMargin;
        card.y = kMargin;
    }
    cairo_region_t* region = cairo_region_create_rectangle(&card);
    gdk_surface_set_input_region(surface->gobj(), region);
    cairo_region_destroy(region);
}

bool CommandPalettePanelController::handleKeyEquivalent(guint keyval, Gdk::ModifierType state) {
    // Lock keys such as Num Lock fall outside the default modifier mask, so they do not stop a
    // match; Ctrl must be the only modifier left.
    const auto modifiers = state & Gtk::Accelerator::get_default_mod_mask();
    if (modifiers != Gdk::ModifierType::CONTROL_MASK) return false;
    if (keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter) {
        keyRouter_->commandSubmit();
        return true;
    }
    if (keyval == GDK_KEY_BackSpace && root_) {
        auto& field = root_->searchField();
        const int caret = field.get_position();
        // Deletes everything before the caret. Ctrl+Backspace is consumed even when the caret is
        // already at 0.
        if (caret > 0) field.delete_text(0, caret);
        return true;
    }
    return false;
}

}  // namespace tavrin
