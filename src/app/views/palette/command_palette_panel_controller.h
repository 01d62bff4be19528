#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <gtkmm/application.h>
#include <gtkmm/window.h>

#include "app/viewmodels/command_palette_key_router.h"
#include "app/viewmodels/command_palette_panel.h"
#include "app/viewmodels/scoped_connection.h"
#include "app/views/palette/command_palette_window_root.h"

namespace tavrin {

// The palette's floating panel: an undecorated window "Command Palette", kept
// above on the current desktop and off the taskbar and pager, centred in the
// work area of the pointer's monitor and focused when shown. With a
// compositing manager it is 688 x 548 with the card in a transparent margin
// that clicks go through; without one it is the card alone, 560 x 420.
//
// It never hides itself: the panel losing the focus, or another window of the
// application gaining it, asks for the dismissal once per user action; the
// application's dismiss step then calls orderOut(). While it shows, key
// presses aimed at the application's other windows are dropped. Ctrl+Return
// and Ctrl+Enter go to the router's commandSubmit; Ctrl+BackSpace deletes the
// query up to the caret. Main loop only.
class CommandPalettePanelController : public CommandPalettePanel,
                                      public std::enable_shared_from_this<CommandPalettePanelController> {
public:
    static constexpr int kMargin = 64;
    static constexpr int kWidth = CommandPaletteWindowRoot::kCardWidth + 2 * kMargin;
    static constexpr int kHeight = CommandPaletteWindowRoot::kCardHeight + 2 * kMargin;

    struct Dependencies {
        std::shared_ptr<CommandListModel> model;
        std::shared_ptr<SettingsStore> defaults;
        CommandPaletteViewState::Seams seams;
        // The runtime of the Ports filter's table.
        std::shared_ptr<MainLoopRuntime> runtime;
        // The X time of the user's latest key or click, to present the panel with.
        std::function<std::uint32_t()> userTime;
    };

    explicit CommandPalettePanelController(Dependencies dependencies);
    ~CommandPalettePanelController() override;
    CommandPalettePanelController(const CommandPalettePanelController&) = delete;
    CommandPalettePanelController& operator=(const CommandPalettePanelController&) = delete;

    // Watches the application's other windows (their activation, their keys).
    void watchApplication(const Glib::RefPtr<Gtk::Application>& application);

    Gtk::Window& panel() { return panel_; }
    const std::shared_ptr<CommandPaletteKeyRouter>& keyRouter() const { return keyRouter_; }
    CommandPaletteWindowRoot* hostingView() { return root_; }
    bool isDismissing() const { return isDismissing_; }
    // Whether the panel has its transparent margin (a compositing manager runs).
    bool hasMargin() const { return hasMargin_; }

    bool hasContent() const override { return root_ != nullptr; }
    void installContent(CommandPaletteActions actions) override;
    bool isVisible() const override { return panel_.get_visible(); }
    void show() override;
    void orderOut() override;
    void setOnDismiss(std::function<void()> onDismiss) override { onDismiss_ = std::move(onDismiss); }

private:
    void watchWindow(Gtk::Window& window);
    void requestDismissal();
    void dismissDirectly();
    void placeOnScreen();
    void applyInputRegion();
    bool handleKeyEquivalent(guint keyval, Gdk::ModifierType state);

    Dependencies dependencies_;
    Gtk::Window panel_;
    std::shared_ptr<CommandPaletteKeyRouter> keyRouter_ = std::make_shared<CommandPaletteKeyRouter>();
    CommandPaletteWindowRoot* root_ = nullptr;
    std::function<void()> onDismiss_;
    bool isDismissing_ = false;
    // The panel has had the keyboard since it was last shown.
    bool hasBeenKey_ = false;
    bool hasMargin_ = false;
    std::vector<ScopedConnection> connections_;
};

}  // namespace tavrin
