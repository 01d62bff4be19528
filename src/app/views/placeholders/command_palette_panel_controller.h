#pragma once

// Placeholder: the palette panel and its root view until the real palette is
// built; delete this file with it.

#include <functional>
#include <memory>

#include <gtkmm/box.h>
#include <gtkmm/listbox.h>
#include <gtkmm/window.h>

#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/command_palette_panel.h"

namespace tavrin {

// Placeholder. The palette's root view: the commands, one row each;
// activating a row opens it, Ctrl+Enter edits it.
class CommandPaletteWindowRoot : public Gtk::Box {
public:
    CommandPaletteWindowRoot(std::shared_ptr<CommandListModel> model, CommandPaletteActions actions);
    Gtk::ListBox& list() { return list_; }

private:
    std::shared_ptr<CommandListModel> model_;
    CommandPaletteActions actions_;
    Gtk::ListBox list_;
};

// Placeholder. An undecorated 688 by 548 window kept above, shown over the
// current desktop and focused; Escape or focus loss dismisses it.
class CommandPalettePanelController : public CommandPalettePanel {
public:
    static constexpr int kWidth = 688;
    static constexpr int kHeight = 548;

    explicit CommandPalettePanelController(std::shared_ptr<CommandListModel> model);
    ~CommandPalettePanelController() override;

    Gtk::Window& panel() { return panel_; }
    CommandPaletteWindowRoot* hostingView() { return root_; }

    bool hasContent() const override { return root_ != nullptr; }
    void installContent(CommandPaletteActions actions) override;
    bool isVisible() const override { return panel_.get_visible(); }
    void show() override;
    void orderOut() override;
    void setOnDismiss(std::function<void()> onDismiss) override { onDismiss_ = std::move(onDismiss); }

private:
    void dismissByItself();

    std::shared_ptr<CommandListModel> model_;
    Gtk::Window panel_;
    CommandPaletteWindowRoot* root_ = nullptr;
    std::function<void()> onDismiss_;
    bool isDismissing_ = false;
};

}  // namespace tavrin
