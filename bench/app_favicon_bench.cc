// Favicons: the HTML parser over a 256 KiB page (target 5 ms), with icon links
// and without (the broad pattern then searches the whole page); and one
// favicon(for:endpoints:now:) call for a running command whose icon is fresh,
// answered from memory (target 50 microseconds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "app/services/favicon_cache.h"
#include "app/utilities/favicon_html_parser.h"
#include "support/temporary_root.h"

namespace {

// The page is padded to exactly this size, 262,144 bytes, so both parser runs read the same
// length, and the bytes counter reports that length.
constexpr std::size_t kPageBytes = 256 * 1024;
std::filesystem::path gRoot;

std::string page(bool withLinks) {
    std::string head = "<!doctype html><html><head><meta charset=utf-8><title>Dev server</title>"
                       "<meta name=viewport content='width=device-width, initial-scale=1'>"
                       "<meta property=og:image content='/static/og-card.svg'>";
    if (withLinks) head += "<link rel=icon type=image/svg+xml href=/vite.svg><link rel=apple-touch-icon href=/touch.png>";
    std::string block = "<link rel=stylesheet href='/assets/index-4f2a.css'><link rel=modulepreload href=/assets/vendor.js>"
                        "<script type=module>import{a as b}from'/assets/chunk.js';const icons={home:'house',"
                        "settings:'gear'};document.querySelectorAll('[data-icon]').forEach(e=>e.dataset.x=1)</script>"
                        "<div class=\"card\"><a href=\"/docs/getting-started\">Get started</a><img src=/img/hero.webp "
                        "alt=\"A hero image\"></div>\n";
    std::string text = head;
    while (text.size() + block.size() < kPageBytes) text += block;
    // The loop stops before a block would pass the limit, and spaces fill the rest: if the text
    // ends 300 bytes short, 300 spaces follow, and the size comes out at kPageBytes.
    text += std::string(kPageBytes - text.size(), ' ');
    return text;
}

void parse(benchmark::State& state, bool withLinks) {
    std::string html = page(withLinks);
    std::size_t found = 0;
    // The clock starts before the loop and goes to reportAgainstTarget with milliseconds, a scale
    // of 1e3 and the 5 ms target; found keeps the URL count from the last pass only.
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto urls = tavrin::FaviconHTMLParser::iconURLs(html, "http://localhost:5173/");
        found = urls.size();
        benchmark::DoNotOptimize(urls);
    }
    tavrin::bench::reportAgainstTarget(state, start, "ms", 1e3, 5);
    state.counters["bytes"] = static_cast<double>(html.size());
    state.counters["urls"] = static_cast<double>(found);
}

void BM_ParserPageWithIconLinks(benchmark::State& state) { parse(state, true); }
BENCHMARK(BM_ParserPageWithIconLinks)->Unit(benchmark::kMillisecond);

void BM_ParserPageWithoutIconLinks(benchmark::State& state) { parse(state, false); }
BENCHMARK(BM_ParserPageWithoutIconLinks)->Unit(benchmark::kMillisecond);

// A loopback port on which nothing listens: the first refresh ends at once.
int closedPort() {
    // Binding to the zeroed address, port included, lets the system pick a free loopback port;
    // getsockname reads the chosen number back, and close leaves that port with no listener.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

void BM_FaviconCallWithFreshIcon(benchmark::State& state) {
    tavrin::ApplicationPaths paths(gRoot / "data");
    std::filesystem::create_directories(paths.faviconsDirectory());
    auto id = tavrin::Uuid::random();
    // A 1x1 PNG.
    static const unsigned char png[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49,
        0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D,
        0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The icon file for id is in place before the cache is constructed and first asked.
    std::ofstream(paths.faviconFile(id), std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);

    tavrin::FaviconCache cache(paths);
    std::vector<tavrin::DetectedEndpoint> endpoints{tavrin::DetectedEndpoint::make("http", closedPort()),
                                                    tavrin::DetectedEndpoint::make("ws", 9229)};
    auto now = tavrin::Timestamp::now();
    // This first call may start a refresh against the closed http port; the loop below polls every
    // 5 ms, for up to 20 s, until none is in flight for this id.
    cache.favicon(id, endpoints, now);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (cache.hasRefreshInFlight(id) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Both checks are needed. A refresh still running after the deadline, or a call that still
    // returns no icon, means the timed loop would not measure an answer from memory, so the run is
    // reported as an error instead.
    if (cache.hasRefreshInFlight(id) || !cache.favicon(id, endpoints, now)) {
        state.SkipWithError("the icon is not in memory");
        return;
    }
    // Every timed call passes the same now as the warm-up call, so the icon's freshness is always
    // judged against an unchanged time.
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto icon = cache.favicon(id, endpoints, now);
        benchmark::DoNotOptimize(icon);
    }
    tavrin::bench::reportAgainstTarget(state, start, "us", 1e6, 50);
}
BENCHMARK(BM_FaviconCallWithFreshIcon)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return tavrin::bench::runInTemporaryRoot(argc, argv, "tavrin-favicon-bench", gRoot); }
