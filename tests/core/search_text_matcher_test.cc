/*
 * Tests text search. normalized folds case and accents and keeps only letters, marks and numbers.
 * isSubsequence steps over whole user-perceived characters. matchScore rates a term against a text
 * from 3 down to 0 by combining normalized comparison with a primary-strength ICU collation
 * search. That collation follows LC_ALL, LC_COLLATE and LANG when called, so the fixture pins
 * them, and several tests check the result against a direct ICU StringSearch in six locales.
 * SavedCommand::matchesSearch splits a query into terms that must each match some searched value,
 * and SearchQuery and SearchTerm must answer exactly as the unprepared text does.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unicode/stsearch.h>
#include <unicode/uchar.h>
#include <unicode/tblcoll.h>

#include "core/saved_command.h"
#include "core/search_engines.h"
#include "core/search_text_matcher.h"
#include "core/text.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using testing::ScopedEnvironment;

// Every test pins the collation locale; the root locale unless it says otherwise.
class SearchTest : public ::testing::Test {
protected:
    // C.UTF-8 is what these tests treat as the root collation.
    void SetUp() override { useLocale("C.UTF-8"); }
    // LC_ALL and LC_COLLATE are cleared because either, when set and non-empty, takes precedence
    // over LANG, as TheLocaleComesFromTheEnvironment shows.
    void useLocale(const std::string& lang) {
        environment_.set("LC_ALL", std::nullopt);
        environment_.set("LC_COLLATE", std::nullopt);
        environment_.set("LANG", lang);
    }
    ScopedEnvironment environment_;
};

using SearchTextMatcherTest = SearchTest;

// Output is lowercase and unaccented, and keeps only letters, numbers and spacing marks. White
// space, punctuation, symbols and ill-formed bytes are dropped, so "Café-API 2" becomes
// "cafeapi2".
TEST_F(SearchTextMatcherTest, NormalizedFoldsCaseAndAccentsAndKeepsLettersMarksNumbers) {
    const std::pair<const char*, const char*> cases[] = {
        {"Café-API 2", "cafeapi2"},
        {"", ""},
        {" \t-/._~!@#$%^&*()", ""},
        {"ÀÉÎÕÜ çñ", "aeioucn"},
        {"cafe\xCC\x81", "cafe"},                       // decomposed accent
        {"\xF0\x9F\x9A\x80 web", "web"},                // symbols go
        {"\xD9\xA1\xD9\xA2\xD9\xA3", "\xD9\xA1\xD9\xA2\xD9\xA3"},  // Arabic-Indic digits are numbers
        {"\xE0\xA4\x95\xE0\xA4\xBF", "\xE0\xA4\x95\xE0\xA4\xBF"},  // a spacing vowel sign stays
        {"\xED\x95\x9C\xEA\xB5\xAD", "\xED\x95\x9C\xEA\xB5\xAD"},  // Hangul comes back composed
        {"a\xFF" "b\xC3", "ab"},                        // ill-formed bytes are no letters
        {"ΣΊΣΥΦΟΣ", "σισυφοσ"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(SearchTextMatcher::normalized(text), expected) << text;
    }
}

// An empty needle is always found. Otherwise each needle character must match a whole haystack
// character in order, with canonically equivalent forms counted as equal.
TEST_F(SearchTextMatcherTest, IsSubsequenceWalksWholeCharacters) {
    struct Case {
        const char* needle;
        const char* haystack;
        bool expected;
    };
    const Case cases[] = {
        {"", "", true},
        {"", "anything", true},
        {"api", "apple pie", true},
        {"pai", "apple pie", false},
        {"aa", "a", false},
        {"abc", "abc", true},
        {"\xC3\xA9", "cafe\xCC\x81", true},            // canonically equivalent clusters
        {"e", "caf\xC3\xA9", false},                    // é is one character, not e
        {"e", "cafe\xCC\x81", false},
        {"\n", "a\r\nb", false},                        // CR LF is one character
        {"\r\n", "x\r\ny", true},
        {"\r", "x\r\ny", false},
        {"\xF0\x9F\x91\xA9", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", false},  // ZWJ sequence is one character
        {"\xED\x95\x9C", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB!", true},              // Hangul syllable vs jamo
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchTextMatcher::isSubsequence(c.needle, c.haystack), c.expected)
            << "needle [" << c.needle << "] haystack [" << c.haystack << "]";
    }
}

// The scores mean: 3 when normalized forms are equal; 2 when the text contains the term, by locale
// search or by normalized containment; 1 when the normalized term is a subsequence of the
// normalized text; 0 otherwise. For example, "apple pie" normalizes to "applepie", which neither
// equals nor contains "api" but holds a, p, i in order, so it scores 1.
TEST_F(SearchTextMatcherTest, ScoresFollowTheRules) {
    struct Case {
        const char* text;
        const char* term;
        int score;
    };
    const Case cases[] = {
        {"API", "api", 3},
        {"a-p-i", "api", 3},
        {"my-api-server", "api", 2},
        {"apple pie", "api", 1},
        {"pie", "api", 0},
        {"cafe", "caf\xC3\xA9", 3},
        {"CAFE", "caf\xC3\xA9", 3},
        {"Caf\xC3\xA9 Menu", "cafe", 2},
        {"/usr/local", "/", 2},
        {"usr local", "/", 0},
        {"my-api", "-", 2},
        {"a-b", "--", 0},
        {"anything", "", 0},
        {"anything", " \t\n", 0},
        {"API", "  api \n", 3},               // the term is trimmed
        {" api ", "api", 3},                 // the text is never trimmed, but blanks do not count
        {"my-api-server", "my api", 2},      // normalized forms contain each other
        {"My API Server", "my api", 2},      // also found by the locale-aware search
        {"npm run dev", "nrd", 1},
        {"", "a", 0},
        {"x", "xy", 0},
        {"S\xC3\xB8ren", "soren", 2},         // ø is a primary o in the root collation only
        {"St. Louis", "st.", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchTextMatcher::matchScore(c.text, c.term), c.score) << c.text << " / " << c.term;
        // matches is true for any positive score, and also for a blank term, which scores 0.
        EXPECT_EQ(SearchTextMatcher::matches(c.text, c.term), c.score > 0 || trimmed(c.term).empty())
            << c.text << " / " << c.term;
    }
    EXPECT_TRUE(SearchTextMatcher::matches("anything", " "));
    EXPECT_TRUE(SearchTextMatcher::matches("", ""));
}

TEST_F(SearchTextMatcherTest, TheLocaleComesFromTheEnvironment) {
    // Danish collates ø as a letter of its own; the root collation as an o with a stroke.
    EXPECT_EQ(SearchTextMatcher::matchScore("S\xC3\xB8ren", "soren"), 2);
    // Under Danish collation the term no longer matches the text, so the score drops from 2 to 0.
    useLocale("da_DK.UTF-8");
    EXPECT_EQ(SearchTextMatcher::matchScore("S\xC3\xB8ren", "soren"), 0);
    // LC_COLLATE overrides LANG, and "C" brings back the root collation.
    environment_.set("LC_COLLATE", "C");
    EXPECT_EQ(SearchTextMatcher::matchScore("S\xC3\xB8ren", "soren"), 2);
    // LC_ALL overrides LC_COLLATE.
    environment_.set("LC_ALL", "da_DK.UTF-8");
    EXPECT_EQ(SearchTextMatcher::matchScore("S\xC3\xB8ren", "soren"), 0);
    environment_.set("LC_ALL", "");  // empty means unset
    EXPECT_EQ(SearchTextMatcher::matchScore("S\xC3\xB8ren", "soren"), 2);
    // Case stays folded without any locale (ICU's own fallback would keep it).
    environment_.set("LC_COLLATE", std::nullopt);
    environment_.set("LANG", std::nullopt);
    // Both calls still fold case, although no locale variable is left.
    EXPECT_EQ(SearchTextMatcher::matchScore("My API Server", "MY API"), 2);
    EXPECT_EQ(SearchTextMatcher::matchScore("/USR/local", "/usr"), 2);
}

// The matcher skips the locale-aware search where it cannot change the answer;
// it must agree with running the search every time.
int referenceScore(const std::string& text, const std::string& term, const std::string& locale) {
    // A fresh primary-strength collator with normalization on is built for each call. An empty
    // text or term never counts as found.
    auto contains = [&](const std::string& haystack, const std::string& needle) {
        if (haystack.empty() || needle.empty()) return false;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(locale.c_str()), status));
        collator->setStrength(icu::Collator::PRIMARY);
        collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
        icu::StringSearch search(icu::UnicodeString::fromUTF8(needle), icu::UnicodeString::fromUTF8(haystack),
                                 dynamic_cast<icu::RuleBasedCollator*>(collator.get()), nullptr, status);
        return U_SUCCESS(status) && search.first(status) != USEARCH_DONE;
    };
    // This mirrors matchScore's rule order: blank term, then punctuation-only term, then exact
    // normalized equality, then locale search, then normalized containment, then subsequence.
    const std::string t = trimmed(term);
    if (t.empty()) return 0;
    const std::string nt = SearchTextMatcher::normalized(t);
    // When the term normalizes to nothing, only the locale search over the raw texts can find it.
    if (nt.empty()) return contains(text, t) ? 2 : 0;
    const std::string ntext = SearchTextMatcher::normalized(text);
    if (ntext == nt) return 3;
    if (contains(text, t)) return 2;
    if (ntext.find(nt) != std::string::npos) return 2;
    return SearchTextMatcher::isSubsequence(nt, ntext) ? 1 : 0;
}

// Every text is paired with every term in each locale. Pairs like Aarhus with aa and chata with ch
// probe letters that some of these locales collate specially, which is where skipping the locale
// search could go wrong.
TEST_F(SearchTextMatcherTest, AgreesWithAPlainLocaleSearchInSeveralLocales) {
    const std::vector<std::string> texts = {
        "/home/dev/web", "npm run dev", "My API Server", "Caf\xC3\xA9 Menu", "S\xC3\xB8ren's tools", "\xC3\xA6sir",
        "Aarhus", "chata", "Stra\xC3\x9F" "e", "I\xC4\xB1 \xC4\xB0i", "L\xC2\xB7l", "a\r\nb", "\xE2\x80\x94 dash",
        "\xE3\x81\x8B\xE3\x82\x99", "\xC3\x85se", "\xEF\xBC\xA1\xEF\xBC\xB0\xEF\xBC\xA9", "x4\xCC\xB8", "c\xCC\xA7" "a",
        "\xE3\x82\xAB\xE3\x83\xBC"};  // the length mark takes the vowel of the kana before it in Japanese
    const std::vector<std::string> terms = {
        "web", "dev", "api", "cafe", "soren", "ae", "aa", "\xC3\xA5", "c", "ch", "ss", "i", "\xC4\xB1", "l", "-",
        "\xE2\x80\x94", "b", "\xE3\x81\x8B", "API", "4", "\xC3\xA7", "a", "o", "'", "s", "e",
        "\xE3\x82\xAB\xE3\x82\xA2", "\xE3\x82\xA2"};
    for (const std::string locale : {"C.UTF-8", "da_DK.UTF-8", "cs_CZ.UTF-8", "tr_TR.UTF-8", "ja_JP.UTF-8", "sv_SE"}) {
        useLocale(locale);
        // The ICU name is the setting without its codeset, and C settings map to the empty root
        // name. "da_DK.UTF-8" gives "da_DK", and "sv_SE", having no dot, is kept whole because
        // find returns npos.
        const std::string icuLocale = locale.starts_with("C") ? "" : locale.substr(0, locale.find('.'));
        for (const auto& text : texts) {
            for (const auto& term : terms) {
                EXPECT_EQ(SearchTextMatcher::matchScore(text, term), referenceScore(text, term, icuLocale))
                    << locale << ": [" << text << "] / [" << term << "]";
            }
        }
    }
}

// Case is folded but accents and punctuation are kept, and canonically equal forms match. A match
// may not stop inside a character, and an empty term never matches.
TEST_F(SearchTextMatcherTest, CaseInsensitiveContainmentKeepsAccents) {
    struct Case {
        const char* text;
        const char* term;
        bool expected;
    };
    const Case cases[] = {
        {"Show this command's terminal", "COMMAND'S", true},
        {"Show this command's terminal", "commands", false},  // punctuation counts
        {"Caf\xC3\xA9", "CAF\xC3\x89", true},
        {"Caf\xC3\xA9", "cafe", false},
        {"Cafe", "caf\xC3\xA9", false},
        {"Cafe\xCC\x81", "caf\xC3\xA9", true},  // canonically equal
        {"e\xCC\x81", "e", false},              // not part of a character
        {"Copy Path", "path", true},
        {"Copy Path", "", false},
        {"", "a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SearchTextMatcher::localizedCaseInsensitiveContains(c.text, c.term), c.expected) << c.text << " / " << c.term;
    }
}

// ASCII texts answer from collation weights alone where the locale allows it;
// that must be what the locale's own search says, control characters, line
// breaks and punctuation included.
TEST_F(SearchTextMatcherTest, AsciiTextsAgreeWithTheLocaleSearch) {
    const std::string alphabet = std::string("aAbchsz09-/_.'#@ \t\r\n") + '\x01' + '\x7f';
    // The fixed seed makes the same texts and terms on every run, so a failure can be reproduced.
    std::mt19937 random(5);
    auto pick = [&](std::size_t length, bool blanks) {
        std::string text;
        while (text.size() < length) {
            char c = alphabet[random() % alphabet.size()];
            // With blanks false, white-space characters are skipped, so a term is drawn only from
            // the alphabet's non-blank characters.
            if (blanks || !u_isUWhiteSpace(static_cast<unsigned char>(c))) text += c;
        }
        return text;
    };
    std::vector<std::string> texts, terms;
    // 150 texts of 1 to 12 characters are tested against 60 terms of 1 to 3 characters in each
    // locale.
    for (int i = 0; i < 150; ++i) texts.push_back(pick(1 + random() % 12, true));
    for (int i = 0; i < 60; ++i) terms.push_back(pick(1 + random() % 3, false));
    for (const std::string locale : {"C.UTF-8", "da_DK.UTF-8", "cs_CZ.UTF-8", "tr_TR.UTF-8", "ja_JP.UTF-8", "sv_SE"}) {
        const std::string icuLocale = locale.starts_with("C") ? "" : locale.substr(0, locale.find('.'));
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(icuLocale.c_str()), status));
        collator->setStrength(icu::Collator::PRIMARY);
        collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
        auto& rule = dynamic_cast<icu::RuleBasedCollator&>(*collator);
        // The engines are looked up by the POSIX setting string itself, not by the ICU name built
        // for the reference collator.
        SearchEngines& engines = SearchEngines::forSetting(locale);
        for (const auto& term : terms) {
            const icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(term);
            // localeContains takes the term as UTF-16, so the pattern's buffer is copied into a
            // std::u16string.
            const std::u16string term16(pattern.getBuffer(), static_cast<std::size_t>(pattern.length()));
            for (const auto& text : texts) {
                status = U_ZERO_ERROR;
                icu::StringSearch search(pattern, icu::UnicodeString::fromUTF8(text), &rule, nullptr, status);
                // Failing to create the search, or failing during first(), counts as not found.
                const bool expected = U_SUCCESS(status) && search.first(status) != USEARCH_DONE && U_SUCCESS(status);
                ASSERT_EQ(engines.localeContains(text, term16), expected) << locale << ": [" << text << "] / [" << term << "]";
            }
        }
    }
}

using MatchesSearchTest = SearchTest;

// The default command line lets tests show that the command line is searched only when passed as
// an extra value.
SavedCommand command(std::optional<std::string> alias, std::string folder, std::string line = "npm run dev") {
    return SavedCommand::make(Uuid::random(), std::move(alias), std::move(folder), std::move(line), Timestamp::now());
}

// Every query listed counts as blank, so each matches the command.
TEST_F(MatchesSearchTest, BlankQueriesMatchEverything) {
    const SavedCommand c = command(std::nullopt, "/Users/me/web");
    for (const char* query : {"", " ", "\t\n", "\xC2\xA0\xE3\x80\x80"}) {
        EXPECT_TRUE(c.matchesSearch(query)) << query;
    }
}

// Each term must match at least one of the alias, the working directory or an extra value. Terms
// may match different values, in any order, or match the same value twice.
TEST_F(MatchesSearchTest, EveryTermMustMatchSomeValue) {
    const SavedCommand c = command("Dev Server", "/Users/me/web/", "pnpm start --port 3000");
    struct Case {
        const char* query;
        std::vector<std::string> extras;
        bool expected;
    };
    const Case cases[] = {
        {"web", {}, true},
        {"dev server", {}, true},
        {"server web", {}, true},          // any order, different values
        {"dev dev", {}, true},             // the same value twice
        {"web zebra", {}, false},
        {"web 3000", {"3000"}, true},
        {"web 3000", {}, false},           // ports count only when passed
        {"pnpm", {}, false},               // the command line is not searched
        {"pnpm", {"pnpm start --port 3000"}, true},
        {"users/me", {}, true},
        {"web\xC2\xA0" "dev", {}, true},    // terms split at any white space
        {"web\xE3\x80\x80" "8080", {"3000", "8080"}, true},
        {"  WEB\t", {}, true},
        {"/", {}, true},
        {"#", {"#1"}, true},
        {"#", {}, false},
    };
    for (const auto& c2 : cases) {
        EXPECT_EQ(c.matchesSearch(c2.query, c2.extras), c2.expected) << c2.query;
    }
}

// With no alias, or an empty one, the folder is still searched. "bapi" is found only as a
// subsequence of the normalized "srvbillingapi".
TEST_F(MatchesSearchTest, ACommandWithoutAliasIsFoundByItsFolder) {
    const SavedCommand plain = command(std::nullopt, "/srv/billing-api");
    EXPECT_TRUE(plain.matchesSearch("billing"));
    EXPECT_TRUE(plain.matchesSearch("bapi"));
    EXPECT_FALSE(plain.matchesSearch("dev"));

    SavedCommand emptyAlias = plain;
    emptyAlias.alias = "";
    EXPECT_TRUE(emptyAlias.matchesSearch("billing"));
    EXPECT_TRUE(emptyAlias.matchesSearch(""));

    const SavedCommand accented = command("Caf\xC3\xA9 \xC3\x9C" "bersicht", "/srv/x");
    // Unaccented, lowercase terms find the accented alias, and so does an uppercase accented term.
    EXPECT_TRUE(accented.matchesSearch("cafe uber"));
    EXPECT_TRUE(accented.matchesSearch("CAF\xC3\x89"));
}

// Four threads each do five rounds of 1,000 searches (5 queries times 200 commands). Every final
// round must equal one baseline run made earlier on the test thread.
TEST_F(MatchesSearchTest, ThreadsSearchingAtOnceAgree) {
    std::vector<SavedCommand> commands;
    for (int i = 0; i < 200; ++i) {
        commands.push_back(command(i % 2 ? std::optional<std::string>("Caf\xC3\xA9 " + std::to_string(i)) : std::nullopt,
                                   "/home/dev/S\xC3\xB8ren/project-" + std::to_string(i)));
    }
    const std::vector<std::string> queries = {"cafe 1", "soren 12", "project", "caf\xC3\xA9 -", "/ s\xC3\xB8"};
    auto run = [&] {
        std::vector<bool> results;
        for (const auto& query : queries) {
            for (const auto& c : commands) results.push_back(c.matchesSearch(query, {std::to_string(3000)}));
        }
        return results;
    };
    // The baseline is taken before any thread starts, so it comes from a single-threaded run.
    const std::vector<bool> expected = run();
    std::vector<std::vector<bool>> got(4);
    std::vector<std::thread> threads;
    for (auto& slot : got) {
        threads.emplace_back([&slot, &run] {
            for (int round = 0; round < 5; ++round) slot = run();
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& results : got) EXPECT_EQ(results, expected);
}

// A search over a list prepares the query once; every answer must equal the
// one the query's text gives, whatever the locale.
TEST_F(MatchesSearchTest, APreparedQueryAnswersAsItsText) {
    const std::vector<SavedCommand> commands = {
        command("Caf\xC3\xA9 \xC3\x9C" "bersicht", "/srv/x"),
        command(std::nullopt, "/home/S\xC3\xB8ren/billing-api/", "cargo watch -x run"),
        command("", "/"),
        command("web dev", "/Users/me/Aarhus", "pnpm start --port 3000"),
        command("chata #1", "/tmp/Stra\xC3\x9F" "e"),
    };
    const std::vector<std::string> queries = {
        "", "  ", "cafe", "caf\xC3\xA9 \xC3\xBC" "ber", "soren api", "/", "#", "web 3000", "aa", "ch", "ss", "zzz",
        "\xCC\x81", "\xF0\x9F\x98\x80", "CARGO x"};
    for (const std::string locale : {"C.UTF-8", "da_DK.UTF-8", "cs_CZ.UTF-8", "tr_TR.UTF-8"}) {
        useLocale(locale);
        for (const auto& text : queries) {
            // hasTerms is true exactly when searchTerms finds at least one term in the text.
            const SearchQuery query(text);
            EXPECT_EQ(query.hasTerms(), !SearchTextMatcher::searchTerms(text).empty());
            for (const auto& c : commands) {
                // Passing the command line and a port as extras also checks how prepared queries
                // treat extra values.
                const std::vector<std::string> extras{c.command, "3000"};
                EXPECT_EQ(c.matchesSearch(query, extras), c.matchesSearch(text, extras)) << locale << ": " << text;
            }
        }
    }
}

// score takes the text together with its normalized form. It must equal matchScore for every pair,
// including a blank term, which scores 0.
TEST_F(SearchTextMatcherTest, ATermScoresAPreFoldedTextAlike) {
    for (const std::string text : {"Caf\xC3\xA9 Menu", "/home/dev/web", "", "npm run dev", "S\xC3\xB8ren"}) {
        for (const std::string term : {"cafe", "web", "dev", "#", "soren", "nrd", "  "}) {
            const SearchTerm prepared(term);
            EXPECT_EQ(prepared.score(text, SearchTextMatcher::normalized(text)), SearchTextMatcher::matchScore(text, term))
                << text << " / " << term;
        }
    }
}

}  // namespace
}  // namespace tavrin
