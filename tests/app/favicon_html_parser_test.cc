// Icon links and icon-like paths found in a page, and the loopback URL checks
// the favicon requests rely on.
#include <gtest/gtest.h>

#include <memory>

#include <unicode/regex.h>

#include "app/utilities/favicon_html_parser.h"
#include "app/utilities/web_url.h"

namespace tavrin {
namespace {

using Urls = std::vector<std::string>;
constexpr const char* kBase = "http://localhost:3000/";

// The table fixes how iconURLs chooses: link tags whose rel qualifies are taken in document order
// with repeats kept, and the broad href/content path pattern adds nothing once one qualifies, as
// the precomposed and meta cases show. A value that WebUrl::resolve rejects is dropped rather than
// reported.
TEST(FaviconHTMLParser, IconURLsTable) {
    struct Case {
        const char* name;
        std::string html;
        Urls expected;
    };
    std::vector<Case> cases{
        {"capital tag, mixed-case rel", R"(<HEAD><LINK REL="Shortcut Icon" HREF="/f.ico"></HEAD>)",
         {"http://localhost:3000/f.ico"}},
        {"unquoted values end at a blank or >", "<link rel=icon href=/favicon.svg><link rel=icon href=/a.png title=x>",
         {"http://localhost:3000/favicon.svg", "http://localhost:3000/a.png"}},
        {"single quotes, other attributes between", "<link type='image/png' rel='apple-touch-icon' sizes=180x180 href='/t.png'>",
         {"http://localhost:3000/t.png"}},
        {"mask-icon qualifies, icons does not", R"(<link rel="icons" href="/no.png"><link rel="mask-icon" href="/m.svg">)",
         {"http://localhost:3000/m.svg"}},
        {"no href or an empty one gives nothing", R"(<link rel="icon"><link rel="icon" href=""><link rel="icon" href="/ok.ico">)",
         {"http://localhost:3000/ok.ico"}},
        {"precomposed is no icon link; the broad pattern finds its path",
         R"(<link rel="apple-touch-icon-precomposed" href="/apple-touch-icon-precomposed.png">)",
         {"http://localhost:3000/apple-touch-icon-precomposed.png"}},
        {"precomposed with a path the broad pattern does not take", R"(<link rel="apple-touch-icon-precomposed" href="/touch.png">)",
         {}},
        {"a qualifying link hides icon-like meta tags",
         R"(<meta content="/static/logo.png"><link rel="icon" href="/f.ico"><meta property="og:image" content="/icon-192.png">)",
         {"http://localhost:3000/f.ico"}},
        {"meta tag with a query, no links", R"(<meta name="x" content="/static/logo.png?v=2">)",
         {"http://localhost:3000/static/logo.png?v=2"}},
        {"svg never by the broad pattern", R"(<meta content="/static/logo.svg"><a href="/favicon.svg">)", {}},
        {"broad pattern without word boundary, jpeg and webp",
         R"(<x data-href='/img/favicon-32.jpeg'><x srccontent = "/brand/logo.webp">)",
         {"http://localhost:3000/img/favicon-32.jpeg", "http://localhost:3000/brand/logo.webp"}},
        {"relative value against the root", R"(<link rel="icon" href="img/i.png">)", {"http://localhost:3000/img/i.png"}},
        {"absolute on another host unchanged", R"(<link rel="icon" href="https://cdn.example.com/i.png">)",
         {"https://cdn.example.com/i.png"}},
        {"repeats kept", R"(<link rel="icon" href="/f.ico"><link rel="shortcut icon" href="/f.ico">)",
         {"http://localhost:3000/f.ico", "http://localhost:3000/f.ico"}},
        {"an href that forms no URL gives nothing", R"(<link rel="icon" href="http://[::1/x.png"><link rel="icon" href="/c.png">)",
         {"http://localhost:3000/c.png"}},
        {"malformed markup", R"(<link rel="icon" href="/x.ico" <link <<<>>> <link rel=icon href=/y.ico)", {"http://localhost:3000/x.ico"}},
        {"no tag at all", "", {}},
    };
    // Each failing case reports its name, since the whole table shares one assertion.
    for (const auto& c : cases) EXPECT_EQ(FaviconHTMLParser::iconURLs(c.html, kBase), c.expected) << c.name;
}

// Names come back lowercased while values keep their case and lose their quotes; an attribute
// without a value, like disabled, is absent, an explicit empty one is kept, and blanks around =
// are allowed.
TEST(FaviconHTMLParser, AttributesTable) {
    using Map = std::map<std::string, std::string>;
    EXPECT_EQ(FaviconHTMLParser::attributes(R"(<LINK Rel="Icon" HREF='/a.ico' sizes=16x16 disabled data-x = "">)"),
              (Map{{"rel", "Icon"}, {"href", "/a.ico"}, {"sizes", "16x16"}, {"data-x", ""}}));
    // Of two attributes whose names differ only in case the later one wins, here href=/b; entities
    // stay undecoded and a trailing blank inside quotes is kept.
    EXPECT_EQ(FaviconHTMLParser::attributes(R"(<link href="/a" HREF="/b" title="&amp; x ">)"),
              (Map{{"href", "/b"}, {"title", "&amp; x "}}));
    EXPECT_EQ(FaviconHTMLParser::attributes("<link rel=icon>"), (Map{{"rel", "icon"}}));
}

TEST(FaviconHTMLParser, LargePageStillFindsItsLink) {
    // 300000 blanks put the link far into the page; it must still be found, so the search has no
    // cut-off at that length.
    std::string page = "<html><head>" + std::string(300000, ' ') + R"(<link rel="icon" href="/late.ico"></head>)";
    EXPECT_EQ(FaviconHTMLParser::iconURLs(page, kBase), Urls{"http://localhost:3000/late.ico"});
    // Invalid UTF-8 before and inside the tag must not stop the search; only the count is checked,
    // not how the path's bytes are spelled in the result.
    std::string invalid = "\xFF\xFE<link rel=icon href=/\xC3\xA9.ico>";
    EXPECT_EQ(FaviconHTMLParser::iconURLs(invalid, kBase).size(), 1u);
}

// The broad pattern applied the plain way, every position tried by ICU's find.
Urls plainBroadSearch(const std::string& html) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    // Case-insensitive: href or content, optional whitespace around =, then a quoted value holding
    // one of the four words and ending in .ico, .png, .webp, .jpg or .jpeg with an optional query;
    // group 1 is the value without its quotes. An .svg path or an unquoted value never matches.
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        icu::UnicodeString(uR"re((?:href|content)\s*=\s*["']([^"']*(?:favicon|apple-touch-icon|logo|icon)[^"']*\.(?:ico|png|webp|jpe?g)(?:\?[^"']*)?)["'])re"),
        UREGEX_CASE_INSENSITIVE, parseError, status));
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(html);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    Urls urls;
    // find resumes after the previous match, so matches never overlap; each group 1 is resolved
    // against kBase and skipped when resolve yields nothing.
    while (matcher->find()) {
        std::string value;
        matcher->group(1, status).toUTF8String(value);
        if (auto url = WebUrl::resolve(kBase, value)) urls.push_back(*url);
    }
    return urls;
}

