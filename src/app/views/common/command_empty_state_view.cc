/*
 * Builds a setup card inside a capped centre box: a header with symbol and title, and an MCP setup
 * body. A model holds the state behind the prompt and the copy button. The model writes to this
 * widget's clipboard. Each copy is followed by refresh, which pushes the model's prompt and button
 * state into the body.
 */
#include "app/views/common/command_empty_state_view.h"

#include "app/views/common/symbol_image.h"
#include "platform/gdk_clipboard.h"

namespace tavrin {

CommandEmptyStateView::CommandEmptyStateView(MCPInstallConfigurationSource configuration)
    : CappedCentreBox(kMaxWidth, kMaxHeight, 16),
      model_(std::make_shared<GdkClipboard>(get_clipboard()), std::move(configuration)),
      body_(CommandEmptyStateModel::kDescription, CommandEmptyStateModel::kHint, [this] {
          model_.copySkillSetup();
          // Refreshing after the copy lets the button show the model's changed state.
          refresh();
      }) {
    add_css_class("command-empty-state");
    card_.add_css_class("setup-card");
    header_.add_css_class("setup-title");
    header_.append(*makeSymbolImage(CommandEmptyStateModel::kTitleSymbol));
    title_.set_text(CommandEmptyStateModel::kTitle);
    header_.append(title_);
    card_.append(header_);
    card_.append(body_);
    body_.set_vexpand(true);
    setChild(card_);
    refresh();
}

// The view keeps no text of its own; the model supplies both.
void CommandEmptyStateView::refresh() { body_.show(model_.setupPrompt(), model_.copyButton()); }

}  // namespace tavrin
