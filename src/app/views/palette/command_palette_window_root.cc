/*
 * Hosts the palette card centered in a vertical box. The root creates the view state with the
 * handlers, and a capture-phase click dismisses on presses in the corners the card's rounded shape
 * leaves uncovered. Workspace data is reloaded from the defaults on construction, on every map and
 * whenever the defaults file changes on disk. `setActions` swaps the handlers later and resyncs
 * the key router.
 */
#include "app/views/palette/command_palette_window_root.h"

#include <cmath>

#include <giomm/file.h>
#include <gtkmm/gestureclick.h>

namespace tavrin {

CommandPaletteWindowRoot::CommandPaletteWindowRoot(Dependencies dependencies, CommandPaletteActions actions,
                                                   std::function<void()> dismiss)
    : Gtk::Box(Gtk::Orientation::VERTICAL), defaults_(std::move(dependencies.defaults)), dismiss_(dismiss) {
    add_css_class("command-palette-window-root");
    state_ = CommandPaletteViewState::create(dependencies.model, handlers(std::move(actions), std::move(dismiss)),
                                             dependencies.keyRouter, std::move(dependencies.seams));
    state_->syncKeyRouter();
    reloadWorkspaces();
    card_ = Gtk::make_managed<CommandPaletteInterimCard>(state_);
    card_->set_size_request(kCardWidth, kCardHeight);
    card_->set_halign(Gtk::Align::CENTER);
    card_->set_valign(Gtk::Align::CENTER);
    card_->set_expand(true);
    append(*card_);

    // A press the card's rounded shape does not cover: the backdrop.
    auto backdrop = Gtk::GestureClick::create();
    backdrop->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    // In the capture phase the root sees the press before the card's children; it is claimed only
    // when it falls on the backdrop.
    backdrop->signal_pressed().connect([this, gesture = backdrop.get()](int, double x, double y) {
        if (!isBackdrop(x, y)) return;
        gesture->set_state(Gtk::EventSequenceState::CLAIMED);
        if (dismiss_) dismiss_();
    });
    add_controller(backdrop);

    if (defaults_) {
        // The monitor is kept as a member so it keeps reporting changes to the defaults file.
        settingsMonitor_ = Gio::File::create_for_path(defaults_->file().string())->monitor_file();
        settingsMonitor_->signal_changed().connect(
            [this](const Glib::RefPtr<Gio::File>&, const Glib::RefPtr<Gio::File>&, Gio::FileMonitor::Event) {
                reloadWorkspaces();
            });
    }
    signal_map().connect([this] { reloadWorkspaces(); });
}

CommandPaletteViewState::Handlers CommandPaletteWindowRoot::handlers(CommandPaletteActions actions,
                                                                     std::function<void()> dismiss) const {
    return {std::move(actions.openCommand), std::move(actions.editCommand), std::move(actions.openTab),
            std::move(dismiss)};
}

void CommandPaletteWindowRoot::setActions(CommandPaletteActions actions, std::function<void()> dismiss) {
    // `dismiss` is copied for the backdrop click before it is moved into the handlers.
    dismiss_ = dismiss;
    state_->setHandlers(handlers(std::move(actions), std::move(dismiss)));
    state_->syncKeyRouter();
}

void CommandPaletteWindowRoot::setMargin(int margin) {
    margin_ = margin;
    card_->set_margin(margin);
}

// Points outside the centered card rectangle return false. Inside it, the point is clamped to the
// inner rectangle inset by the corner radius, and the result is a backdrop point only if it lies
// farther than that radius. For example, the rectangle's exact top-left corner is r√2 from its arc
// centre, so it is backdrop, while the middle of the top edge is exactly r away, so it is not.
bool CommandPaletteWindowRoot::isBackdrop(double x, double y) const {
    const double left = (get_width() - kCardWidth) / 2.0, top = (get_height() - kCardHeight) / 2.0;
    const double right = left + kCardWidth, bottom = top + kCardHeight;
    if (x < left || x >= right || y < top || y >= bottom) return false;
    // Inside the rectangle: outside the card only in a corner beyond its arc.
    const double r = kCornerRadius;
    const double cx = x < left + r ? left + r : (x > right - r ? right - r : x);
    const double cy = y < top + r ? top + r : (y > bottom - r ? bottom - r : y);
    return std::hypot(x - cx, y - cy) > r;
}

void CommandPaletteWindowRoot::reloadWorkspaces() {
    // Without defaults, the workspace data is cleared to none.
    state_->setWorkspaceData(defaults_ ? defaults_->value("workspaceData") : std::nullopt);
}

}  // namespace tavrin
