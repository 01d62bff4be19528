/*
 * A chevron button that, while enabled, drops down a popover listing the stored applications and
 * reports the one picked through `select`. The constructor parents the popover to the button, and
 * the destructor unparents it. Clicks, and Return, Space and Down caught in the capture phase, all
 * lead to showMenu only when isEnabled holds. showMenu rebuilds every row from applications_ each
 * time it opens. Each row keeps just a bundle identifier, and selectApplication looks that
 * identifier up in the current list when the row is clicked. Pointer enter and leave go to
 * hoverChanged whether or not the button is enabled.
 */
#include "app/views/common/open_in_application_menu_trigger.h"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/label.h>

#include "app/viewmodels/open_in_folder_button_state.h"
#include "app/views/common/accessible_text.h"
#include "app/views/common/symbol_icons.h"

namespace tavrin {

OpenInApplicationMenuTrigger::OpenInApplicationMenuTrigger() : list_(Gtk::Orientation::VERTICAL) {
    add_css_class("open-in-chevron");
    set_has_frame(false);
    // A click opens the menu without taking the keyboard from where it is.
    set_focus_on_click(false);
    chevron_.set_from_icon_name(iconNameForSymbol("chevron.down"));
    chevron_.set_can_target(false);
    set_child(chevron_);
    setAccessibleText(*this, Gtk::Accessible::Property::LABEL, OpenInFolderButtonState::kMenuAccessibilityLabel);
    // Marks the button as opening a popup for assistive technologies, beside the label set just
    // above.
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_HAS_POPUP, TRUE, -1);
    signal_clicked().connect([this] {
        if (isEnabled()) showMenu();
    });

    // Ahead of the button's own keys and of the window's focus keys.
    auto keys = Gtk::EventControllerKey::create();
    // The capture phase lets this controller see a key before the button's own bindings and the
    // window's focus navigation can act on it.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType) { return keyPressed(keyval); }, false);
    add_controller(keys);

    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) {
        if (hoverChanged) hoverChanged(true);
    });
    motion->signal_leave().connect([this] {
        if (hoverChanged) hoverChanged(false);
    });
    add_controller(motion);

    menu_.add_css_class("open-in-menu");
    menu_.add_css_class("menu");
    menu_.set_has_arrow(false);
    menu_.set_position(Gtk::PositionType::BOTTOM);
    menu_.set_halign(Gtk::Align::START);
    list_.set_size_request(220, -1);
    menu_.set_child(list_);
    // The popover must have a parent before it can pop up; the destructor removes that parent
    // again.
    menu_.set_parent(*this);
}

OpenInApplicationMenuTrigger::~OpenInApplicationMenuTrigger() { menu_.unparent(); }

// Only the stored list changes: a menu that is already open keeps its rows until showMenu runs
// again.
void OpenInApplicationMenuTrigger::setApplications(std::vector<OpenInApplication> applications) {
    applications_ = std::move(applications);
}

bool OpenInApplicationMenuTrigger::keyPressed(guint keyval) {
    // Returning true while disabled stops every key here, so even Tab cannot move focus away.
    if (!isEnabled()) return true;
    switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_space:
    case GDK_KEY_Down:
        showMenu();
        return true;
    // Any other key is not handled here and carries on to the button and the window.
    default: return false;
    }
}

void OpenInApplicationMenuTrigger::showMenu() {
    while (auto* child = list_.get_first_child()) list_.remove(*child);
    // rows_ is cleared together with the list's children so that it only ever points at buttons
    // that are currently in the menu.
    rows_.clear();
    for (const OpenInApplication& application : applications_) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        auto* icon = Gtk::make_managed<Gtk::Image>();
        icon->set(application.icon());  // looked up afresh, as installed now
        icon->set_pixel_size(18);
        row->append(*icon);
        auto* name = Gtk::make_managed<Gtk::Label>();
        name->set_text(application.name);
        name->set_xalign(0);
        row->append(*name);
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->set_has_frame(false);
        button->set_child(*row);
        // The identifier is captured by value rather than the application, so a click resolves
        // against whatever list is stored at that moment.
        button->signal_clicked().connect([this, id = application.bundleIdentifier] {
            // The menu closes before the owner's callback runs, so the callback never finds it
            // still open.
            menu_.popdown();
            selectApplication(id);
        });
        list_.append(*button);
        rows_.push_back(button);
    }
    // Drops down from the chevron's lower-left corner.
    menu_.set_pointing_to(Gdk::Rectangle(0, 0, std::max(get_width(), 1), std::max(get_height(), 1)));
    menu_.popup();
}

// Only the first application whose identifier matches is reported. An identifier that is no longer
// in the list, or an unset `select`, does nothing.
void OpenInApplicationMenuTrigger::selectApplication(const std::string& bundleIdentifier) {
    for (const OpenInApplication& application : applications_) {
        if (application.bundleIdentifier != bundleIdentifier) continue;
        if (select) select(application);
        return;
    }
}

}  // namespace tavrin
