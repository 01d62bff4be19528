/*
 * Builds the split button from a primary segment, a divider and the menu trigger, all driven by
 * one shared OpenInFolderButtonState. User actions flow into the state through openPreferred,
 * choose and the two hover setters. The state's changed signal calls refresh, which copies the
 * state back onto every widget. The application list loads from an idle callback after the first
 * map, and the destructor disconnects a callback that is still pending.
 */
#include "app/views/common/open_in_folder_button.h"

#include <glibmm/main.h>
#include <gtkmm/eventcontrollermotion.h>

#include "app/views/common/accessible_text.h"
#include "app/views/common/desktop_open_in_launcher.h"

namespace tavrin {
namespace {

// Adds or removes one CSS class depending on `on`.
void setClass(Gtk::Widget& widget, const char* name, bool on) {
    if (on) {
        widget.add_css_class(name);
    } else {
        widget.remove_css_class(name);
    }
}

// Reports the pointer entering and leaving `widget`.
void trackHover(Gtk::Widget& widget, std::function<void(bool)> changed) {
    // Both handlers hold their own copy of `changed`, so the callback lives as long as the
    // controller does.
    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([changed](double, double) { changed(true); });
    motion->signal_leave().connect([changed] { changed(false); });
    widget.add_controller(motion);
}

}  // namespace

std::shared_ptr<OpenInFolderButtonState> OpenInFolderButton::makeState(std::string directoryPath, bool showsLabel,
                                                                       std::shared_ptr<ObservedSettingsStore> settings) {
    OpenInFolderButtonState::Seams seams;
    // Only the launcher is set here; the other seams keep their default values.
    seams.launcher = desktopOpenInLauncher();
    return OpenInFolderButtonState::create(std::move(directoryPath), showsLabel, std::move(settings), std::move(seams));
}

OpenInFolderButton::OpenInFolderButton(std::shared_ptr<OpenInFolderButtonState> state)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL),
      state_(std::move(state)),
      primaryContent_(Gtk::Orientation::HORIZONTAL, 6) {
    add_css_class("open-in-button");
    set_valign(Gtk::Align::CENTER);
    set_halign(Gtk::Align::START);
    set_overflow(Gtk::Overflow::HIDDEN);

    icon_.set_pixel_size(14);
    // The icon is left out of the accessibility tree because the accessible label on primary_
    // already names the application.
    icon_.property_accessible_role() = Gtk::Accessible::Role::PRESENTATION;
    label_.set_text(OpenInFolderButtonState::kOpenTitle);
    label_.set_single_line_mode(true);
    primaryContent_.append(icon_);
    primaryContent_.append(label_);
    primary_.add_css_class("open-in-primary");
    primary_.set_has_frame(false);
    primary_.set_child(primaryContent_);
    primary_.signal_clicked().connect([this] { state_->openPreferred(); });
    // Hover is followed around the segment, so it shows while it is disabled too.
    primaryArea_.append(primary_);
    trackHover(primaryArea_, [this](bool hovered) { state_->setPrimaryHovered(hovered); });
    append(primaryArea_);

    divider_.add_css_class("open-in-divider");
    divider_.set_size_request(1, 14);
    divider_.set_valign(Gtk::Align::CENTER);
    append(divider_);

    trigger_.set_tooltip_text(OpenInFolderButtonState::kMenuHelpText);
    trigger_.set_size_request(24, -1);
    trigger_.hoverChanged = [this](bool hovered) { state_->setMenuHovered(hovered); };
    // The menu reports a choice only by its bundle identifier, and the state then makes that
    // application the preferred one.
    trigger_.select = [this](const OpenInApplication& application) { state_->choose(application.bundleIdentifier); };
    append(trigger_);

    // The scoped connection ends together with the button, so the state cannot call refresh on a
    // destroyed button.
    changed_ = state_->signalChanged().connect([this] { refresh(); });
    // The list is read once the button is first shown, after its first frame.
    signal_map().connect([this] {
        // Skips the load when the list is already loaded or a load is already queued, so mapping
        // the button again does not queue a second load.
        if (state_->isLoaded() || load_.connected()) return;
        load_ = Glib::signal_idle().connect([this] {
            state_->load();
            // Returning false makes the idle callback run only once.
            return false;
        });
    });
    // The first refresh makes the widgets match the state before any change has been signalled.
    refresh();
}

OpenInFolderButton::~OpenInFolderButton() { load_.disconnect(); }

void OpenInFolderButton::refresh() {
    const OpenInApplication preferred = state_->preferred();
    // The icon is only looked up again when the preferred application changes, or when the image
    // has no icon yet.
    if (shownIconOf_ != preferred.bundleIdentifier || !icon_.get_gicon()) {
        icon_.set(preferred.icon());
        shownIconOf_ = preferred.bundleIdentifier;
    }
    label_.set_visible(state_->showsLabel());
    primary_.set_sensitive(state_->isPrimaryEnabled());
    primary_.set_tooltip_text(state_->helpText());
    setAccessibleText(primary_, Gtk::Accessible::Property::LABEL, state_->accessibilityLabel());
    trigger_.setApplications(state_->applications());
    // The menu refuses to open while an open is in progress, even though the list is still set.
    trigger_.setDisabled(state_->isOpening());
    setClass(primary_, "hovered", state_->isPrimaryHovered());
    setClass(trigger_, "hovered", state_->isMenuHovered());
    setClass(*this, "highlighted", state_->isHighlighted());
}

}  // namespace tavrin
