/*
 * Runs a fixed pool of threads, started in the constructor, that take jobs from one shared queue
 * under one mutex and wake through the condition variable on each post and on shutdown.
 */
#include "app/services/background_workers.h"

namespace tavrin {

BackgroundWorkers::BackgroundWorkers(std::size_t threadCount) {
    for (std::size_t i = 0; i < threadCount; ++i) threads_.emplace_back([this] { work(); });
}

BackgroundWorkers::~BackgroundWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wakeUp_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void BackgroundWorkers::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wakeUp_.notify_one();
}

void BackgroundWorkers::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wakeUp_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // The queue can only be empty here when stopping, so a thread exits only once every
            // queued job has been taken.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The job runs without the lock, so other threads and post are not held up by it.
        job();
    }
}

}  // namespace tavrin
