#pragma once

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

#include <gtkmm/box.h>
#include <gtkmm/eventcontrollerscroll.h>

#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/terminal_backend.h"
#include "app/viewmodels/terminal_coordinator.h"
#include "app/views/terminal/terminal_key_priority.h"

typedef struct _VteTerminal VteTerminal;

namespace tavrin {

// The embedded terminal of the terminal pane: one VteTerminal running the tmux
// client attached to the shown command's session, inside a box whose
// capture-phase scroll controller takes every vertical scroll event (the
// terminal never scrolls by itself; lines go to tmux copy mode through the
// model). The rules live in its TerminalCoordinator.
class TerminalHost : public Gtk::Box, private TerminalBackend {
public:
    TerminalHost(std::shared_ptr<CommandListModel> model, MainLoopRuntime& runtime,
                 const TmuxTerminalConfiguration& configuration, TerminalCoordinator::OnSessionLoaded onSessionLoaded);
    ~TerminalHost() override;

    // The pane's current configuration and session-loaded action.
    void update(const TmuxTerminalConfiguration& configuration, TerminalCoordinator::OnSessionLoaded onSessionLoaded);

    Gtk::Widget& terminal() { return *terminal_; }
    // The running tmux client's pid and terminal device; none between runs.
    std::optional<pid_t> childPid() const { return childPid_; }
    std::optional<std::string> clientTerminal() const override;
    const TerminalCoordinator& coordinator() const { return *coordinator_; }
    TerminalCoordinator& coordinator() { return *coordinator_; }

private:
    struct SpawnToken;

    // TerminalBackend
    void spawn(const TmuxTerminalConfiguration& configuration, bool dark) override;
    void detach() override;
    void setDark(bool dark) override;
    bool windowIsActive() const override;
    void grabFocus() override;

    VteTerminal* vte() const;
    static bool prefersDark();
    void startSpawn(const TmuxTerminalConfiguration& configuration);
    void spawned(std::optional<pid_t> pid);

    Gtk::Widget* terminal_;
    std::unique_ptr<TerminalKeyPriority> keyPriority_;
    Glib::RefPtr<Gtk::EventControllerScroll> scroll_;
    std::shared_ptr<SpawnToken> spawnToken_;
    std::optional<TmuxTerminalConfiguration> queuedSpawn_;
    std::optional<pid_t> childPid_;
    bool tearingDown_ = false;
    std::shared_ptr<TerminalCoordinator> coordinator_;
    sigc::connection darkChanged_;
};

}  // namespace tavrin
