#pragma once

#include <functional>
#include <memory>

#include <giomm/filemonitor.h>
#include <gtkmm/box.h>

#include "app/viewmodels/command_palette_key_router.h"
#include "app/viewmodels/command_palette_panel.h"
#include "app/viewmodels/command_palette_view_state.h"
#include "app/views/palette/command_palette_interim_card.h"
#include "core/settings_store.h"

namespace tavrin {

// What the palette panel hosts: the card centred in the panel, with a margin
// of `margin` pixels around it when the panel has one. It owns the palette's
// state, which lives as long as the root; new actions replace the closures
// and keep the state. The stored workspaces are read from the settings at
// once and again whenever the settings file changes.
class CommandPaletteWindowRoot : public Gtk::Box {
public:
    static constexpr int kCardWidth = 560;
    static constexpr int kCardHeight = 420;
    static constexpr double kCornerRadius = 14;

    struct Dependencies {
        std::shared_ptr<CommandListModel> model;
        std::shared_ptr<CommandPaletteKeyRouter> keyRouter;
        // The "workspaceData" setting's store; none reads no workspaces.
        std::shared_ptr<SettingsStore> defaults;
        CommandPaletteViewState::Seams seams;
    };

    CommandPaletteWindowRoot(Dependencies dependencies, CommandPaletteActions actions, std::function<void()> dismiss);

    // Fresh navigation closures from the application; the state stays.
    void setActions(CommandPaletteActions actions, std::function<void()> dismiss);
    void setMargin(int margin);
    // Whether a point of the root (its own coordinates) lies in the card's
    // rectangle but outside its rounded corners: the backdrop.
    bool isBackdrop(double x, double y) const;

    CommandPaletteViewState& state() { return *state_; }
    CommandPaletteSearchField& searchField() { return card_->searchField(); }
    CommandPaletteInterimCard& card() { return *card_; }
    void reloadWorkspaces();

private:
    CommandPaletteViewState::Handlers handlers(CommandPaletteActions actions, std::function<void()> dismiss) const;

    std::shared_ptr<SettingsStore> defaults_;
    std::shared_ptr<CommandPaletteViewState> state_;
    CommandPaletteInterimCard* card_ = nullptr;
    std::function<void()> dismiss_;
    int margin_ = 0;
    Glib::RefPtr<Gio::FileMonitor> settingsMonitor_;
};

}  // namespace tavrin
