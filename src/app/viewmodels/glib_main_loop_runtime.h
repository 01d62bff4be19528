#pragma once

#include <map>
#include <mutex>

#include <glib.h>

#include "app/viewmodels/main_loop_runtime.h"

namespace tavrin {

// The application's runtime: the GLib main context the model lives on (the
// default one unless given), a GLib thread pool without a thread limit for
// background work, and the monotonic clock (timers) and boot-time clock
// (uptime, which counts suspended time too). The context must be iterated by
// its owner (Gtk::Application::run, or a Glib::MainLoop in tests).
//
// Destroying the runtime waits for background work that has started; timers
// not yet fired are dropped.
class GlibMainLoopRuntime : public MainLoopRuntime {
public:
    explicit GlibMainLoopRuntime(GMainContext* context = nullptr);
    ~GlibMainLoopRuntime() override;
    GlibMainLoopRuntime(const GlibMainLoopRuntime&) = delete;
    GlibMainLoopRuntime& operator=(const GlibMainLoopRuntime&) = delete;

    void postToMain(Work work) override;
    void runInBackground(Work work) override;
    TimerID postAfter(std::chrono::nanoseconds delay, Work work) override;
    void cancelTimer(TimerID timer) override;
    std::chrono::nanoseconds uptime() const override;

private:
    struct Timer;
    static gboolean fireTimer(gpointer data);

    GMainContext* context_;
    GThreadPool* pool_;
    std::map<TimerID, GSource*> timers_;  // main loop only
    TimerID nextTimer_ = 1;
};

}  // namespace tavrin
