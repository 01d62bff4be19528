#pragma once

#include <memory>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "app/viewmodels/open_in_folder_button_state.h"
#include "app/viewmodels/scoped_connection.h"
#include "app/views/common/open_in_application_menu_trigger.h"

namespace tavrin {

// The open-in split button, 28 px high on a rounded control background: the
// primary segment opens the folder in the preferred application (its 14 px
// icon, and "Open" when the label shows); the chevron chooses another one,
// which becomes the preferred. Mirrors its state; the state's list is loaded
// once the button is first shown.
class OpenInFolderButton : public Gtk::Box {
public:
    explicit OpenInFolderButton(std::shared_ptr<OpenInFolderButtonState> state);
    ~OpenInFolderButton() override;

    // The state of a button for the desktop: the catalog, the service with
    // the display's launch context, and the display's beep.
    static std::shared_ptr<OpenInFolderButtonState> makeState(std::string directoryPath, bool showsLabel,
                                                              std::shared_ptr<ObservedSettingsStore> settings);

    OpenInFolderButtonState& state() { return *state_; }
    Gtk::Button& primarySegment() { return primary_; }
    Gtk::Image& primaryIcon() { return icon_; }
    Gtk::Label& primaryLabel() { return label_; }
    OpenInApplicationMenuTrigger& menuSegment() { return trigger_; }

private:
    void refresh();

    std::shared_ptr<OpenInFolderButtonState> state_;
    Gtk::Box primaryArea_;
    Gtk::Button primary_;
    Gtk::Box primaryContent_;
    Gtk::Image icon_;
    Gtk::Label label_;
    Gtk::Box divider_;
    OpenInApplicationMenuTrigger trigger_;
    std::string shownIconOf_;
    ScopedConnection changed_;
    sigc::connection load_;
};

}  // namespace tavrin
