/*
 * Runs work for the model on GLib. Posted work becomes a one-shot idle source, delayed work a
 * one-shot timeout source, and background work an item of the thread pool. Each Work lives on the
 * heap and belongs to its source or pool item, which frees it. `timers_` keeps one reference for
 * each timer that has not fired, so a timer can be cancelled by id. That reference is released
 * when the timer fires, when it is cancelled, or when the runtime is destroyed.
 */
#include "app/viewmodels/glib_main_loop_runtime.h"

#include <ctime>
#include <memory>
#include <stdexcept>

namespace tavrin {
namespace {

// Returning G_SOURCE_REMOVE makes the idle source run once; its destroy notify, deleteWork, then
// frees the Work.
gboolean runOnce(gpointer data) {
    (*static_cast<MainLoopRuntime::Work*>(data))();
    return G_SOURCE_REMOVE;
}

void deleteWork(gpointer data) { delete static_cast<MainLoopRuntime::Work*>(data); }

// The unique_ptr frees the item even when the work throws.
void runPooled(gpointer data, gpointer) {
    std::unique_ptr<MainLoopRuntime::Work> work(static_cast<MainLoopRuntime::Work*>(data));
    (*work)();
}

}  // namespace

// Carries its runtime and id so that fireTimer can find and drop its own map entry.
struct GlibMainLoopRuntime::Timer {
    GlibMainLoopRuntime* runtime;
    TimerID id;
    Work work;
};

GlibMainLoopRuntime::GlibMainLoopRuntime(GMainContext* context)
    : context_(g_main_context_ref(context ? context : g_main_context_default())) {
    GError* error = nullptr;
    // Not exclusive, no limit: every item gets a thread at once.
    pool_ = g_thread_pool_new(runPooled, nullptr, -1, FALSE, &error);
    if (!pool_) {
        std::string message = error ? error->message : "the thread pool could not be made";
        g_clear_error(&error);
        g_main_context_unref(context_);
        throw std::runtime_error(message);
    }
}

GlibMainLoopRuntime::~GlibMainLoopRuntime() {
    // With immediate FALSE and wait TRUE this returns only after the pool's work has run, before
    // the timers are torn down.
    g_thread_pool_free(pool_, FALSE, TRUE);
    for (auto& [id, source] : timers_) {
        g_source_destroy(source);
        g_source_unref(source);
    }
    g_main_context_unref(context_);
}

void GlibMainLoopRuntime::postToMain(Work work) {
    GSource* source = g_idle_source_new();
    // Default priority, so posted work is not starved by redraws and input.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    // The source owns the new Work; deleteWork frees it when the source is destroyed, whether or
    // not it ran.
    g_source_set_callback(source, runOnce, new Work(std::move(work)), deleteWork);
    g_source_attach(source, context_);
    // The attached context holds its own reference, so dropping ours leaves the context as the
    // only owner.
    g_source_unref(source);
}

void GlibMainLoopRuntime::runInBackground(Work work) {
    GError* error = nullptr;
    auto* item = new Work(std::move(work));
    if (!g_thread_pool_push(pool_, item, &error)) {
        std::string message = error ? error->message : "the background work could not be started";
        g_clear_error(&error);
        delete item;
        throw std::runtime_error(message);
    }
}

gboolean GlibMainLoopRuntime::fireTimer(gpointer data) {
    auto* timer = static_cast<Timer*>(data);
    auto* runtime = timer->runtime;
    if (auto found = runtime->timers_.find(timer->id); found != runtime->timers_.end()) {
        // Dropping the entry before the work runs makes cancelTimer with this id, called from
        // inside the work, do nothing.
        g_source_unref(found->second);
        runtime->timers_.erase(found);
    }
    // The source still owns `timer` until this returns; run a moved-out copy so
    // that work which posts new timers cannot disturb it.
    Work work = std::move(timer->work);
    work();
    return G_SOURCE_REMOVE;
}

MainLoopRuntime::TimerID GlibMainLoopRuntime::postAfter(std::chrono::nanoseconds delay, Work work) {
    // Rounded up so a delay is never shortened: 1.2 ms becomes 2 ms, and a negative delay becomes
    // 0.
    auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(delay).count();
    if (milliseconds < 0) milliseconds = 0;
    TimerID id = nextTimer_++;
    GSource* source = g_timeout_source_new(static_cast<guint>(milliseconds));
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, fireTimer, new Timer{this, id, std::move(work)},
                          [](gpointer data) { delete static_cast<Timer*>(data); });
    g_source_attach(source, context_);
    // Keeps the creation reference so cancelTimer and the destructor can destroy the source later.
    timers_.emplace(id, source);
    return id;
}

void GlibMainLoopRuntime::cancelTimer(TimerID timer) {
    auto found = timers_.find(timer);
    if (found == timers_.end()) return;
    // Destroying the source detaches it and runs its destroy notify, which deletes the Timer; the
    // unref then drops the map's reference.
    g_source_destroy(found->second);
    g_source_unref(found->second);
    timers_.erase(found);
}

std::chrono::nanoseconds GlibMainLoopRuntime::uptime() const {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace tavrin
