/*
 * Badge with a branch symbol and an ellipsized label. setBranch sets the label text, a tooltip
 * from gitBranchHelpText and an accessible label from gitBranchAccessibilityLabel. The constructor
 * uses the same path.
 */
#include "app/views/common/command_git_branch_view.h"

#include "app/viewmodels/command_status_presentation.h"
#include "app/views/common/accessible_text.h"
#include "app/views/common/symbol_image.h"

namespace tavrin {

CommandGitBranchView::CommandGitBranchView(const std::string& branch) : Gtk::Box(Gtk::Orientation::HORIZONTAL, 3) {
    add_css_class("git-branch");
    set_valign(Gtk::Align::CENTER);
    auto* symbol = makeSymbolImage("arrow.triangle.branch");
    append(*symbol);
    label_.set_single_line_mode(true);
    label_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    label_.set_xalign(0);
    append(label_);
    setBranch(branch);
}

void CommandGitBranchView::setBranch(const std::string& branch) {
    label_.set_text(branch);
    // The tooltip text is gitBranchHelpText of the name, not the raw label.
    set_tooltip_text(gitBranchHelpText(branch));
    setAccessibleText(*this, Gtk::Accessible::Property::LABEL, gitBranchAccessibilityLabel(branch));
}

}  // namespace tavrin
