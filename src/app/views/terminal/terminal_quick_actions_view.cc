/*
 * Builds the bar under the terminal and keeps it in step with a shared TerminalQuickActionsState.
 * The constructor lays out the diff figures, a divider, Pull, Push, a spacer, Clear and Copy All.
 * It then connects render to the state's change signal, renders once and starts watching the
 * command's working directory. render shows or hides the git part depending on whether a status
 * exists, refreshes labels, tooltips and sensitivity, and presents at most one error alert at a
 * time. Clear and Copy All call the model directly with the current command.
 */
#include "app/views/terminal/terminal_quick_actions_view.h"

#include "app/services/git_repository_service.h"
#include "app/views/common/accessible_text.h"
#include "app/views/common/alert_presenter.h"
#include "app/views/common/symbol_image.h"

namespace tavrin {
namespace {

// A small bordered button: a symbol and a label.
void labelled(Gtk::Button& button, Gtk::Label& label, const char* symbol, const std::string& text) {
    // The content box is managed, so the button owns it once it is set as the child. The label
    // belongs to the caller, so its text can change later.
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    content->append(*makeSymbolImage(symbol));
    label.set_text(text);
    content->append(label);
    button.set_child(*content);
    button.add_css_class("small");
    button.set_valign(Gtk::Align::CENTER);
}

}  // namespace

std::shared_ptr<GitRepositoryOperations> TerminalQuickActionsView::sharedGitService() {
    // A function-local static, made on the first call and returned to every later caller, so all
    // bars share one service.
    static const auto service = std::make_shared<GitRepositoryService>();
    return service;
}

TerminalQuickActionsView::TerminalQuickActionsView(std::shared_ptr<CommandListModel> model, MainLoopRuntime& runtime,
                                                   const SavedCommand& command,
                                                   std::shared_ptr<GitRepositoryOperations> git)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8),
      model_(std::move(model)),
      command_(command),
      state_(TerminalQuickActionsState::create(runtime, std::move(git))),
      diff_(Gtk::Orientation::HORIZONTAL, 6) {
    add_css_class("terminal-quick-actions");

    additions_.add_css_class("diff-additions");
    deletions_.add_css_class("diff-deletions");
    diff_.append(additions_);
    diff_.append(deletions_);
    diff_.set_valign(Gtk::Align::CENTER);
    diff_.set_tooltip_text(TerminalQuickActionsState::kDiffTooltip);
    append(diff_);
    divider_.set_orientation(Gtk::Orientation::VERTICAL);
    divider_.set_size_request(-1, 16);
    divider_.set_valign(Gtk::Align::CENTER);
    append(divider_);
    // Starts with the zero-count titles; render replaces them once a status is known.
    labelled(pull_, pullLabel_, "arrow.down", TerminalQuickActionsState::pullTitle(0));
    pull_.signal_clicked().connect([this] { state_->pull(); });
    append(pull_);
    labelled(push_, pushLabel_, "arrow.up", TerminalQuickActionsState::pushTitle(0));
    push_.signal_clicked().connect([this] { state_->push(); });
    append(push_);
    spacer_.set_hexpand(true);
    append(spacer_);
    // These labels are managed and kept nowhere else because their text never changes. The
    // 72-pixel width request gives both labels the same minimum width.
    Gtk::Label* clearLabel = Gtk::make_managed<Gtk::Label>();
    labelled(clear_, *clearLabel, "eraser", "Clear");
    clearLabel->set_size_request(72, -1);
    // Reads command_ at click time, so after setCommand the click clears the newly set command's
    // terminal.
    clear_.signal_clicked().connect([this] { model_->clearTerminal(command_); });
    append(clear_);
    Gtk::Label* copyLabel = Gtk::make_managed<Gtk::Label>();
    labelled(copyAll_, *copyLabel, "doc.on.doc", "Copy All");
    copyLabel->set_size_request(72, -1);
    copyAll_.signal_clicked().connect([this] { model_->copyAllTerminal(command_); });
    append(copyAll_);

    // render runs once before watching starts, so the bar is first laid out from the state's
    // initial status.
    changed_ = state_->signalChanged().connect([this] { render(); });
    render();
    state_->watch(command_.workingDirectory);
}

TerminalQuickActionsView::~TerminalQuickActionsView() {
    changed_.disconnect();
    // A pull or push still running keeps the state; the polling ends here.
    state_->stopWatching();
}

void TerminalQuickActionsView::setCommand(const SavedCommand& command) {
    command_ = command;
    // Only the watched folder changes here; the labels follow when the state next signals a
    // change.
    state_->watch(command_.workingDirectory);
}

void TerminalQuickActionsView::render() {
    const auto& status = state_->status();
    // The diff, divider, Pull and Push show only while a status exists; Clear and Copy All always
    // stay.
    for (Gtk::Widget* widget : std::initializer_list<Gtk::Widget*>{&diff_, &divider_, &pull_, &push_}) {
        widget->set_visible(status.has_value());
    }
    if (status) {
        additions_.set_text(TerminalQuickActionsState::additionsText(status->additions));
        deletions_.set_text(TerminalQuickActionsState::deletionsText(status->deletions));
        setAccessibleText(diff_, Gtk::Accessible::Property::LABEL,
                          TerminalQuickActionsState::diffAccessibleLabel(status->additions, status->deletions));
        pullLabel_.set_text(TerminalQuickActionsState::pullTitle(status->commitsToPull));
        pull_.set_tooltip_text(TerminalQuickActionsState::pullTooltip(status->commitsToPull));
        pushLabel_.set_text(TerminalQuickActionsState::pushTitle(status->commitsToPush));
        push_.set_tooltip_text(TerminalQuickActionsState::pushTooltip(status->commitsToPush));
    }
    // Sensitivity comes from the state even when there is no status.
    pull_.set_sensitive(state_->canPull());
    push_.set_sensitive(state_->canPush());

    // alertShown_ stops repeated renders from stacking alerts while one is open. It is cleared
    // only when that alert completes.
    if (state_->errorMessage() && !alertShown_) {
        alertShown_ = true;
        // The completion can run after this view is gone. alive_ expires with the view, so
        // alertShown_ is written only while the view lives. The state is held by its own shared
        // pointer, so dismissError always has an object to act on.
        std::weak_ptr<bool> alive = alive_;
        auto state = state_;
        presentAlert(*this, AppAlert(state_->errorTitle(), *state_->errorMessage()),
                     [this, alive, state] {
                         state->dismissError();
                         if (!alive.expired()) alertShown_ = false;
                     });
    }
}

}  // namespace tavrin
