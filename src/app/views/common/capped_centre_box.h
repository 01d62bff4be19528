#pragma once

#include <gtkmm/widget.h>

namespace tavrin {

// Fills its host and centres its one child inside a padding, at the host's
// size less the padding but at most the cap (and never below the child's
// minimum): the child shrinks with a smaller host.
class CappedCentreBox : public Gtk::Widget {
public:
    CappedCentreBox(int maxWidth, int maxHeight, int padding);
    ~CappedCentreBox() override;

    void setChild(Gtk::Widget& child);
    // Places the child at the leading edge instead of across the middle.
    void setLeadingAligned(bool leading);
    // A subclass that owns the child calls this in its destructor, before the
    // child goes away.
    void clearChild();

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    int maxWidth_;
    int maxHeight_;
    int padding_;
    bool leading_ = false;
    Gtk::Widget* child_ = nullptr;
    sigc::connection destroyed_;
};

}  // namespace tavrin
