/*
 * Lays an alert card over a child widget and keeps it in step with an observed optional alert. The
 * constructor builds the card once and subscribes to the alert's change signal. Each change runs
 * update, which shows or hides the card and refreshes its texts.
 */
#include "app/views/common/alert_overlay_view.h"

#include <gtkmm/button.h>

namespace tavrin {

AlertOverlayView::AlertOverlayView(Gtk::Widget& child, const Observed<std::optional<AppAlert>>& alert,
                                   std::function<void()> dismiss)
    : alert_(alert), dismiss_(std::move(dismiss)) {
    set_child(child);
    card_.add_css_class("alert-card");
    card_.set_halign(Gtk::Align::CENTER);
    card_.set_valign(Gtk::Align::CENTER);
    card_.set_margin(16);
    title_.add_css_class("heading");
    title_.set_wrap(true);
    message_.set_wrap(true);
    message_.set_max_width_chars(40);
    auto* ok = Gtk::make_managed<Gtk::Button>("OK");
    ok->add_css_class("suggested-action");
    ok->set_halign(Gtk::Align::END);
    // Goes through the member dismiss(), so an empty callback is skipped rather than called.
    ok->signal_clicked().connect([this] { this->dismiss(); });
    card_.append(title_);
    card_.append(message_);
    card_.append(*ok);
    add_overlay(card_);
    // Subscribe first, then run update once, so the card matches the alert's value at
    // construction.
    connection_ = alert_.signalChanged().connect([this] { update(); });
    update();
}

void AlertOverlayView::dismiss() {
    if (dismiss_) dismiss_();
}

void AlertOverlayView::update() {
    const auto& alert = alert_.get();
    // With no alert only the card is hidden; the labels keep the last alert's texts.
    card_.set_visible(alert.has_value());
    if (!alert) return;
    title_.set_text(alert->title);
    message_.set_text(alert->message);
}

}  // namespace tavrin
