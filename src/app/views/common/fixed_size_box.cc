/*
 * A custom widget with one unowned child. Its measure always reports the fixed width and height,
 * and allocation gives the child at least its own minimum, so an oversized child overflows instead
 * of growing the box. setChild and clearChild handle parenting, and the destructor unparents any
 * child still held.
 */
#include "app/views/common/fixed_size_box.h"

#include <algorithm>

namespace tavrin {

FixedSizeBox::FixedSizeBox(int width, int height)
    : Glib::ObjectBase("TavrinFixedSizeBox"), width_(width), height_(height) {
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
}

FixedSizeBox::~FixedSizeBox() { clearChild(); }

void FixedSizeBox::clearChild() {
    if (child_) child_->unparent();
    child_ = nullptr;
}

void FixedSizeBox::setChild(Gtk::Widget& child) {
    clearChild();
    child_ = &child;
    child.set_parent(*this);
}

// CONSTANT_SIZE tells GTK that neither dimension depends on the other.
Gtk::SizeRequestMode FixedSizeBox::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void FixedSizeBox::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                 int& naturalBaseline) const {
    minimumBaseline = naturalBaseline = -1;
    minimum = natural = orientation == Gtk::Orientation::HORIZONTAL ? width_ : height_;
}

void FixedSizeBox::size_allocate_vfunc(int width, int height, int) {
    if (!child_ || !child_->get_visible()) return;
    int minimumWidth = 0, minimumHeight = 0, ignored = 0;
    child_->measure(Gtk::Orientation::HORIZONTAL, -1, minimumWidth, ignored, ignored, ignored);
    child_->measure(Gtk::Orientation::VERTICAL, std::max(width, minimumWidth), minimumHeight, ignored, ignored,
                    ignored);
    // Example: a 100×40 box whose child has a minimum width of 140 allocates it 140 wide; the
    // child's height is measured for that 140.
    child_->size_allocate(Gtk::Allocation(0, 0, std::max(width, minimumWidth), std::max(height, minimumHeight)), -1);
}

}  // namespace tavrin
