#include <gtest/gtest.h>

#include <string>

#include "app/viewmodels/command_palette_link.h"

namespace tavrin {
namespace {

using Link = CommandPaletteLink;

const std::string U = "7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7";
// U is the upper-case form of kID, so the lower-case address below must parse to the same id.
const Uuid kID = *Uuid::parse(U);

TEST(CommandPaletteLink, AcceptsTheFiveForms) {
    struct Case {
        std::string url;
        Link expected;
    };
    // The first five rows are the five forms: open and edit with an id, and tab with dashboard,
    // ports or settings. The rest are variants that must parse to the same links.
    const Case cases[] = {
        {"tavrin://open/" + U, Link{Link::Open{kID}}},
        {"tavrin://edit/" + U, Link{Link::Edit{kID}}},
        {"tavrin://tab/dashboard", Link{Link::Tab{CommandListFilter::dashboard}}},
        {"tavrin://tab/ports", Link{Link::Tab{CommandListFilter::ports}}},
        {"tavrin://tab/settings", Link{Link::Tab{CommandListFilter::settings}}},
        {"tavrin://open/7d44a1b2-0c3e-4f5a-9b6c-12d3e4f5a6b7", Link{Link::Open{kID}}},
        {"tavrin://open/" + U + "/", Link{Link::Open{kID}}},
        {"tavrin://open//" + U, Link{Link::Open{kID}}},
        {"tavrin://edit/%37D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7", Link{Link::Edit{kID}}},
        {"tavrin://tab/%64ashboard", Link{Link::Tab{CommandListFilter::dashboard}}},
        {"tavrin://tab/%2Fports%2F", Link{Link::Tab{CommandListFilter::ports}}},  // decoded, then split
    };
    for (const Case& c : cases) {
        const auto link = Link::parse(c.url);
        ASSERT_TRUE(link) << c.url;
        EXPECT_EQ(*link, c.expected) << c.url;
    }
    // The same id under open and under edit gives unequal links, so equality compares the kind and
    // not only the id.
    EXPECT_NE(*Link::parse("tavrin://open/" + U), *Link::parse("tavrin://edit/" + U));
}

TEST(CommandPaletteLink, RefusesEverythingElse) {
    // tab/detail is refused, so only three tab names are accepted. Escapes are decoded only in the
    // path: %6Fpen as a host is refused, while %64ashboard above is accepted.
    const std::string refused[] = {
        "TAVRIN://open/" + U,
        "tavrin://OPEN/" + U,
        "tavrin://tab/Settings",
        "tavrin://tab/detail",
        "tavrin://tab/",
        "tavrin:open/" + U,
        "tavrin:///open/" + U,
        "tavrin://other/" + U,
        "tavrin://open/" + U + "?",
        "tavrin://open/" + U + "#",
        "tavrin://open/" + U + "?x=1",
        "tavrin://open/" + U + "#top",
        "tavrin://a@open/" + U,
        "tavrin://a:b@open/" + U,
        "tavrin://@open/" + U,
        "tavrin://open:80/" + U,
        "tavrin://open:/" + U,
        "tavrin://open/" + U + "/extra",
        "tavrin://open",
        "tavrin://open/",
        "tavrin://open/{" + U + "}",
        "tavrin://open/%7B" + U + "%7D",
        "tavrin://open/7D44A1B20C3E4F5A9B6C12D3E4F5A6B7",
        "tavrin://edit/not-a-uuid",
        "tavrin://open/" + U + "%ZZ",
        "tavrin://open/" + U + "%2",
        "tavrin://open/" + U + "%00",
        "tavrin://open/%C3%28" + U,
        "tavrin://open/ " + U,
        "tavrin://open/" + U + " ",
        "tavrin://open/\xC3\xA9" + U,
        "tavrin://%6Fpen/" + U,
        "tavrin://[::1]/" + U,
        "tavrin://open/" + U + "\n",
        "tavrin://tab/ports\t",
        "http://open/" + U,
        "tavrin//open/" + U,
        "",
        "tavrin://",
        "tavrin://tab/" + std::string(2049 - 13, 'a'),
    };
    // The url is printed between brackets so that leading or trailing whitespace shows in a
    // failure.
    for (const std::string& url : refused) EXPECT_FALSE(Link::parse(url)) << "[" << url << "]";
    // Confirms the prefix length used by the last refused case: 13 characters plus 2036 letters
    // make 2049.
    EXPECT_EQ(std::string("tavrin://tab/").size(), 13u);

    // The length limit itself: 2,048 characters pass the check, 2,049 do not.
    const std::string padded = "tavrin://tab/" + std::string(2048 - 13 - 5, '/') + "ports";
    ASSERT_EQ(padded.size(), 2048u);
    EXPECT_TRUE(Link::parse(padded));
    EXPECT_FALSE(Link::parse(padded + "/"));
}

}  // namespace
}  // namespace tavrin
