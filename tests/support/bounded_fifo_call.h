#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <vector>

namespace tavrin::testing {

// Opens each FIFO for writing and closes it again: a reader blocked in its
// open goes on and reads end of file. Nothing happens to a FIFO no one reads.
inline void releaseFifoReaders(const std::vector<std::filesystem::path>& fifos) {
    for (const auto& fifo : fifos) {
        int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
}

// Runs `call` on a thread of its own and waits 10 s for it. A call that blocks
// fails the test instead of hanging it: the FIFOs it may wait on are then
// released until it returns.
template <class Call>
auto callBoundedOverFifos(Call call, const std::vector<std::filesystem::path>& fifos) -> decltype(call()) {
    using namespace std::chrono_literals;
    auto calling = std::async(std::launch::async, std::move(call));
    if (calling.wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << "the call blocked on a FIFO";
        do releaseFifoReaders(fifos);
        while (calling.wait_for(100ms) != std::future_status::ready);
    }
    return calling.get();
}

}  // namespace tavrin::testing
