/*
 * Settings row for the show and hide window hot key: only a HotKeySettingsCard, plus the
 * accessible label, value and description of the card's button, kept in step with the saved
 * shortcut and with whether the row is recording. Manager shortcut changes refresh both the card
 * and the accessibility texts, row state changes only the texts, alerts go through presentAlert,
 * and unmapping or destruction cancels any recording.
 */
#include "app/views/settings/global_hot_key_settings_row.h"

#include "app/views/common/alert_presenter.h"
#include "app/views/common/hot_key_shortcut_view.h"

namespace tavrin {

GlobalHotKeySettingsRow::GlobalHotKeySettingsRow(HotKeyManager& manager,
                                                 std::shared_ptr<ApplicationEventMonitor> monitor)
    : Gtk::Box(Gtk::Orientation::VERTICAL), state_(manager),
      card_(state_, {"Show / Hide Window", "Enter to confirm · Esc to disable"}, std::move(monitor)) {
    add_css_class("hot-key-row");
    append(card_);
    shortcutChanged_ = manager.signalShortcutChanged().connect([this] {
        card_.refresh();
        updateAccessibility();
    });
    alertChanged_ = manager.signalAlertChanged().connect([this] { showAlert(); });
    // Recording starting or ending changes the hint, so the texts follow the state as well.
    stateChanged_ = state_.signalChanged().connect([this] { updateAccessibility(); });
    signal_unmap().connect([this] { state_.cancel(); });
    updateAccessibility();
}

// Cancels as well for a row destroyed without an unmap.
GlobalHotKeySettingsRow::~GlobalHotKeySettingsRow() { state_.cancel(); }

void GlobalHotKeySettingsRow::updateAccessibility() {
    auto saved = state_.manager().shortcut();
    Glib::Value<Glib::ustring> label, value, hint;
    // Each GValue has to be initialised to the string type before set.
    for (auto* each : {&label, &value, &hint}) each->init(Glib::Value<Glib::ustring>::value_type());
    label.set("Show and hide window hotkey");
    // The value is the saved shortcut, not the one being recorded; with none saved it reads
    // "Disabled".
    value.set(saved ? HotKeyShortcutView::accessibleLabel(*saved) : "Disabled");
    hint.set(state_.isRecording() ? "Press a shortcut. Enter confirms. Escape disables."
                                  : "Click to record a new shortcut.");
    card_.button().update_property(Gtk::Accessible::Property::LABEL, label);
    card_.button().update_property(Gtk::Accessible::Property::VALUE_TEXT, value);
    card_.button().update_property(Gtk::Accessible::Property::DESCRIPTION, hint);
}

void GlobalHotKeySettingsRow::showAlert() {
    auto alert = state_.manager().alert();
    if (!alert) return;
    presentAlert(*this, *alert, [&manager = state_.manager()] { manager.dismissAlert(); });
}

}  // namespace tavrin
