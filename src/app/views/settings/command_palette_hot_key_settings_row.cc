/*
 * Settings row for the command palette hot key: a HotKeySettingsCard that records the shortcut, a
 * linked pair of toggle buttons choosing where it works, and a caption describing that choice. The
 * buttons write the choice into the row state, and the manager's scope signal drives refreshScope,
 * which sets the buttons back to the manager's value under refreshing_ so those writes do not call
 * chooseScope again. Shortcut changes refresh the card, alerts go through presentAlert, and
 * unmapping or destruction cancels any recording.
 */
#include "app/views/settings/command_palette_hot_key_settings_row.h"

#include "app/views/common/alert_presenter.h"

namespace tavrin {

std::string CommandPaletteHotKeySettingsRow::scopeDescription(CommandPaletteHotKeyScope scope) {
    // Any scope other than global gets the window-only text.
    return scope == CommandPaletteHotKeyScope::global ? "Shortcut opens the palette from any app"
                                                      : "Shortcut works only while Tavrin is focused";
}

CommandPaletteHotKeySettingsRow::CommandPaletteHotKeySettingsRow(CommandPaletteHotKeyManager& manager,
                                                                 std::shared_ptr<ApplicationEventMonitor> monitor)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 12), state_(manager),
      card_(state_, {"Command Palette", "Enter to confirm · Esc to cancel"}, std::move(monitor)) {
    add_css_class("hot-key-row");
    append(card_);
    picker_.add_css_class("linked");
    picker_.set_halign(Gtk::Align::START);
    // The picker box has no text of its own, so its accessible label is set as a string GValue.
    picker_.update_property(Gtk::Accessible::Property::LABEL, [] {
        Glib::Value<Glib::ustring> label;
        label.init(Glib::Value<Glib::ustring>::value_type());
        label.set("Availability");
        return label;
    }());
    // Grouped, the two toggles are exclusive: activating one deactivates the other, and both emit
    // toggled.
    global_.set_group(windowOnly_);
    picker_.append(windowOnly_);
    picker_.append(global_);
    append(picker_);
    description_.set_xalign(0);
    description_.add_css_class("caption");
    description_.add_css_class("dim-label");
    append(description_);

    // A click on the picker is outside the card: the recorder has already
    // cancelled on the press; the state cancels again harmlessly.
    windowOnly_.signal_toggled().connect([this] {
        // Only the button that became active acts, and not while refreshScope is setting the
        // buttons.
        if (!refreshing_ && windowOnly_.get_active()) state_.chooseScope(CommandPaletteHotKeyScope::windowOnly);
    });
    global_.signal_toggled().connect([this] {
        if (!refreshing_ && global_.get_active()) state_.chooseScope(CommandPaletteHotKeyScope::global);
    });
    shortcutChanged_ = manager.signalShortcutChanged().connect([this] { card_.refresh(); });
    scopeChanged_ = manager.signalScopeChanged().connect([this] { refreshScope(); });
    alertChanged_ = manager.signalAlertChanged().connect([this] { showAlert(); });
    signal_unmap().connect([this] { state_.cancel(); });
    // Sets the buttons and caption from the manager's current scope.
    refreshScope();
}

// Also cancels when the row is destroyed without being unmapped first.
CommandPaletteHotKeySettingsRow::~CommandPaletteHotKeySettingsRow() { state_.cancel(); }

void CommandPaletteHotKeySettingsRow::refreshScope() {
    // Guards the two set_active calls below, whose toggled signals would otherwise call
    // chooseScope with the value just read.
    refreshing_ = true;
    auto scope = state_.manager().scope();
    windowOnly_.set_active(scope == CommandPaletteHotKeyScope::windowOnly);
    global_.set_active(scope == CommandPaletteHotKeyScope::global);
    description_.set_text(scopeDescription(scope));
    picker_.set_tooltip_text(scopeDescription(scope));
    refreshing_ = false;
}

void CommandPaletteHotKeySettingsRow::showAlert() {
    auto alert = state_.manager().alert();
    if (!alert) return;
    // The dismissal callback captures the same manager the state refers to, by reference.
    presentAlert(*this, *alert, [&manager = state_.manager()] { manager.dismissAlert(); });
}

}  // namespace tavrin
