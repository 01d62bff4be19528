#pragma once

#include <functional>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/viewmodels/setup_copy_button.h"

namespace tavrin {

// One set-up text with its instruction above, its footnote and copy button
// below: the block scrolls both ways and never wraps; its text is selectable.
// A tab of the MCP set-up popover and the body of the empty state.
class MCPSetupTabContentView : public Gtk::Box {
public:
    MCPSetupTabContentView(const std::string& instruction, const std::string& footnote,
                           std::function<void()> copyAction);

    // The block's text and the button's label of the moment.
    void show(const std::string& code, const SetupCopyButtonLabel& copyButton);

    Gtk::Label& codeLabel() { return code_; }
    Gtk::ScrolledWindow& block() { return block_; }
    Gtk::Button& copyButton() { return copyButton_; }
    std::string copyButtonTitle() const { return copyTitle_.get_text(); }
    std::string copyButtonIconName() const { return copyIcon_.get_icon_name(); }

private:
    Gtk::Label instruction_;
    Gtk::ScrolledWindow block_;
    Gtk::Label code_;
    Gtk::Box footer_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Label footnote_;
    Gtk::Button copyButton_;
    Gtk::Box copyContent_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Image copyIcon_;
    Gtk::Label copyTitle_;
};

}  // namespace tavrin
