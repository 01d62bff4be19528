#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/popover.h>

#include "app/models/open_in_application.h"

namespace tavrin {

// The chevron of the open-in button: a small focusable control that drops
// down a menu of applications (their 18 px icons and names, at least 220 px
// wide) from its lower-left corner. It answers clicks, Return, Space and Down
// only while enabled (not disabled and with applications); while not, it
// still holds focus and swallows every key, Tab included. Its drawing does not
// change with its enabled state, and hovering is reported either way.
class OpenInApplicationMenuTrigger : public Gtk::Button {
public:
    OpenInApplicationMenuTrigger();
    ~OpenInApplicationMenuTrigger() override;

    void setApplications(std::vector<OpenInApplication> applications);
    const std::vector<OpenInApplication>& applications() const { return applications_; }
    void setDisabled(bool disabled) { disabled_ = disabled; }
    bool isEnabled() const { return !disabled_ && !applications_.empty(); }

    // The application chosen from the menu; set by the owner.
    std::function<void(const OpenInApplication&)> select;
    // The pointer entered (true) or left (false).
    std::function<void(bool)> hoverChanged;

    Gtk::Popover& menu() { return menu_; }
    // The rows of the open menu, in order.
    const std::vector<Gtk::Button*>& menuRows() const { return rows_; }

private:
    void showMenu();
    void selectApplication(const std::string& bundleIdentifier);
    bool keyPressed(guint keyval);

    std::vector<OpenInApplication> applications_;
    bool disabled_ = false;
    Gtk::Image chevron_;
    Gtk::Popover menu_;
    Gtk::Box list_;
    std::vector<Gtk::Button*> rows_;
};

}  // namespace tavrin
