#include "app/views/common/command_run_button.h"

#include <gtkmm/image.h>

#include "app/viewmodels/run_button_presentation.h"
#include "app/views/common/accessible_text.h"
#include "app/views/common/symbol_icons.h"

namespace tavrin {

// Button whose look is derived from the runtime state by runButtonPresentation. The derived values
// are the CSS class, icon, tooltip, spoken label and sensitivity. setState reapplies the look only
// on a real change. A click runs start, stop or nothing, again decided from the current state.
CommandRunButton::CommandRunButton(app::CommandRuntimeState state, std::function<void()> start,
                                   std::function<void()> stop)
    : state_(state), start_(std::move(start)), stop_(std::move(stop)) {
    add_css_class("run-button");
    set_has_frame(false);
    set_size_request(30, 26);
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
    set_focus_on_click(false);
    // An empty image child; this class's own show() fills it with the state's icon.
    set_child(*Gtk::make_managed<Gtk::Image>());
    signal_clicked().connect([this] { clicked(); });
    // This is the private show() that applies the state's look, not Gtk's show.
    show();
}

void CommandRunButton::setState(app::CommandRuntimeState state) {
    // The same state skips the refresh.
    if (state == state_) return;
    state_ = state;
    show();
}

void CommandRunButton::setActions(std::function<void()> start, std::function<void()> stop) {
    // New actions do not change the look; only the state does.
    start_ = std::move(start);
    stop_ = std::move(stop);
}

void CommandRunButton::show() {
    auto shown = runButtonPresentation(state_);
    // The previous state's class is removed first, so at most one state class is ever set. The
    // first call has none to remove.
    if (!cssClass_.empty()) remove_css_class(cssClass_);
    cssClass_ = shown.cssClass;
    add_css_class(cssClass_);
    if (auto* image = dynamic_cast<Gtk::Image*>(get_child())) image->set_from_icon_name(iconNameForSymbol(shown.symbol));
    set_tooltip_text(shown.helpText);
    setAccessibleText(*this, Gtk::Accessible::Property::LABEL, shown.helpText);
    set_sensitive(shown.enabled);
}

void CommandRunButton::clicked() {
    // Also checked here: a click may arrive before the insensitive look does.
    switch (runButtonPresentation(state_).action) {
    case RunButtonAction::start:
        if (start_) start_();
        break;
    case RunButtonAction::stop:
        if (stop_) stop_();
        break;
    case RunButtonAction::none: break;
    }
}

}  // namespace tavrin