TEST(FaviconHTMLParser, TheBroadSearchFindsWhatThePlainSearchFinds) {
    std::vector<std::string> pages{
        R"(<a href="foo content='/logo.png'">)",
        "<meta CONTENT\t=\n'/Img/FavIcon.ICO?x=1&y=\"2'>",
        "<x href\u2003=\u3000\"/logo.jpeg\"><x href = '/icon' ><x href='/icon.png\n'>",
        R"(<x hrefcontent="/a-logo.b.webp"><x href="/logo.png"x.ico"><x href=/icon.png>)",
        R"(<x href="/ICON.PNG"><x href='/apple-touch-icon.jpg?v=1?w=2'><x href="/favicon.ico)",
        R"(content="logo" content="/s.png" content="/x/icons/big.jpg" href=""/favicon.ico")",
        "href=\"/\xE2\x84\xAA-logo.png\" href=\"/icon\xC5\xBF.png\" HREF='/LOGO.JPG' href='/logo.png\xC3\xA9.ico'",
    };
    for (const auto& page : pages) {
        EXPECT_EQ(FaviconHTMLParser::fallbackIconURLs(page, kBase), plainBroadSearch(page)) << page;
        EXPECT_FALSE(plainBroadSearch(page).empty()) << page;
    }
    // The Kelvin sign folds to k, so this is a link tag too.
    EXPECT_EQ(FaviconHTMLParser::iconURLs("<lin\xE2\x84\xAA rel=icon href=/k.ico>", kBase), Urls{"http://localhost:3000/k.ico"});
}

TEST(WebUrl, BuildsResolvesAndKeepsToLoopback) {
    EXPECT_EQ(WebUrl::build("http", "localhost", 5173, "/"), "http://localhost:5173/");
    EXPECT_EQ(WebUrl::build("http", "::1", 5173, "/"), "http://[::1]:5173/");
    EXPECT_EQ(WebUrl::build("https", "127.0.0.1", 8443, "/"), "https://127.0.0.1:8443/");
    EXPECT_EQ(WebUrl::build("http", "localhost", 0, "/"), std::nullopt);
    EXPECT_EQ(WebUrl::resolve("http://localhost:3000/app/", "../f.ico"), "http://localhost:3000/f.ico");
    EXPECT_EQ(WebUrl::resolve("http://localhost:3000/", "//127.0.0.2:9/x.png"), "http://127.0.0.2:9/x.png");

    for (const char* url : {"http://localhost:1/", "https://LOCALHOST:2/a", "http://127.0.0.1:3/", "http://127.255.0.9/",
                            "http://[::1]:4/"}) {
        EXPECT_TRUE(WebUrl::isLoopbackWebAddress(url)) << url;
    }
    for (const char* url : {"http://192.0.2.1/", "http://example.invalid/", "ftp://localhost/", "file:///etc/passwd",
                            "http://128.0.0.1/", "http://[::2]/", "http://localhost.example.com/", "http://[::ffff:192.0.2.1]/",
                            "gopher://127.0.0.1/", "not a url"}) {
        EXPECT_FALSE(WebUrl::isLoopbackWebAddress(url)) << url;
    }
}

}  // namespace
}  // namespace tavrin
