/*
 * Builds a vertical stack: an instruction label, a scrolling code block, and a footer with the
 * footnote and a copy button. The constructor fixes the layout and the click action. show then
 * updates the code and the copy button's title and icon as they change.
 */
#include "app/views/common/mcp_setup_tab_content_view.h"

#include "app/views/common/symbol_icons.h"

namespace tavrin {

MCPSetupTabContentView::MCPSetupTabContentView(const std::string& instruction, const std::string& footnote,
                                               std::function<void()> copyAction)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 12) {
    add_css_class("setup-tab-content");
    instruction_.set_text(instruction);
    instruction_.add_css_class("dim-label");
    instruction_.set_wrap(true);
    // Wrapped texts ask for little width, so the block and the host decide it.
    instruction_.set_max_width_chars(20);
    instruction_.set_hexpand(true);
    instruction_.set_xalign(0);
    append(instruction_);

    code_.add_css_class("setup-code");
    code_.set_selectable(true);
    // Without wrapping, each code line stays whole and the block scrolls horizontally instead.
    code_.set_wrap(false);
    code_.set_xalign(0);
    code_.set_yalign(0);
    code_.set_halign(Gtk::Align::FILL);
    // START keeps short code at the top of a taller block.
    code_.set_valign(Gtk::Align::START);
    code_.set_margin(12);
    block_.add_css_class("setup-code-block");
    block_.set_policy(Gtk::PolicyType::AUTOMATIC, Gtk::PolicyType::AUTOMATIC);
    // The block takes the box's spare height, which pushes the footer to the bottom.
    block_.set_vexpand(true);
    block_.set_hexpand(true);
    block_.set_child(code_);
    append(block_);

    footnote_.set_text(footnote);
    footnote_.add_css_class("dim-label");
    footnote_.add_css_class("setup-footnote");
    footnote_.set_wrap(true);
    // Given the instruction's small width, the footnote wraps beside the button instead of
    // widening the row.
    footnote_.set_max_width_chars(20);
    footnote_.set_xalign(0);
    // Expanding the footnote pushes the copy button to the footer's end.
    footnote_.set_hexpand(true);
    footer_.set_valign(Gtk::Align::CENTER);
    copyButton_.add_css_class("suggested-action");
    copyButton_.set_valign(Gtk::Align::CENTER);
    copyContent_.append(copyIcon_);
    copyContent_.append(copyTitle_);
    copyButton_.set_child(copyContent_);
    // The action is moved into the signal; the view keeps no copy of it.
    copyButton_.signal_clicked().connect(std::move(copyAction));
    footer_.append(footnote_);
    footer_.append(copyButton_);
    append(footer_);
}

void MCPSetupTabContentView::show(const std::string& code, const SetupCopyButtonLabel& copyButton) {
    // Outside text (the server's path) stays plain: never markup.
    if (code_.get_text().raw() != code) code_.set_text(code);
    copyTitle_.set_text(copyButton.title);
    // The symbol is mapped to a theme icon name.
    copyIcon_.set_from_icon_name(iconNameForSymbol(copyButton.symbol));
}

}  // namespace tavrin
