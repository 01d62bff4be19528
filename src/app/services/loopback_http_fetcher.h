#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tavrin {

// GET requests to web servers on this machine only. A request goes out only to
// an http or https URL whose host is localhost, in 127.0.0.0/8 or ::1, and each
// connection is checked again against the address it really reaches;
// redirects are followed here, at most `kMaximumRedirects`, each to such a URL.
// No proxy, no cookies, nothing kept on disk. Safe on any thread.
class LoopbackHttpFetcher {
public:
    static constexpr int kMaximumRedirects = 5;

    struct Response {
        long status = 0;
        std::string body;          // at most the requested number of bytes
        bool bodyExceeded = false;  // the server had more than that; the rest was not read
    };

    // Called with every URL just before it is requested, redirects included.
    using RequestObserver = std::function<void(const std::string& url)>;

    explicit LoopbackHttpFetcher(std::chrono::milliseconds timeout = std::chrono::seconds(3),
                                 RequestObserver observer = {});

    // The final response, or nothing for a URL that may not be requested, a
    // transport failure or time-out, too many redirects, a redirect elsewhere,
    // or a cancellation (checked while the request waits).
    std::optional<Response> get(const std::string& url, std::size_t maximumBodyBytes,
                                const std::atomic<bool>* cancelled = nullptr) const;

private:
    std::optional<Response> getOnce(const std::string& url, std::size_t maximumBodyBytes,
                                    const std::atomic<bool>* cancelled, std::string& redirect) const;

    std::chrono::milliseconds timeout_;
    RequestObserver observer_;
};

}  // namespace tavrin
