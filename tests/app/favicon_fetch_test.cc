// Where the favicon requests may go (loopback only, redirects by hand, no
// proxy, bounded candidates) and what bad answers leave behind.
#include "app/favicon_cache_fixture.h"

#include "support/app/sample_images.h"

namespace tavrin {
namespace {

using testing::FaviconCacheFixture;
using Server = testing::LoopbackHttpServer;
using testing::pngBytes;
using testing::readTextFile;

class FaviconFetchTest : public FaviconCacheFixture {
protected:
    Server other{{"127.0.0.2"}};
    std::string otherIcon() const { return "http://127.0.0.2:" + std::to_string(other.port()) + "/i.png"; }

    bool fetchedAnyContaining(const std::string& text) const {
        for (const auto& url : fetched()) {
            if (url.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(FaviconFetchTest, LinksToOtherLoopbackAddressesAreFetchedAndToOtherMachinesNever) {
    std::string png = pngBytes();
    other.setReply("/i.png", {200, png, {}, {}});
    server.setReply("/", {200,
                          "<link rel=icon href=http://192.0.2.1/a.png><link rel=icon href=http://example.invalid/b.png>"
                          "<link rel=icon href=https://192.0.2.1:8443/c.png><link rel=icon href=" + otherIcon() + ">",
                          {}, {}});
    ask(0);
    EXPECT_EQ(cache->consumeChangedFavicons(), (std::map<Uuid, std::string>{{id, png}}));
    // Only the first root's page and the other server's icon appear, because that icon ended the
    // attempt.
    EXPECT_EQ(fetched(), (std::vector<std::string>{root(), otherIcon()}));
    EXPECT_EQ(other.requestCount("/i.png"), 1u);
}

TEST_F(FaviconFetchTest, RedirectsAreFollowedOnlyToLoopbackAndAtMostFiveTimes) {
    std::string png = pngBytes();
    other.setReply("/i.png", {200, png, {}, {}});
    server.setReply("/", pageLinking("/away.png"));
    // This redirect and the favicon.ico one point off the machine and are not followed.
    server.setReply("/away.png", {302, "", {{"Location", "http://192.0.2.1/x.png"}}, {}});
    server.setReply("/favicon.ico", {301, "", {{"Location", "http://example.invalid/y.ico"}}, {}});
    // favicon.png redirects to itself: one request and five redirects make six, and then it is
    // given up.
    server.setReply("/favicon.png", {302, "", {{"Location", "/favicon.png"}}, {}});
    // A redirect to another loopback address is followed, and its icon is the one stored.
    server.setReply("/apple-touch-icon.png", {302, "", {{"Location", otherIcon()}}, {}});
    ask(0);
    EXPECT_EQ(cache->consumeChangedFavicons(), (std::map<Uuid, std::string>{{id, png}}));
    EXPECT_FALSE(fetchedAnyContaining("192.0.2.1"));
    EXPECT_FALSE(fetchedAnyContaining("example.invalid"));
    EXPECT_EQ(server.requestCount("/favicon.png"), 6u) << "the request and five redirects";
    EXPECT_EQ(other.requestCount("/i.png"), 1u);
}

TEST_F(FaviconFetchTest, ARedirectOfThePageElsewhereMakesTheRootUnreachable) {
    std::string png = pngBytes();
    writeIconFile(id, png);
    // A page redirected off the machine counts as unreachable, so all three roots are tried and
    // nothing is removed.
    server.setReply("/", {302, "", {{"Location", "http://192.0.2.1/"}}, {}});
    ask(0);
    EXPECT_EQ(fetched(), (std::vector<std::string>{root(), root("[::1]"), root("127.0.0.1")}));
    EXPECT_TRUE(cache->consumeRemovedFaviconCommandIDs().empty());
    EXPECT_EQ(readTextFile(iconFile(id)), png);
}

TEST_F(FaviconFetchTest, ASetProxyIsNotUsed) {
    Server proxy{{"127.0.0.1"}};
    proxy.setReply("/", {200, "", {}, {}});
    testing::ScopedEnvironment environment;
    std::string proxyURL = "http://127.0.0.1:" + std::to_string(proxy.port());
    // Every proxy variable points at the proxy server, and both no_proxy forms are unset, yet the
    // requests go straight to the server.
    for (const char* name : {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"}) environment.set(name, proxyURL);
    environment.set("no_proxy", std::nullopt);
    environment.set("NO_PROXY", std::nullopt);
    server.setReply("/", pageLinking("/i.png"));
    server.setReply("/i.png", {200, pngBytes(), {}, {}});
    ask(0);
    EXPECT_EQ(cache->consumeChangedFavicons().size(), 1u);
    EXPECT_TRUE(proxy.requests().empty());
}

TEST_F(FaviconFetchTest, APageNamesAtMostSixteenCandidatesPerRoot) {
    std::string links;
    for (int i = 0; i < 40; ++i) links += "<link rel=icon href=/i" + std::to_string(i) + ".png>";
    server.setReply("/", {200, links, {}, {}});
    ask(0);
    // Each root makes 1 page request plus 16 candidate requests, so 3 × 17 = 51; the cap covers
    // everything after the page, so i16 onward and the common paths are never reached.
    EXPECT_EQ(fetched().size(), 3u * (1 + FaviconCache::kMaximumCandidates));
    EXPECT_EQ(server.requestCount("/i15.png"), 3u);
    EXPECT_EQ(server.requestCount("/i16.png"), 0u);
}

TEST_F(FaviconFetchTest, BadAnswersKeepThePreviousIcon) {
    std::string png = pngBytes();
    struct Case {
        const char* name;
        Server::Reply page;
    };
    std::vector<Case> cases{
        {"never answers", {200, "", {}, std::chrono::milliseconds(3000)}},
        {"server error", {503, "<link rel=icon href=/i.png>", {}, {}}},
        {"malformed redirect", {302, "", {{"Location", "http://[::1"}}, {}}},
    };
    writeIconFile(id, png);
    double offset = 0;
    for (const auto& c : cases) {
        server.setReply("/", c.page);
        // The second endpoint has no server, so each case leaves at least one endpoint
        // unreachable.
        std::vector<DetectedEndpoint> given{DetectedEndpoint::make("http", server.port()),
                                            DetectedEndpoint::make("http", Server::unusedPort())};
        // A page that never answers, a 503 and a Location that does not parse all keep the file,
        // its answer and the queue of removals unchanged.
        EXPECT_EQ(ask(offset, given, id), png) << c.name;
        EXPECT_TRUE(cache->consumeRemovedFaviconCommandIDs().empty()) << c.name;
        EXPECT_EQ(readTextFile(iconFile(id)), png) << c.name;
        offset += 1;
    }
}

TEST_F(FaviconFetchTest, BodiesThatAreNoImageOrTooLargeAreNoIcon) {
    server.setReply("/", {200, "<link rel=icon href=/text.ico><link rel=icon href=/huge.png>"
                               "<link rel=icon href=/vast.png><link rel=icon href=/vast.gif><link rel=icon href=/ok.ico>",
                          {}, {}});
    server.setReply("/text.ico", {200, "<html>not found</html>", {}, {}});
    std::string huge = pngBytes();
    // A valid PNG followed by 2,000,001 zero bytes is over the byte limit even though it starts as
    // an image.
    huge += std::string(2'000'001, '\0');
    server.setReply("/huge.png", {200, huge, {}, {}});
    // Small bodies of huge images: refused before they are decoded.
    server.setReply("/vast.png", {200, testing::vastPngBytes(10000, 10000), {}, {}});
    server.setReply("/vast.gif", {200, testing::vastGifBytes(10000, 10000), {}, {}});
    std::string ico = testing::icoBytes();
    server.setReply("/ok.ico", {200, ico, {}, {}});
    ask(0);
    EXPECT_EQ(cache->consumeChangedFavicons(), (std::map<Uuid, std::string>{{id, ico}}));
    // Each vast image is requested once, because ok.ico then ends the attempt at the first root.
    EXPECT_EQ(server.requestCount("/vast.png"), 1u);
    EXPECT_EQ(server.requestCount("/vast.gif"), 1u);
    EXPECT_EQ(readTextFile(iconFile(id)), ico);
}

TEST_F(FaviconFetchTest, AFaviconsFolderThatCannotBeWrittenDropsTheFetchAndKeepsTheOldFile) {
    std::string old = pngBytes(16), fresh = pngBytes(24);
    writeIconFile(id, old);
    server.setReply("/", pageLinking("/i.png"));
    server.setReply("/i.png", {200, fresh, {}, {}});
    // Loads the old icon from its file into memory at time base, with no endpoints and so no
    // request.
    ASSERT_EQ(cache->favicon(id, {}, Timestamp(base)), old);

    // Running as root ignores permissions, so the folder is made unusable by
    // putting a plain file in its place.
    auto folder = paths.faviconsDirectory(), aside = dir / "aside";
    std::filesystem::rename(folder, aside);
    testing::writeTextFile(folder, "not a folder");
    // The fresh icon is fetched, but it cannot be stored: the answer, the queue and memory all
    // keep the old one.
    EXPECT_EQ(ask(0), old);
    EXPECT_TRUE(cache->consumeChangedFavicons().empty());
    EXPECT_EQ(cache->favicon(id, {}, Timestamp(base + 1)), old);
    std::filesystem::remove(folder);
    std::filesystem::rename(aside, folder);
    EXPECT_EQ(readTextFile(iconFile(id)), old);

    // The failed store left the old entry's age: 900 s after it the cache tries again.
    EXPECT_EQ(ask(1000), old);
    EXPECT_EQ(cache->consumeChangedFavicons(), (std::map<Uuid, std::string>{{id, fresh}}));
}

}  // namespace
}  // namespace tavrin
