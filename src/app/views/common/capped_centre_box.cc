/*
 * Custom single-child container. measure_vfunc reports the child's size capped at the limits, plus
 * padding on both sides. size_allocate_vfunc gives the child the host size less padding, clamped
 * between the child's minimum and the cap. The child is centred, or placed at the leading edge
 * horizontally. The box parents the child itself, so it must unparent it before disposal, via the
 * destroy handler or the destructor.
 */
#include "app/views/common/capped_centre_box.h"

#include <algorithm>

namespace tavrin {

CappedCentreBox::CappedCentreBox(int maxWidth, int maxHeight, int padding)
    : Glib::ObjectBase("TavrinCappedCentreBox"), maxWidth_(maxWidth), maxHeight_(maxHeight), padding_(padding) {
    set_hexpand(true);
    set_vexpand(true);
    // A managed box is disposed before its C++ side goes: let the child go then.
    destroyed_ = signal_destroy().connect([this] { clearChild(); });
}

CappedCentreBox::~CappedCentreBox() {
    // Disconnect before clearing, so a later destroy emission does not call back into this object.
    destroyed_.disconnect();
    clearChild();
}

void CappedCentreBox::setLeadingAligned(bool leading) {
    leading_ = leading;
    queue_allocate();
}

void CappedCentreBox::clearChild() {
    // Safe to call twice: child_ is null after the first call.
    if (child_) child_->unparent();
    child_ = nullptr;
}

void CappedCentreBox::setChild(Gtk::Widget& child) {
    // Any previous child is unparented before the new one is taken.
    clearChild();
    child_ = &child;
    child.set_parent(*this);
}

Gtk::SizeRequestMode CappedCentreBox::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void CappedCentreBox::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                    int& minimumBaseline, int& naturalBaseline) const {
    minimumBaseline = naturalBaseline = -1;
    // The padding counts on both sides even with no child or a hidden one.
    minimum = natural = 2 * padding_;
    if (!child_ || !child_->get_visible()) return;
    int childMinimum = 0, childNatural = 0, ignored = 0;
    child_->measure(orientation, -1, childMinimum, childNatural, ignored, ignored);
    const int cap = orientation == Gtk::Orientation::HORIZONTAL ? maxWidth_ : maxHeight_;
    minimum += childMinimum;
    // Natural is capped but never below the child's minimum. For example, minimum 300 and natural
    // 900 with cap 720 adds 720; minimum 800 adds 800.
    natural += std::max(childMinimum, std::min(childNatural, cap));
}

void CappedCentreBox::size_allocate_vfunc(int width, int height, int) {
    if (!child_ || !child_->get_visible()) return;
    int minimumWidth = 0, minimumHeight = 0, ignored = 0;
    child_->measure(Gtk::Orientation::HORIZONTAL, -1, minimumWidth, ignored, ignored, ignored);
    child_->measure(Gtk::Orientation::VERTICAL, -1, minimumHeight, ignored, ignored, ignored);
    // For example, width 500 with padding 16 offers 468, which is under the cap of 720, so the
    // child gets 468. A child minimum of 600 would get 600 and overflow the padding.
    const int childWidth = std::max(minimumWidth, std::min(width - 2 * padding_, maxWidth_));
    const int childHeight = std::max(minimumHeight, std::min(height - 2 * padding_, maxHeight_));
    // The vertical position is always centred. A child wider than the host gives a negative
    // centred x.
    const int x = leading_ ? padding_ : (width - childWidth) / 2;
    Gtk::Allocation allocation(x, (height - childHeight) / 2, childWidth, childHeight);
    child_->size_allocate(allocation, -1);
}

}  // namespace tavrin
