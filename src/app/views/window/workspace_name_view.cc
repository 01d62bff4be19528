/*
 * Builds the naming sheet's widgets and ties them to a WorkspaceNameState. The state owns the
 * name, the save callback and dismissal; the view copies each edit into it and enables the confirm
 * button to match. Cancel and the sheet's own close both dismiss through the state, confirm saves
 * and dismisses, and the state's close callback closes this window.
 */
#include "app/views/window/workspace_name_view.h"

#include "app/views/common/sheet_window.h"

namespace tavrin {

WorkspaceNameView::WorkspaceNameView(const std::string& title, const std::string& actionTitle,
                                     const std::string& initialName, WorkspaceNameState::Save save)
    : state_(title, actionTitle, initialName, std::move(save), [this] { close(); }) {
    // The callback dismisses through the state, the same path Cancel takes.
    configureSheetWindow(*this, title, [this] { state_.dismiss(); });
    // One Return reaches only the default button: the field activates it and
    // has no activate handler of its own.
    set_default_widget(confirm_);

    content_.set_margin(16);
    content_.set_size_request(380, -1);
    set_child(content_);

    title_.set_text(title);
    title_.set_xalign(0);
    title_.add_css_class("sheet-title-3");
    content_.append(title_);

    name_.set_placeholder_text("Workspace name");
    name_.set_text(initialName);
    name_.set_activates_default(true);
    name_.signal_changed().connect([this] { nameChanged(); });
    content_.append(name_);

    explanation_.set_xalign(0);
    explanation_.set_wrap(true);
    explanation_.add_css_class("sheet-caption");
    content_.append(explanation_);

    buttons_.set_halign(Gtk::Align::END);
    buttons_.set_valign(Gtk::Align::CENTER);
    cancel_.signal_clicked().connect([this] { state_.dismiss(); });
    confirm_.set_label(actionTitle);
    confirm_.add_css_class("suggested-action");
    confirm_.signal_clicked().connect([this] { state_.saveAndDismiss(); });
    buttons_.append(cancel_);
    buttons_.append(confirm_);
    content_.append(buttons_);
    // The set_text above ran before the change handler was connected, so this call copies the
    // initial name into the state and sets the button's sensitivity for it.
    nameChanged();
}

void WorkspaceNameView::nameChanged() {
    // The state's name follows every keystroke, so canSave and saveAndDismiss see the field's
    // current text.
    state_.name = name_.get_text();
    confirm_.set_sensitive(state_.canSave());
}

}  // namespace tavrin
