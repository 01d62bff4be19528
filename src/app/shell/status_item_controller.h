#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/window.h>

#include "app/viewmodels/scoped_connection.h"
#include "app/viewmodels/menu_bar_popover_height_store.h"
#include "app/viewmodels/status_item_control.h"
#include "app/views/popover/menu_bar_popover_resize_handle_view.h"
#include "platform/status_notifier_item.h"

namespace tavrin {

// The icon in the desktop's tray and the popover a primary click on it
// toggles: an undecorated window 420 wide, at the remembered height, placed
// at the click inside the work area, closed when the icon's menu opens or it
// loses the focus to anything but a window of its own (transient for it). The menu offers "Open Window" and "Quit Tavrin". Main
// loop only.
class StatusItemController : public StatusItemControl {
public:
    static constexpr int kPopoverWidth = 420;
    static constexpr double kScreenMargin = 60;
    static constexpr double kHeightWithoutScreen = 660;
    // A click that closes the popover by taking the focus must not reopen it.
    static constexpr std::chrono::milliseconds kReopenGuard{300};
    // How long a closed menu or window of its own leaves the focus to return.
    static constexpr std::chrono::milliseconds kFocusReturn{250};

    StatusItemController(MenuBarPopoverHeightStore& heightStore, std::function<void()> prepareToOpen,
                         std::function<void()> openWindowAction, std::function<void()> quitAction,
                         std::vector<std::filesystem::path> images);
    ~StatusItemController() override;

    // Replaces the popover's content, which the popover then owns.
    void setContent(Gtk::Widget* content);
    void installStatusItemIfNeeded() override;
    void removeStatusItem() override;

    // What the icon's activation does, at screen coordinates.
    void togglePopover(int x, int y);
    // `byFocusLoss`: the click that took the focus may be the icon's own.
    void closePopover(bool byFocusLoss = false);
    bool isPopoverShown() const { return popover_.get_visible(); }
    const StatusNotifierItem* statusItem() const { return statusItem_.get(); }
    Gtk::Window& popover() { return popover_; }
    MenuBarPopoverResizeHandleView& resizeHandle() { return resizeHandle_; }
    // The drag strip's report: the new height, clamped to the screen.
    void resizePopover(double delta);

private:
    void applyHeight();
    void place();
    // Closes the popover when it lost the focus to anything but its own.
    void focusChanged();
    // A visible window transient for the popover, or a menu inside it.
    Gtk::Widget* ownWindowOpen();

    MenuBarPopoverHeightStore& heightStore_;
    std::function<void()> prepareToOpen_;
    std::function<void()> openWindowAction_;
    std::function<void()> quitAction_;
    std::vector<std::filesystem::path> images_;
    std::unique_ptr<StatusNotifierItem> statusItem_;
    Gtk::Window popover_;
    Gtk::Box layout_{Gtk::Orientation::VERTICAL};
    Gtk::Widget* content_ = nullptr;
    MenuBarPopoverResizeHandleView resizeHandle_;
    std::optional<std::pair<int, int>> anchor_;
    std::chrono::steady_clock::time_point closedAt_{};
    ScopedConnection heightChanged_;
    ScopedConnection ownWindowHidden_;
    bool focusCheckPending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavrin
