/*
 * Builds the settings form as a scrolled column of titled list sections and keeps its controls in
 * step with AppSettings and the UpdateController. The constructor lays out the rows through
 * addSection and addRow. It then connects each switch so it writes its setting, and connects each
 * watched property to refresh(), which rewrites every control from the models. The refreshing_
 * flag is true only inside refresh(), so the switch handlers skip the values that refresh() itself
 * sets. Alerts from the settings are shown by showAlert and dismissed through the settings.
 */
#include "app/views/settings/settings_view.h"

#include "app/views/common/alert_presenter.h"

namespace tavrin {

std::string SettingsView::versionText(const std::string& version) { return version.empty() ? "—" : version; }

SettingsView::SettingsView(std::shared_ptr<AppSettings> settings, UpdateController& updateController,
                           HotKeyManager& hotKeyManager, CommandPaletteHotKeyManager& commandPaletteHotKeyManager,
                           std::shared_ptr<ApplicationEventMonitor> monitor, std::string appVersion)
    : settings_(std::move(settings)), updateController_(updateController), windowRow_(hotKeyManager, monitor),
      paletteRow_(commandPaletteHotKeyManager, monitor), updateReady_(updateController) {
    add_css_class("settings-view");
    set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    form_.add_css_class("settings-form");
    auto* title = Gtk::make_managed<Gtk::Label>("Settings");
    title->add_css_class("title-2");
    title->set_xalign(0);
    form_.append(*title);

    auto& general = addSection("General");
    auto& startRow = addRow(general, "Start on Login");
    // The spinner is always spinning; refresh() only shows it or hides it, depending on whether
    // the login item is being updated.
    spinner_.set_spinning(true);
    startRow.append(spinner_);
    startOnLogin_.set_valign(Gtk::Align::CENTER);
    startRow.append(startOnLogin_);
    auto& iconRow = addRow(general, "Show Menu Bar Icon");
    menuBarIcon_.set_valign(Gtk::Align::CENTER);
    iconRow.append(menuBarIcon_);

    auto& keyboard = addSection("Keyboard");
    keyboard.append(windowRow_);
    keyboard.append(paletteRow_);
    // Every child of a ListBox is a ListBoxRow, since appended widgets are wrapped in one, so the
    // cast holds for both hot-key rows.
    for (auto* row = keyboard.get_first_child(); row; row = row->get_next_sibling()) {
        row->add_css_class("hot-key-list-row");
        static_cast<Gtk::ListBoxRow*>(row)->set_activatable(false);
    }

    auto& updates = addSection("Updates");
    auto& versionRow = addRow(updates, "Version");
    version_.set_text(versionText(appVersion));
    version_.add_css_class("dim-label");
    version_.set_selectable(true);
    versionRow.append(version_);
    auto* updateRow = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    updateRow->add_css_class("settings-row");
    updateRow->append(updateReady_);
    checkForUpdates_.set_halign(Gtk::Align::START);
    updateRow->append(checkForUpdates_);
    updates.append(*updateRow);
    // Appending a Box to a ListBox wraps it in a ListBoxRow, so its parent is that row; the row is
    // made inert so that only the buttons inside it respond.
    static_cast<Gtk::ListBoxRow*>(updateRow->get_parent())->set_activatable(false);

    set_child(form_);

    // While refresh() sets the switches, refreshing_ is true and the write is skipped, so a model
    // value is not written back into the settings it came from.
    startOnLogin_.property_active().signal_changed().connect([this] {
        if (!refreshing_) settings_->setStartAtLogin(startOnLogin_.get_active());
    });
    menuBarIcon_.property_active().signal_changed().connect([this] {
        if (!refreshing_) settings_->setShowMenuBarIcon(menuBarIcon_.get_active());
    });
    checkForUpdates_.signal_clicked().connect([this] { updateController_.checkForUpdates(); });
    // A change in any one of these four properties redraws the whole form from the models.
    auto refreshNow = [this] { refresh(); };
    startChanged_ = settings_->startAtLogin().signalChanged().connect(refreshNow);
    updatingChanged_ = settings_->isUpdatingStartAtLogin().signalChanged().connect(refreshNow);
    iconChanged_ = settings_->showMenuBarIcon().signalChanged().connect(refreshNow);
    readyChanged_ = updateController_.isReadyToInstall().signalChanged().connect(refreshNow);
    alertChanged_ = settings_->alert().signalChanged().connect([this] { showAlert(); });
    // Each showing mirrors the login item as it is now.
    signal_map().connect([this] { settings_->refreshStartAtLogin(); });
    // Runs once here so the form shows the current values before any change signal fires.
    refresh();
}

Gtk::ListBox& SettingsView::addSection(const std::string& title) {
    auto* heading = Gtk::make_managed<Gtk::Label>(title);
    heading->add_css_class("heading");
    heading->add_css_class("settings-section-title");
    heading->set_xalign(0);
    form_.append(*heading);
    auto* section = Gtk::make_managed<Gtk::ListBox>();
    section->add_css_class("boxed-list");
    section->add_css_class("settings-section");
    section->set_selection_mode(Gtk::SelectionMode::NONE);
    form_.append(*section);
    return *section;
}

Gtk::Box& SettingsView::addRow(Gtk::ListBox& section, const std::string& label) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    row->add_css_class("settings-row");
    auto* text = Gtk::make_managed<Gtk::Label>(label);
    text->set_xalign(0);
    text->set_hexpand(true);
    row->append(*text);
    section.append(*row);
    static_cast<Gtk::ListBoxRow*>(row->get_parent())->set_activatable(false);
    return *row;
}

void SettingsView::refresh() {
    // Guards the switch handlers for the length of this method; if the flag were not cleared at
    // the end, no later user toggle would be saved.
    refreshing_ = true;
    startOnLogin_.set_active(settings_->startAtLogin());
    // While the login item is being changed, the switch is locked and the spinner shows.
    bool updating = settings_->isUpdatingStartAtLogin();
    startOnLogin_.set_sensitive(!updating);
    spinner_.set_visible(updating);
    menuBarIcon_.set_active(settings_->showMenuBarIcon());
    // When an update is ready, the UpdateReadyButton takes the place of Check for Updates; the
    // button's sensitivity still follows canCheckForUpdates.
    bool ready = updateController_.isReadyToInstall();
    checkForUpdates_.set_visible(!ready);
    checkForUpdates_.set_sensitive(updateController_.canCheckForUpdates());
    refreshing_ = false;
}

void SettingsView::showAlert() {
    const auto& alert = settings_->alert().get();
    // When no alert is set there is nothing to present.
    if (!alert) return;
    // The closure holds its own shared_ptr to the settings, so the dismissal reaches them even if
    // this view has gone by then.
    presentAlert(*this, *alert, [settings = settings_] { settings->dismissAlert(); });
}

}  // namespace tavrin
