// The favicon cache's decisions, storage and queues against a real loopback
// server, with a fake clock.
#include "app/favicon_cache_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "app/utilities/image_data.h"
#include "support/app/sample_images.h"

namespace tavrin {
namespace {

using testing::FaviconCacheFixture;
using Server = testing::LoopbackHttpServer;
using testing::pngBytes;
using testing::readTextFile;

using FaviconCacheTest = FaviconCacheFixture;

TEST(FaviconCacheUrls, RootsCommonPathsAndEligibleEndpoints) {
    EXPECT_EQ(FaviconCache::rootURLs(DetectedEndpoint::make("http", 5173)),
              (std::vector<std::string>{"http://localhost:5173/", "http://[::1]:5173/", "http://127.0.0.1:5173/"}));
    EXPECT_EQ(FaviconCache::commonIconURLs("https://[::1]:8443/"),
              (std::vector<std::string>{"https://[::1]:8443/favicon.ico", "https://[::1]:8443/favicon.png",
                                        "https://[::1]:8443/apple-touch-icon.png",
                                        "https://[::1]:8443/apple-touch-icon-precomposed.png", "https://[::1]:8443/icon.png"}));
    // Only http and https endpoints with ports in 1 to 65535 survive, and the scheme is matched
    // without regard to case; the empty scheme on 8080 comes back as http, and the result is
    // ordered by port, so 8080 comes before 8443.
    auto eligible = FaviconCache::eligibleEndpoints({DetectedEndpoint::make("https", 8443), DetectedEndpoint::make("ws", 9000),
                                                     DetectedEndpoint::make("http", 3000), DetectedEndpoint::make("ftp", 3000),
                                                     DetectedEndpoint::make("http", 0), DetectedEndpoint::make("HTTP", 70000),
                                                     DetectedEndpoint::make("", 8080)});
    // For a port listed twice only the later endpoint counts, so port 3000 ends up as ftp and is
    // dropped.
    EXPECT_EQ(eligible, (std::vector<DetectedEndpoint>{DetectedEndpoint::make("http", 8080), DetectedEndpoint::make("https", 8443)}))
        << "port 3000 keeps its later endpoint, ftp, so it is not probed at all";
}

TEST(ImageDataTest, UsualFaviconFormatsDecodeAndOtherBytesDoNot) {
    EXPECT_TRUE(ImageData::decodes(pngBytes()));
    EXPECT_TRUE(ImageData::decodes(testing::icoBytes()));
    EXPECT_TRUE(ImageData::decodes(testing::svgBytes()));
    std::string png = pngBytes();
    // Empty bytes, plain text, the first half of a PNG and an HTML page all fail to decode.
    for (const std::string& bytes : {std::string(), std::string("not an image"), png.substr(0, png.size() / 2),
                                     std::string("<html><body>404</body></html>")}) {
        EXPECT_FALSE(ImageData::decodes(bytes)) << bytes.size();
    }
}

TEST_F(FaviconCacheTest, APageAnswering404StillNamesTheIconWhichIsStoredAndQueued) {
    std::string png = pngBytes();
    // A page answering 404 still has its icon link followed, and the icon is accepted despite its
    // text/plain type, because the bytes themselves decide.
    server.setReply("/", pageLinking("/i.png", 404));
    server.setReply("/i.png", {200, png, {{"Content-Type", "text/plain"}}, {}});

    EXPECT_EQ(ask(0), std::nullopt) << "a refresh never changes the answer of the call that starts it";
    // The first candidate gave an icon, so no other root or common path was requested.
    EXPECT_EQ(fetched(), (std::vector<std::string>{root(), root() + "i.png"}));
    EXPECT_EQ(readTextFile(iconFile(id)), png);
    EXPECT_EQ(cache->consumeChangedFavicons(), (std::map<Uuid, std::string>{{id, png}}));
    EXPECT_TRUE(cache->consumeChangedFavicons().empty()) << "consuming empties the queue";

    // At offset 1 the icon is well within its 900 s age, so it is answered from memory with no new
    // request.
    EXPECT_EQ(ask(1), png);
    EXPECT_EQ(fetched().size(), 2u) << "a fresh icon is answered from memory";
}

TEST_F(FaviconCacheTest, RootsAreTriedInOrderAndAPageAnswering500IsUnreachable) {
    std::string png = pngBytes();
    writeIconFile(id, png);
    // A 500 page makes that root unreachable, and its link is not followed; all three roots fail,
    // so nothing is removed and the file keeps answering.
    server.setReply("/", {500, "<link rel=icon href=/i.png>", {}, {}});
    server.setReply("/i.png", {200, pngBytes(32), {}, {}});

    EXPECT_EQ(ask(0), png) << "the icon comes from the command's file";
    EXPECT_EQ(fetched(), (std::vector<std::string>{root(), root("[::1]"), root("127.0.0.1")}));
    std::vector<std::string> hosts;
    // The Host header carries host:port exactly as each root names it.
    for (const auto& request : server.requests()) hosts.push_back(request.host);
    auto port = std::to_string(server.port());
    EXPECT_EQ(hosts, (std::vector<std::string>{"localhost:" + port, "[::1]:" + port, "127.0.0.1:" + port}));
    EXPECT_TRUE(cache->consumeRemovedFaviconCommandIDs().empty());
    EXPECT_EQ(readTextFile(iconFile(id)), png);
}

TEST_F(FaviconCacheTest, IconsUpToTwoMillionBytesAreAccepted) {
    server.setReply("/", pageLinking("/big.svg"));
    // 2,000,001 bytes is one over the limit: nothing is queued and no file is written.
    server.setReply("/big.svg", {200, testing::svgBytes(2'000'001), {}, {}});
    ask(0);
    EXPECT_TRUE(cache->consumeChangedFavicons().empty());
    EXPECT_FALSE(std::filesystem::exists(iconFile(id)));

    std::string exact = testing::svgBytes(2'000'000);
    server.setReply("/big.svg", {200, exact, {}, {}});
    // Offset 30 is exactly the retry delay after a failed attempt, so the exact-size icon is
    // fetched and queued.
    ask(30);
    auto changed = cache->consumeChangedFavicons();
    ASSERT_EQ(changed.count(id), 1u);
    EXPECT_EQ(changed[id].size(), 2'000'000u);
}

TEST_F(FaviconCacheTest, TheSameBytesAgainRenewTheAgeInMemoryOnly) {
    std::string png = pngBytes();
    server.setReply("/", pageLinking("/i.png"));
    server.setReply("/i.png", {200, png, {}, {}});
    ask(0);
    ASSERT_EQ(cache->consumeChangedFavicons().size(), 1u);
    // The file's time is set to a fixed old value, so any rewrite would show.
    timespec old{1'000'000'000, 123};
    timespec times[2] = {old, old};
    ASSERT_EQ(::utimensat(AT_FDCWD, iconFile(id).c_str(), times, 0), 0);

    // The clock reads 900 before the refresh, so the confirmation made during the ask(900) call is
    // stamped 900; ask(899) is one second short of the 900 s age and fetches nothing.
    clockSeconds = base + 900;
    EXPECT_EQ(ask(899), png);
    std::size_t requests = fetched().size();
    EXPECT_EQ(ask(900), png) << "900 s old: refreshed";
    EXPECT_GT(fetched().size(), requests);
    EXPECT_TRUE(cache->consumeChangedFavicons().empty()) << "identical bytes queue nothing";
    auto after = modificationTime(iconFile(id));
    EXPECT_EQ(after.tv_sec, old.tv_sec);
    EXPECT_EQ(after.tv_nsec, old.tv_nsec) << "identical bytes write nothing";

    requests = fetched().size();
    // 1799 is 899 s after the confirmation, so nothing is fetched; at 1800 the 900 s age is
    // reached again.
    ask(900 + 899);
    EXPECT_EQ(fetched().size(), requests) << "the age restarted at the clock of the confirmation";
    ask(1800);
    EXPECT_GT(fetched().size(), requests);
}

// Both servers answer, but neither has an icon, so the file goes, a removal is queued and the
// change still queued from ask(0) is dropped.
TEST_F(FaviconCacheTest, EveryEndpointAnsweringWithoutAnIconRemovesIconFileAndQueuedChange) {
    server.setReply("/", pageLinking("/i.png"));
    server.setReply("/i.png", {200, pngBytes(), {}, {}});
    ask(0);
    ASSERT_TRUE(std::filesystem::exists(iconFile(id)));

    Server second;
    second.setReply("/", {200, "<html>no icon here</html>", {}, {}});
    server.setReply("/", {200, "<html></html>", {}, {}});
    std::vector<DetectedEndpoint> both{DetectedEndpoint::make("http", server.port()),
                                       DetectedEndpoint::make("http", second.port())};
    // Offset 1 is far within the 900 s age, but the endpoint list differs from the last attempt's,
    // and that starts a refresh at once.
    ask(1, both, id);
    EXPECT_TRUE(cache->consumeChangedFavicons().empty());
    EXPECT_EQ(cache->consumeRemovedFaviconCommandIDs(), std::set<Uuid>{id});
    EXPECT_FALSE(std::filesystem::exists(iconFile(id)));
    EXPECT_EQ(cache->favicon(id, both, Timestamp(base + 2)), std::nullopt);
}

// The second port has no server, so the result is incomplete: the file and its answer stay.
TEST_F(FaviconCacheTest, OneUnreachableEndpointRemovesNothing) {
    std::string png = pngBytes();
    writeIconFile(id, png);
    server.setReply("/", {200, "<html></html>", {}, {}});
    std::vector<DetectedEndpoint> mixed{DetectedEndpoint::make("http", server.port()),
                                        DetectedEndpoint::make("http", Server::unusedPort())};
    EXPECT_EQ(ask(0, mixed, id), png);
    EXPECT_TRUE(cache->consumeRemovedFaviconCommandIDs().empty());
    EXPECT_EQ(readTextFile(iconFile(id)), png);
    EXPECT_EQ(cache->favicon(id, mixed, Timestamp(base + 1)), png);
}

TEST_F(FaviconCacheTest, AURLNamedByThePageAndTheCommonPathsIsRequestedOncePerRoot) {
    // Both hrefs resolve to the same URL as the common favicon.ico path, so each root requests it
    // once, and no icon is found, so all three roots and every common path are tried.
    server.setReply("/", {200, "<link rel=icon href=/favicon.ico><link rel='shortcut icon' href='favicon.ico'>", {}, {}});
    ask(0);
    EXPECT_EQ(server.requestCount("/favicon.ico"), 3u) << "once for each of the three roots";
    EXPECT_EQ(fetchedCount(root() + "favicon.ico"), 1u);
    EXPECT_EQ(server.requestCount("/icon.png"), 3u);
}

TEST_F(FaviconCacheTest, RefreshDecisions) {
    // ftp and port 0 are not eligible, so there is nothing to request, and the stored file answers
    // in both calls.
    std::vector<DetectedEndpoint> none{DetectedEndpoint::make("ftp", server.port()), DetectedEndpoint::make("http", 0)};
    std::string png = pngBytes();
    Uuid stored = Uuid::random();
    writeIconFile(stored, png);
    EXPECT_EQ(ask(0, none, stored), png) << "no eligible endpoint: the file still answers";
    EXPECT_EQ(ask(0, {}, stored), png);
    EXPECT_TRUE(fetched().empty());

    // No icon: the next attempt waits 30 s after the previous one started.
    server.setReply("/", {200, "<html></html>", {}, {}});
    ask(0);
    std::size_t perAttempt = fetched().size();
    ASSERT_GT(perAttempt, 0u);
    // 29.9 s after the previous attempt started nothing is requested; at 30 a whole second attempt
    // is made.
    ask(29.9);
    EXPECT_EQ(fetched().size(), perAttempt);
    ask(30);
    EXPECT_EQ(fetched().size(), 2 * perAttempt);

    // Other endpoints start one at once, but not while one is in flight.
    std::size_t httpRoots = fetchedCount(root());
    // The https endpoint differs from the last attempt, so its refresh starts at once, and the
    // http call made while it is in flight does not start another.
    cache->favicon(id, {DetectedEndpoint::make("https", server.port())}, Timestamp(base + 31));
    EXPECT_TRUE(cache->hasRefreshInFlight(id));
    cache->favicon(id, endpoints(), Timestamp(base + 31));
    waitForRefresh(id);
    EXPECT_EQ(fetchedCount(root("localhost").replace(0, 4, "https")), 1u);
    EXPECT_EQ(fetchedCount(root()), httpRoots) << "the http endpoint waited for the https refresh";
    // The last attempt used the https list, so the http list differs and starts again even though
    // less than 30 s have passed since 31.
    ask(31.5);
    EXPECT_EQ(fetchedCount(root()), httpRoots + 1) << "the endpoints differ from the last attempt's";
}

TEST_F(FaviconCacheTest, AStoppedCommandKeepsItsIconAndADeletedOneIsForgotten) {
    std::string png = pngBytes();
    writeIconFile(id, png);
    // The page answers only after 10 s, which keeps the refresh in flight.
    server.setReply("/", {200, "", {}, std::chrono::milliseconds(10000)});
    EXPECT_EQ(cache->favicon(id, endpoints(), Timestamp(base)), png);
    ASSERT_TRUE(cache->hasRefreshInFlight(id));
    // A command in the first set but not the second has its in-flight refresh cancelled and keeps
    // its icon.
    cache->retainCommands({id}, {});
    EXPECT_FALSE(cache->hasRefreshInFlight(id)) << "the stopped command's refresh is cancelled";
    EXPECT_EQ(cache->favicon(id, {}, Timestamp(base + 1)), png);

    // A deleted command's queued change and removal are forgotten.
    Uuid deleted = Uuid::random(), emptied = Uuid::random();
    server.setReply("/", pageLinking("/i.png"));
    server.setReply("/i.png", {200, png, {}, {}});
    ask(2, endpoints(), deleted);
    server.setReply("/", {200, "", {}, {}});
    ask(2, endpoints(), emptied);
    // Commands in neither set lose their queued changes and removals.
    cache->retainCommands({id}, {id});
    EXPECT_TRUE(cache->consumeChangedFavicons().empty());
    EXPECT_TRUE(cache->consumeRemovedFaviconCommandIDs().empty());
    EXPECT_EQ(cache->favicon(id, {}, Timestamp(base + 3)), png);
}

// The icon files are read again at every start: only a regular file, not
// linked, within the byte bound and holding an image within the size bound
// counts; anything else is no icon, at once.
TEST_F(FaviconCacheTest, AtStartOnlyARegularFileOfABoundedImageIsAnIcon) {
    namespace fs = std::filesystem;
    std::string png = pngBytes();
    testing::writeTextFile(dir / "elsewhere.png", png);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> place;
        bool isIcon;
    };
    std::vector<Case> cases{
        {"a PNG", [&](const fs::path& file) { testing::writeTextFile(file, png); }, true},
        {"an SVG at the byte bound", [](const fs::path& file) { testing::writeTextFile(file, testing::svgBytes(2'000'000)); }, true},
        {"an SVG over the byte bound", [](const fs::path& file) { testing::writeTextFile(file, testing::svgBytes(2'000'001)); }, false},
        {"a small PNG of a 10000x10000 image",
         [](const fs::path& file) { testing::writeTextFile(file, testing::vastPngBytes(10000, 10000)); }, false},
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, false},
        {"a link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, false},
        {"a link to a PNG elsewhere", [&](const fs::path& file) { fs::create_symlink(dir / "elsewhere.png", file); }, false},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }, false},
    };
    fs::create_directories(paths.faviconsDirectory());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Uuid command = Uuid::random();
        c.place(iconFile(command));
        // A new cache is built for each case so that the file is read as it is at start; with no
        // endpoints the answer can come only from that file.
        FaviconCache started(paths, fetcher, 900, 30, [this] { return Timestamp(clockSeconds.load()); });
        auto answer = started.favicon(command, {}, Timestamp(base));
        EXPECT_EQ(answer.has_value(), c.isIcon);
        // symlink_status checks the link itself, so a link still counts as present even when the
        // file it points to is not an icon.
        EXPECT_TRUE(fs::exists(fs::symlink_status(iconFile(command)))) << "nothing is removed";
    }
}

}  // namespace
}  // namespace tavrin
