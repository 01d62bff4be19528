#pragma once

#include <memory>
#include <string>

#include <gtkmm.h>

#include "app/views/common/scoped_connection.h"

#include "app/shell/application_event_monitor.h"
#include "app/viewmodels/hot_key_row_state.h"
#include "app/views/settings/hot_key_recorder_view.h"

namespace tavrin {

// The card of a hot-key settings row: title and status symbol, the shortcut
// as key caps (or "Disabled"), and while recording the prompt lines, with the
// invisible recorder laid over it. A click anywhere on the card records.
class HotKeySettingsCard : public Gtk::Overlay {
public:
    struct Texts {
        std::string idleTitle;
        std::string secondPromptLine;
    };

    HotKeySettingsCard(HotKeyRowState& state, Texts texts, std::shared_ptr<ApplicationEventMonitor> monitor);
    ~HotKeySettingsCard() override;

    // Redraws from the state and the manager's saved shortcut.
    void refresh();
    Gtk::Button& button() { return button_; }

private:
    void syncRecorder();

    HotKeyRowState& state_;
    Texts texts_;
    std::shared_ptr<ApplicationEventMonitor> monitor_;
    Gtk::Button button_;
    Gtk::Box card_{Gtk::Orientation::VERTICAL, 8};
    Gtk::Box header_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Label title_;
    Gtk::Image status_;
    Gtk::Box shortcutArea_;
    Gtk::Box prompts_{Gtk::Orientation::VERTICAL, 2};
    Gtk::Label prompt_;
    Gtk::Label secondPrompt_;
    std::unique_ptr<HotKeyRecorderView> recorder_;
    std::uint64_t focusedID_ = 0;
    ScopedConnection stateChanged_;
};

}  // namespace tavrin
