#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>

#include "app/services/favicon_cache.h"
#include "app/services/loopback_http_fetcher.h"
#include "support/loopback_http_server.h"
#include "support/temp_dir.h"

namespace tavrin::testing {

// A favicon cache over a temporary data root, a fake clock and a loopback HTTP
// server of the test's own; the fetcher logs every URL it requests.
class FaviconCacheFixture : public ::testing::Test {
protected:
    using Server = LoopbackHttpServer;

    TempDir dir;
    ApplicationPaths paths{dir / "data"};
    Server server;
    double base = Timestamp::now().secondsSinceReference();
    std::atomic<double> clockSeconds{base};
    std::shared_ptr<LoopbackHttpFetcher> fetcher = std::make_shared<LoopbackHttpFetcher>(
        std::chrono::milliseconds(500), [this](const std::string& url) {
            std::lock_guard lock(logMutex_);
            fetched_.push_back(url);
        });
    std::unique_ptr<FaviconCache> cache = std::make_unique<FaviconCache>(
        paths, fetcher, 900, 30, [this] { return Timestamp(clockSeconds.load()); });
    Uuid id = Uuid::random();

    std::vector<DetectedEndpoint> endpoints() const { return {DetectedEndpoint::make("http", server.port())}; }
    std::string root(const std::string& host = "localhost") const {
        return "http://" + host + ":" + std::to_string(server.port()) + "/";
    }

    // Waits (bounded) until the command has no refresh in flight.
    void waitForRefresh(const Uuid& commandID) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (cache->hasRefreshInFlight(commandID)) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the refresh never ended";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // One call at `offset` seconds after the start, then the wait for the
    // refresh it may have started; the call's own answer is returned.
    std::optional<std::string> ask(double offset, const std::vector<DetectedEndpoint>& given, const Uuid& commandID) {
        auto answer = cache->favicon(commandID, given, Timestamp(base + offset));
        waitForRefresh(commandID);
        return answer;
    }
    std::optional<std::string> ask(double offset) { return ask(offset, endpoints(), id); }

    std::vector<std::string> fetched() const {
        std::lock_guard lock(logMutex_);
        return fetched_;
    }
    std::size_t fetchedCount(const std::string& url) const {
        auto all = fetched();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), url));
    }

    std::filesystem::path iconFile(const Uuid& commandID) const { return paths.faviconFile(commandID); }
    void writeIconFile(const Uuid& commandID, const std::string& bytes) {
        std::filesystem::create_directories(paths.faviconsDirectory());
        writeTextFile(iconFile(commandID), bytes);
    }

    static timespec modificationTime(const std::filesystem::path& file) {
        struct stat attributes {};
        ::stat(file.c_str(), &attributes);
        return attributes.st_mtim;
    }

    // A page whose only icon link is `href`.
    static Server::Reply pageLinking(const std::string& href, int status = 200) {
        return {status, "<html><head><link rel=\"icon\" href=\"" + href + "\"></head></html>", {}, {}};
    }

private:
    mutable std::mutex logMutex_;
    std::vector<std::string> fetched_;
};

}  // namespace tavrin::testing
