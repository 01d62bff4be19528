/*
 * Downloads an https address into a string through one libcurl easy handle, capping the body size
 * and allowing https alone for the first request and every redirect.
 */
#include "app/services/https_download.h"

#include <curl/curl.h>

#include "app/services/software_update_error.h"

namespace tavrin {
namespace {

// The write target; `exceeded` tells a size overrun apart from other write failures.
struct Body {
    std::string bytes;
    std::size_t maximum = 0;
    bool exceeded = false;
};

// Example: with a maximum of 10 and 8 bytes held, a 4-byte chunk makes 12, so nothing is appended
// and the transfer stops.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target) {
    auto* body = static_cast<Body*>(target);
    std::size_t length = size * count;
    if (body->bytes.size() + length > body->maximum) {
        body->exceeded = true;
        // Returning fewer bytes than offered makes libcurl abort with a write error.
        return 0;  // ends the transfer
    }
    body->bytes.append(data, length);
    return length;
}

}  // namespace

std::string downloadHttps(const std::string& url, std::size_t maximumBytes,
                          const std::optional<std::filesystem::path>& certificateAuthorities,
                          std::chrono::seconds timeout) {
    if (!url.starts_with("https://")) throw SoftwareUpdateError("Not an https address: " + url);
    CURL* curl = curl_easy_init();
    if (!curl) throw SoftwareUpdateError("Cannot start a download.");
    Body body;
    body.maximum = maximumBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // An HTTP status of 400 or more becomes a transfer error instead of a stored body.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for its timeouts, which matters when other threads are
    // running.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    // Limits the whole transfer; a count of 0 leaves it unbounded.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeout.count()));
    // Refuses early when the server announces a larger size; appendBody still enforces the limit
    // when no size is announced.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maximumBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    if (certificateAuthorities) curl_easy_setopt(curl, CURLOPT_CAINFO, certificateAuthorities->c_str());
    CURLcode result = curl_easy_perform(curl);
    // Freed before any throw, so no failure path leaks the handle.
    curl_easy_cleanup(curl);
    // Checked first, because the aborted write would otherwise be reported only as a generic write
    // error.
    if (body.exceeded || result == CURLE_FILESIZE_EXCEEDED) {
        throw SoftwareUpdateError("The download from " + url + " is larger than allowed.");
    }
    if (result != CURLE_OK) {
        throw SoftwareUpdateError("The download from " + url + " failed: " +
                                  (errorText[0] ? errorText : curl_easy_strerror(result)));
    }
    return std::move(body.bytes);
}

}  // namespace tavrin
