#pragma once

#include <string>

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

namespace tavrin {

// The centred state shown over an empty view: a symbol, a title and a
// description, or a progress indicator with its label. Texts are plain.
class EmptyStateView : public Gtk::Box {
public:
    EmptyStateView();

    void showMessage(const std::string& symbol, const std::string& title, const std::string& description);
    void showProgress(const std::string& label);

    std::string title() const { return title_.get_text(); }
    std::string description() const { return description_.get_text(); }
    bool showsProgress() const { return spinner_.get_visible(); }

private:
    Gtk::Spinner spinner_;
    Gtk::Image image_;
    Gtk::Label title_;
    Gtk::Label description_;
};

}  // namespace tavrin
