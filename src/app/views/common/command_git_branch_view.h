#pragma once

#include <string>

#include <gtkmm/box.h>
#include <gtkmm/label.h>

namespace tavrin {

// The git branch badge: the branch symbol and the name as given, one line,
// its middle elided when it does not fit; the whole name as tooltip.
class CommandGitBranchView : public Gtk::Box {
public:
    explicit CommandGitBranchView(const std::string& branch = "");

    void setBranch(const std::string& branch);
    std::string branch() const { return label_.get_text(); }
    Gtk::Label& label() { return label_; }

private:
    Gtk::Label label_;
};

}  // namespace tavrin
