/*
 * Fetches GET responses from web servers on this machine through libcurl, with one easy handle per
 * request. get walks the redirect chain and checks each URL with WebUrl before getOnce performs
 * it. getOnce sets curl up so that it never follows redirects on its own, never uses a proxy, and
 * opens sockets only through openLoopbackSocket, which refuses any address that is not loopback. A
 * per-request Transfer is shared by the write and progress callbacks: it caps the body and polls
 * the cancel flag.
 */
#include "app/services/loopback_http_fetcher.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>

#include "app/utilities/web_url.h"

namespace tavrin {
namespace {

// Lets unique_ptr release the easy handle on every return path of getOnce.
struct EasyHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// The function-local static runs curl_global_init once per process, even when fetchers are built
// on several threads at once; its result is not checked here.
void initializeCurlOnce() {
    static const bool initialized = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialized;
}

// State that one transfer shares between writeBody and checkCancelled; it lives on getOnce's stack
// for the length of curl_easy_perform.
struct Transfer {
    std::string body;
    std::size_t maximumBodyBytes = 0;
    bool bodyExceeded = false;
    const std::atomic<bool>* cancelled = nullptr;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* userData) {
    auto& transfer = *static_cast<Transfer*>(userData);
    std::size_t bytes = size * count;
    std::size_t room = transfer.maximumBodyBytes - transfer.body.size();
    // body never grows past maximumBodyBytes, so room cannot underflow. Example: with a limit of
    // 10 and 8 bytes kept, a 5-byte chunk leaves room 2; 2 bytes are kept, the flag is set, and
    // curl stops with CURLE_WRITE_ERROR, which getOnce accepts as a complete but truncated
    // response.
    if (bytes > room) {
        transfer.body.append(data, room);
        transfer.bodyExceeded = true;
        return CURL_WRITEFUNC_ERROR;
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// A nonzero answer aborts the transfer, which getOnce then reports as no response; curl calls this
// only because CURLOPT_NOPROGRESS is switched off.
int checkCancelled(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(userData);
    return transfer.cancelled && transfer.cancelled->load() ? 1 : 0;
}

// The host name was checked already; this checks where "localhost" really
// leads, so no resolver answer can take a request off the machine.
curl_socket_t openLoopbackSocket(void*, curlsocktype, curl_sockaddr* address) {
    bool loopback = false;
    if (address->family == AF_INET) {
        auto* v4 = reinterpret_cast<const sockaddr_in*>(&address->addr);
        loopback = (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    } else if (address->family == AF_INET6) {
        auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address->addr);
        // Accepts ::1, and an IPv4-mapped address whose embedded IPv4 part, starting at byte 12,
        // begins with 127.
        loopback = IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr) ||
                   (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr) && v6->sin6_addr.s6_addr[12] == 127);
    }
    // CURL_SOCKET_BAD makes curl give up on this address, so the request fails instead of reaching
    // another host; any other address family is refused as well.
    if (!loopback) return CURL_SOCKET_BAD;
    // SOCK_CLOEXEC keeps the socket from leaking into programs this process later executes.
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

}  // namespace

LoopbackHttpFetcher::LoopbackHttpFetcher(std::chrono::milliseconds timeout, RequestObserver observer)
    : timeout_(timeout), observer_(std::move(observer)) {
    initializeCurlOnce();
}

std::optional<LoopbackHttpFetcher::Response> LoopbackHttpFetcher::get(const std::string& url,
                                                                       std::size_t maximumBodyBytes,
                                                                       const std::atomic<bool>* cancelled) const {
    std::string next = url;
    // Each pass requests one URL. With kMaximumRedirects at 5, at most six requests go out: a
    // redirect received on the pass where redirects is 5 gives no response rather than a seventh
    // request.
    for (int redirects = 0;; ++redirects) {
        if (!WebUrl::isLoopbackWebAddress(next)) return std::nullopt;
        std::string redirect;
        auto response = getOnce(next, maximumBodyBytes, cancelled, redirect);
        // A failure, or any answer without a redirect target (including a 3xx without Location),
        // ends the chain as it is.
        if (!response || redirect.empty()) return response;
        if (redirects == kMaximumRedirects) return std::nullopt;
        next = std::move(redirect);
    }
}

std::optional<LoopbackHttpFetcher::Response> LoopbackHttpFetcher::getOnce(const std::string& url,
                                                                           std::size_t maximumBodyBytes,
                                                                           const std::atomic<bool>* cancelled,
                                                                           std::string& redirect) const {
    if (cancelled && cancelled->load()) return std::nullopt;
    std::unique_ptr<CURL, EasyHandleDeleter> handle(curl_easy_init());
    if (!handle) return std::nullopt;
    CURL* curl = handle.get();
    Transfer transfer;
    transfer.maximumBodyBytes = maximumBodyBytes;
    transfer.cancelled = cancelled;

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects come back to get, so each target is checked before it is requested; the empty
    // proxy and a NOPROXY of "*" keep any proxy setting from the environment out of use.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    // Keeps curl from using signals for its time-outs, since signals are not shared safely between
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
    // An empty string asks for every encoding curl can decode; the write callback sees decoded
    // bytes, so the limit counts the decoded body.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, openLoopbackSocket);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancelled);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    if (observer_) observer_(url);
    CURLcode result = curl_easy_perform(curl);
    // Only the write error that writeBody raised on purpose counts as success; time-outs, refused
    // sockets and cancellations give nothing.
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && transfer.bodyExceeded)) return std::nullopt;

    Response response;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    if (response.status >= 300 && response.status < 400) {
        char* location = nullptr;
        // CURLINFO_REDIRECT_URL is the Location resolved against this URL, so a relative target is
        // already absolute when get checks it.
        if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) redirect = location;
    }
    response.body = std::move(transfer.body);
    response.bodyExceeded = transfer.bodyExceeded;
    return response;
}

}  // namespace tavrin
