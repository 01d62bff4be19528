#include "app/views/terminal/terminal_host.h"

#include <csignal>
#include <filesystem>

#include <glibmm/miscutils.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>
#include <vte/vte.h>

#include "app/services/process_runner.h"
#include "app/views/terminal/terminal_palettes.h"

namespace tavrin {

// Outlives the host when a spawn finishes after it is gone.
struct TerminalHost::SpawnToken {
    TerminalHost* host;
};

TerminalHost::TerminalHost(std::shared_ptr<CommandListModel> model, MainLoopRuntime& runtime,
                           const TmuxTerminalConfiguration& configuration,
                           TerminalCoordinator::OnSessionLoaded onSessionLoaded)
    : Gtk::Box(Gtk::Orientation::VERTICAL) {
    add_css_class("terminal-host");
    set_hexpand(true);
    set_vexpand(true);
    terminal_ = Gtk::manage(Glib::wrap(GTK_WIDGET(vte_terminal_new())));
    terminal_->set_hexpand(true);
    terminal_->set_vexpand(true);
    terminal_->set_focusable(true);
    vte_terminal_set_scrollback_lines(vte(), 0);
    vte_terminal_set_scroll_on_output(vte(), FALSE);
    append(*terminal_);
    keyPriority_ = std::make_unique<TerminalKeyPriority>(*terminal_);

    coordinator_ = TerminalCoordinator::create(
        runtime, *this, configuration, prefersDark(),
        [model](const TmuxTerminalConfiguration& from, const TmuxTerminalConfiguration& to, const std::string& tty) {
            model->tmuxClient().switchTerminalClient(from, to, tty);
        },
        [model](const Uuid& commandID, std::int64_t lines) { model->scrollTerminal(lines, commandID); },
        std::move(onSessionLoaded));

    scroll_ = Gtk::EventControllerScroll::create();
    scroll_->set_flags(Gtk::EventControllerScroll::Flags::VERTICAL);
    scroll_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    scroll_->signal_scroll_begin().connect([this] { coordinator_->scrollBegan(); });
    scroll_->signal_scroll().connect(
        [this](double, double dy) {
            auto unit = scroll_->get_unit() == Gdk::ScrollUnit::SURFACE ? TerminalScrollRouter::Unit::surface
                                                                          : TerminalScrollRouter::Unit::wheel;
            coordinator_->scrolled(dy, unit);
            return true;
        },
        false);
    add_controller(scroll_);

    darkChanged_ = Gtk::Settings::get_default()
                       ->property_gtk_application_prefer_dark_theme()
                       .signal_changed()
                       .connect([this] { coordinator_->update(coordinator_->configuration(), prefersDark(), nullptr); });
    coordinator_->connect();
}

TerminalHost::~TerminalHost() {
    tearingDown_ = true;
    darkChanged_.disconnect();
    coordinator_->disconnect();
    coordinator_.reset();
}

void TerminalHost::update(const TmuxTerminalConfiguration& configuration,
                          TerminalCoordinator::OnSessionLoaded onSessionLoaded) {
    coordinator_->update(configuration, prefersDark(), std::move(onSessionLoaded));
}

VteTerminal* TerminalHost::vte() const { return VTE_TERMINAL(terminal_->gobj()); }

bool TerminalHost::prefersDark() {
    auto settings = Gtk::Settings::get_default();
    return settings && settings->property_gtk_application_prefer_dark_theme().get_value();
}

void TerminalHost::spawn(const TmuxTerminalConfiguration& configuration, bool dark) {
    setDark(dark);
    // One spawn at a time: a second one started meanwhile could finish first
    // and then be replaced by the older child.
    if (spawnToken_) {
        queuedSpawn_ = configuration;
        return;
    }
    startSpawn(configuration);
}

void TerminalHost::startSpawn(const TmuxTerminalConfiguration& configuration) {
    // The child's environment: ours, sanitized (a UTF-8 locale, or tmux draws
    // "_" for non-ASCII), TERM forced, never inside another tmux.
    auto environment = ProcessRunner::sanitizedEnvironment(CommandRuntimeProcessRunner::currentEnvironment());
    environment["TERM"] = "xterm-256color";
    environment.erase("TMUX");
    std::vector<std::string> entries;
    for (const auto& [key, value] : environment) entries.push_back(key + "=" + value);
    std::vector<char*> envv;
    for (auto& entry : entries) envv.push_back(entry.data());
    envv.push_back(nullptr);

    std::vector<std::string> words{configuration.executablePath};
    words.insert(words.end(), configuration.arguments.begin(), configuration.arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // tmux attach needs no folder, and a deleted one would fail the spawn
    // (VTE does not always fall back by itself): start in the home folder then.
    std::error_code ignored;
    std::string folder = configuration.workingDirectory;
    if (!std::filesystem::is_directory(folder, ignored)) folder = Glib::get_home_dir();
    if (!std::filesystem::is_directory(folder, ignored)) folder = "/";

    spawnToken_ = std::make_shared<SpawnToken>(SpawnToken{this});
    auto* token = new std::weak_ptr<SpawnToken>(spawnToken_);
    vte_terminal_spawn_async(
        vte(), VTE_PTY_DEFAULT, folder.c_str(), argv.data(), envv.data(), G_SPAWN_DEFAULT,
        nullptr, nullptr, nullptr, -1, nullptr,
        [](VteTerminal*, GPid pid, GError* error, gpointer data) {
            std::unique_ptr<std::weak_ptr<SpawnToken>> weak(static_cast<std::weak_ptr<SpawnToken>*>(data));
            auto token = weak->lock();
            if (token) {
                token->host->spawned(error ? std::nullopt : std::optional<pid_t>(pid));
            } else if (!error && pid > 0) {
                // The terminal went away while the child started: nobody
                // watches it any more, so end and reap it here.
                ::kill(pid, SIGKILL);
                g_child_watch_add(pid, [](GPid child, gint, gpointer) { g_spawn_close_pid(child); }, nullptr);
            }
        },
        token);
}

void TerminalHost::spawned(std::optional<pid_t> pid) {
    spawnToken_.reset();
    // A failed spawn leaves an empty terminal; selecting the command again rebuilds.
    childPid_ = pid;
    if (auto queued = std::exchange(queuedSpawn_, std::nullopt)) {
        // Spawning into the same terminal replaces this child; VTE ends and reaps it.
        childPid_.reset();
        startSpawn(*queued);
    }
}

// VTE 0.70 crashes when its pty is reset to none, so the running child stays
// until the next spawn replaces it (or the widget goes, which ends it); VTE
// reaps it either way.
void TerminalHost::detach() {
    queuedSpawn_.reset();
    childPid_.reset();
    if (tearingDown_) return;
    vte_terminal_reset(vte(), TRUE, TRUE);
}

void TerminalHost::setDark(bool dark) { TerminalPalettes::apply(vte(), dark); }

std::optional<std::string> TerminalHost::clientTerminal() const {
    if (!childPid_) return std::nullopt;
    VtePty* pty = vte_terminal_get_pty(vte());
    if (!pty) return std::nullopt;
    char name[256];
    if (::ptsname_r(vte_pty_get_fd(pty), name, sizeof name) != 0) return std::nullopt;
    return std::string(name);
}

bool TerminalHost::windowIsActive() const {
    auto* window = dynamic_cast<const Gtk::Window*>(get_root());
    return window && window->is_active();
}

void TerminalHost::grabFocus() { terminal_->grab_focus(); }

}  // namespace tavrin
