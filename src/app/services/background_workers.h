#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrin {

// A few threads that run posted jobs in order of posting. Destruction runs
// what is still queued, then joins: owners make their jobs end quickly first
// (by cancelling them) and declare the workers last, so that the jobs never
// outlive what they use.
class BackgroundWorkers {
public:
    explicit BackgroundWorkers(std::size_t threadCount);
    ~BackgroundWorkers();
    BackgroundWorkers(const BackgroundWorkers&) = delete;
    BackgroundWorkers& operator=(const BackgroundWorkers&) = delete;

    void post(std::function<void()> job);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wakeUp_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tavrin
