/*
 * Builds one saved-command row on the selectable-row base and keeps it in step with the model. The
 * constructor lays out a text column (title over branch badge and command line), then the ports,
 * status dot and run button. refresh reads the run state, git branch and detected endpoints, keyed
 * by the command's id; setCommand swaps the fields in place and refreshes.
 */
#include "app/views/palette/command_palette_row_view.h"

#include "app/viewmodels/command_palette_row_presentation.h"

namespace tavrin {

CommandPaletteRowView::CommandPaletteRowView(const SavedCommand& command, CommandListModel& model,
                                             std::function<void()> openCommand)
    : CommandPaletteSelectableRow(std::move(openCommand)),
      command_(command),
      model_(model),
      runButton_(app::CommandRuntimeState::idle, {}, {}) {
    add_css_class("palette-command-row");
    auto* column = makeTextColumn();
    title_ = makeLine(command_.displayTitle(), {"palette-row-title"});
    column->append(*title_);
    auto* second = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    second->append(branch_);
    commandLine_ = makeLine(command_.command, {"palette-command-line"});
    commandLine_->set_hexpand(true);
    second->append(*commandLine_);
    column->append(*second);
    append(*column);
    ports_.set_valign(Gtk::Align::CENTER);
    ports_.set_hexpand(false);
    append(ports_);
    // The dot's own expansion must not spread to the row.
    status_.set_hexpand(false);
    append(status_);
    append(runButton_);
    // The lambdas read command_ when clicked, so after setCommand they act on the new fields.
    runButton_.setActions([this] { model_.run(command_); }, [this] { model_.stop(command_); });
    refresh();
}

void CommandPaletteRowView::setCommand(const SavedCommand& command) {
    command_ = command;
    title_->set_text(command_.displayTitle());
    commandLine_->set_text(command_.command);
    refresh();
}

void CommandPaletteRowView::refresh() {
    const auto state = model_.runtimeState(command_);
    status_.setState(state);
    runButton_.setState(state);
    const auto& branches = model_.gitBranchesByCommandID().get();
    const auto branch = branches.find(command_.id);
    // A command with no branch entry hides the badge; the badge text is set only when it differs.
    branch_.set_visible(branch != branches.end());
    if (branch != branches.end() && branch_.branch() != branch->second) branch_.setBranch(branch->second);
    const auto& endpoints = model_.detectedEndpointsByCommandID().get();
    const auto found = endpoints.find(command_.id);
    // With no endpoints detected for the id, an empty list is passed along with the run state.
    auto shown = CommandPaletteRowPresentation::shownEndpoints(
        state, found == endpoints.end() ? std::vector<DetectedEndpoint>{} : found->second);
    // The ports view is replaced only when the list differs, so repeated refreshes leave it
    // untouched.
    if (shown != ports_.endpoints()) ports_.setEndpoints(std::move(shown));
}

}  // namespace tavrin
