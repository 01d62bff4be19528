/*
 * Dot inside a square box, both styled from statusDotPresentation. setState removes the old
 * state's class and show adds the new one's class, tooltip and spoken label. A repeated state does
 * nothing.
 */
#include "app/views/common/command_status_view.h"

#include "app/viewmodels/command_status_presentation.h"
#include "app/views/common/accessible_text.h"

namespace tavrin {

CommandStatusView::CommandStatusView(app::CommandRuntimeState state) {
    add_css_class("command-status");
    set_size_request(18, 18);
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
    dot_.add_css_class("status-dot");
    dot_.set_size_request(8, 8);
    dot_.set_halign(Gtk::Align::CENTER);
    dot_.set_valign(Gtk::Align::CENTER);
    dot_.set_hexpand(true);
    // The dot takes no pointer events, so hovering reaches the outer box that holds the tooltip.
    dot_.set_can_target(false);
    append(dot_);
    state_ = state;
    show(state);
}

void CommandStatusView::setState(app::CommandRuntimeState state) {
    if (state == state_) return;
    // show() only adds a class, so the old one is removed here first, while state_ still names it.
    dot_.remove_css_class(statusDotPresentation(state_).cssClass);
    state_ = state;
    show(state);
}

void CommandStatusView::show(app::CommandRuntimeState state) {
    auto shown = statusDotPresentation(state);
    dot_.add_css_class(shown.cssClass);
    set_tooltip_text(shown.stateText);
    setAccessibleText(*this, Gtk::Accessible::Property::LABEL, shown.accessibilityLabel);
}

}  // namespace tavrin
