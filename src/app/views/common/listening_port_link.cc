/*
 * A flat button chip for one endpoint. PortDisplay supplies its title, tooltip and accessible
 * texts, and a click hands the openable address to the opener. A motion controller switches the
 * hovered class. A secondary click pops up an ItemMenu, parented to the chip, that offers Copy
 * Address. The menu is unparented either on the chip's destroy signal or in the destructor,
 * whichever comes first; releaseMenu checks for a parent, so the second call does nothing.
 */
#include "app/views/common/listening_port_link.h"

#include <gdkmm/clipboard.h>
#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/gestureclick.h>

#include "app/viewmodels/port_display.h"
#include "app/views/common/accessible_text.h"

namespace tavrin {

ListeningPortLink::ListeningPortLink(DetectedEndpoint endpoint, PortAddressOpener opener)
    : endpoint_(std::move(endpoint)), opener_(std::move(opener)) {
    add_css_class("port-chip");
    set_has_frame(false);
    set_valign(Gtk::Align::CENTER);
    set_halign(Gtk::Align::START);
    label_.set_text(PortDisplay::chipTitle(endpoint_));
    set_child(label_);
    set_tooltip_text(PortDisplay::address(endpoint_));
    setAccessibleText(*this, Gtk::Accessible::Property::LABEL, PortDisplay::accessibilityLabel(endpoint_));
    setAccessibleText(*this, Gtk::Accessible::Property::DESCRIPTION, PortDisplay::accessibilityHint(endpoint_));

    signal_clicked().connect([this] { openAddress(); });

    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) { setHovered(true); });
    motion->signal_leave().connect([this] { setHovered(false); });
    add_controller(motion);

    menu_.setItems({{"Copy Address", "doc.on.doc", false, [this] { copyAddress(); }}});
    menu_.set_parent(*this);
    // A managed chip is disposed by its parent before this object goes away.
    destroyed_ = signal_destroy().connect([this] { releaseMenu(); });
    auto secondary = Gtk::GestureClick::create();
    secondary->set_button(GDK_BUTTON_SECONDARY);
    // The press point is in the chip's coordinates, the widget the menu is parented to.
    secondary->signal_pressed().connect([this](int, double x, double y) { menu_.popupAt(x, y); });
    add_controller(secondary);
}

ListeningPortLink::~ListeningPortLink() {
    // The base class emits "destroy" after the members are gone.
    destroyed_.disconnect();
    releaseMenu();
}

void ListeningPortLink::releaseMenu() {
    if (menu_.get_parent()) menu_.unparent();
}

void ListeningPortLink::openAddress() {
    // Nothing happens when the endpoint has no openable address or no opener was given.
    if (auto address = PortDisplay::openableAddress(endpoint_); address && opener_) opener_(*address);
}

// Copies the full address, not the chip's shorter title.
void ListeningPortLink::copyAddress() { get_clipboard()->set_text(PortDisplay::address(endpoint_)); }

void ListeningPortLink::setHovered(bool hovered) {
    isHovered_ = hovered;
    // The stylesheet underlines a hovered chip's label.
    if (hovered) {
        add_css_class("hovered");
    } else {
        remove_css_class("hovered");
    }
}

}  // namespace tavrin
