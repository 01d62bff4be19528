/*
 * Shortcut card: a frameless button showing a title, a status icon, the shortcut or "Disabled",
 * and two prompt lines visible only while recording, all inside an overlay. A click begins
 * recording in the row state, and every state change runs refresh, which redraws the card and then
 * syncRecorder. syncRecorder lays a new HotKeyRecorderView over the card for each recording,
 * forwarding its callbacks to the state, and removes it when recording ends, deleting it on idle.
 */
#include "app/views/settings/hot_key_settings_card.h"

#include "app/views/common/hot_key_shortcut_view.h"
#include "app/views/common/symbol_icons.h"

namespace tavrin {

HotKeySettingsCard::HotKeySettingsCard(HotKeyRowState& state, Texts texts,
                                       std::shared_ptr<ApplicationEventMonitor> monitor)
    : state_(state), texts_(std::move(texts)), monitor_(std::move(monitor)) {
    add_css_class("hot-key-card-overlay");
    button_.add_css_class("hot-key-card");
    button_.set_has_frame(false);
    button_.set_focus_on_click(false);  // the recorder keeps the focus
    button_.set_hexpand(true);
    title_.add_css_class("hot-key-card-title");
    title_.set_xalign(0);
    title_.set_hexpand(true);
    header_.append(title_);
    header_.append(status_);
    card_.append(header_);
    card_.append(shortcutArea_);
    prompt_.set_xalign(0);
    prompt_.add_css_class("caption");
    secondPrompt_.set_xalign(0);
    secondPrompt_.add_css_class("caption");
    secondPrompt_.add_css_class("tertiary");
    secondPrompt_.set_text(texts_.secondPromptLine);
    prompts_.append(prompt_);
    prompts_.append(secondPrompt_);
    card_.append(prompts_);
    button_.set_child(card_);
    set_child(button_);
    // Begins recording in the state, whose change signal then brings the recorder up through
    // refresh.
    button_.signal_clicked().connect([this] { state_.beginRecording(); });
    stateChanged_ = state_.signalChanged().connect([this] { refresh(); });
    refresh();
}

HotKeySettingsCard::~HotKeySettingsCard() {
    stateChanged_.disconnect();
    // A recorder still overlaid is removed before the unique_ptr deletes it.
    if (recorder_) remove_overlay(*recorder_);
}

void HotKeySettingsCard::refresh() {
    bool recording = state_.isRecording();
    title_.set_text(recording ? "Recording Shortcut" : texts_.idleTitle);
    // An empty displayed shortcut gives the slash icon and the "Disabled" label below.
    auto shown = state_.displayedShortcut();
    std::string symbol = recording ? "record.circle.fill" : (shown ? "checkmark.circle.fill" : "circle.slash");
    status_.set_from_icon_name(iconNameForSymbol(symbol));
    // All three classes are removed before one is added, so they do not pile up across refreshes.
    for (const char* cls : {"accent", "success", "dim-label"}) {
        title_.remove_css_class(cls);
        status_.remove_css_class(cls);
    }
    if (recording) title_.add_css_class("accent");
    status_.add_css_class(recording ? "accent" : (shown ? "success" : "dim-label"));

    while (auto* child = shortcutArea_.get_first_child()) shortcutArea_.remove(*child);
    if (shown) {
        shortcutArea_.append(*Gtk::make_managed<HotKeyShortcutView>(*shown));
    } else {
        auto* disabled = Gtk::make_managed<Gtk::Label>("Disabled");
        disabled->add_css_class("hot-key-disabled");
        shortcutArea_.append(*disabled);
    }

    prompts_.set_visible(recording);
    prompt_.set_text(state_.validationMessage().value_or("Press a shortcut"));
    prompt_.remove_css_class("warning");
    prompt_.remove_css_class("dim-label");
    // Exactly one of warning or dim-label is set, following whether a validation message exists.
    prompt_.add_css_class(state_.validationMessage() ? "warning" : "dim-label");
    // Last, so the recorder follows the state just drawn.
    syncRecorder();
}

void HotKeySettingsCard::syncRecorder() {
    if (!state_.isRecording()) {
        if (recorder_) {
            // The recording may end inside the recorder's own key handler:
            // it goes once that has returned.
            auto* ended = recorder_.release();
            // Released before removal so the unique_ptr no longer owns it; the object lives until
            // the idle callback deletes it.
            remove_overlay(*ended);
            Glib::signal_idle().connect_once([ended] { delete ended; });
        }
        return;
    }
    if (!recorder_) {
        // A new recorder for each recording, the size of the card.
        recorder_ = std::make_unique<HotKeyRecorderView>(monitor_);
        add_overlay(*recorder_);
        HotKeyRecorder::Callbacks callbacks;
        callbacks.onShortcut = [this](const HotKeyShortcut& shortcut) { state_.recordShortcut(shortcut); };
        callbacks.onInvalid = [this] { state_.recordInvalid(); };
        callbacks.onConfirm = [this] { state_.confirm(); };
        callbacks.onCancel = [this] { state_.cancel(); };
        callbacks.onClear = [this] { state_.escape(); };
        recorder_->update(callbacks);
        // The state's focus id is remembered so a later change of it, while still recording,
        // refocuses the same recorder.
        focusedID_ = state_.focusID();
    } else if (focusedID_ != state_.focusID()) {
        focusedID_ = state_.focusID();
        recorder_->focus();
    }
}

}  // namespace tavrin
