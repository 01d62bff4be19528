#pragma once

#include <gtkmm/widget.h>

namespace tavrin {

// Asks for exactly its size, whatever its one child would like (a long text
// inside never widens it), and gives the child that size, or the child's
// minimum when that is larger.
class FixedSizeBox : public Gtk::Widget {
public:
    FixedSizeBox(int width, int height);
    ~FixedSizeBox() override;

    void setChild(Gtk::Widget& child);
    // A subclass that owns the child calls this in its destructor, before the
    // child goes away.
    void clearChild();

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    int width_;
    int height_;
    Gtk::Widget* child_ = nullptr;
};

}  // namespace tavrin
