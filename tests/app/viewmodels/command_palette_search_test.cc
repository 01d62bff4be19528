/*
 * Checks the palette's command search against a plain rule set in the reference namespace, which
 * is written directly over SearchTextMatcher and keeps nothing between calls. Small tests pin
 * ranking, required terms, tab entries with their separator, and workspace filtering on hand-built
 * commands. Larger tests build commands from a seeded generator and require CommandPaletteSearch
 * and CommandPaletteSearchIndex to return exactly what the reference returns. The fixture keeps
 * each command's port strings in a map and exposes them as a lookup function, so changing that map
 * between index updates tests that the index picks up new ports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/viewmodels/command_palette_search.h"
#include "app/viewmodels/command_palette_search_index.h"
#include "core/search_text_matcher.h"
#include "core/standardized_path.h"
#include "core/text.h"
#include "support/root_locale_test.h"

namespace tavrin {

// These printers let gtest show an item by its id and a command by its display title when an
// expectation on vectors fails. They sit in namespace tavrin so argument-dependent lookup finds
// them.
void PrintTo(const CommandPaletteItem& item, std::ostream* out) { *out << item.id(); }
void PrintTo(const SavedCommand& command, std::ostream* out) { *out << command.displayTitle(); }

namespace {

using Search = CommandPaletteSearch;

// Each command gets a fresh random id and timestamp 0.
SavedCommand make(std::optional<std::string> alias, std::string folder, std::string line) {
    return SavedCommand::make(Uuid::random(), std::move(alias), std::move(folder), std::move(line), Timestamp(0));
}

// The rules written out directly over the core's text tests, with nothing
// kept between calls: what every faster path must equal.
namespace reference {

// Copies each term view into an owned string, so the list does not depend on whatever the views
// point into.
std::vector<std::string> terms(const std::string& query) {
    std::vector<std::string> result;
    for (std::string_view piece : SearchTextMatcher::searchTerms(query)) result.emplace_back(piece);
    return result;
}

std::string folderName(const SavedCommand& c) { return std::string(lastPathComponent(c.workingDirectory)); }

// For each term, the name part is the best match over the alias (empty when absent) and the folder
// name, and the body part is the best over the command line, working directory and ports. Both
// parts are summed over all terms. For alias web in /src/shop and the term shop, the first test
// expects name 3 and body 2.
Search::Score score(const SavedCommand& c, const std::vector<std::string>& terms, const std::vector<std::string>& ports) {
    std::vector<std::string> names{c.alias.value_or(""), folderName(c)};
    std::vector<std::string> bodies{c.command, c.workingDirectory};
    bodies.insert(bodies.end(), ports.begin(), ports.end());
    Search::Score total;
    for (const std::string& term : terms) {
        int name = 0, body = 0;
        for (const auto& value : names) name = std::max(name, SearchTextMatcher::matchScore(value, term));
        for (const auto& value : bodies) body = std::max(body, SearchTextMatcher::matchScore(value, term));
        total.name += name;
        total.body += body;
    }
    return total;
}

// First keeps every command whose matchesSearch accepts the query, with the command line and ports
// passed as extra text; with no terms that list is returned in input order. Otherwise the list is
// ordered by name score, then body score, both descending, and finally by position in the kept
// list, so ties keep their given order.
std::vector<SavedCommand> filtered(const std::vector<SavedCommand>& commands, const std::string& query,
                                   const Search::PortStrings& ports) {
    std::vector<SavedCommand> kept;
    for (const SavedCommand& c : commands) {
        std::vector<std::string> extra{c.command};
        for (const auto& port : ports(c)) extra.push_back(port);
        if (c.matchesSearch(query, extra)) kept.push_back(c);
    }
    const std::vector<std::string> t = terms(query);
    if (t.empty()) return kept;
    struct Scored {
        std::size_t offset;
        SavedCommand command;
        Search::Score score;
    };
    std::vector<Scored> scored;
    for (std::size_t i = 0; i < kept.size(); ++i) scored.push_back({i, kept[i], score(kept[i], t, ports(kept[i]))});
    std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.score.name != b.score.name) return a.score.name > b.score.name;
        if (a.score.body != b.score.body) return a.score.body > b.score.body;
        return a.offset < b.offset;
    });
    std::vector<SavedCommand> result;
    for (auto& each : scored) result.push_back(each.command);
    return result;
}

// Every term must match the tab title, the word tab, or go to plus the title, and an empty term
// list matches. For the query go to set, the term set fails all three for Commands, so only
// Settings matches.
bool matchesTab(CommandListFilter tab, const std::string& query) {
    const std::string title(Search::tabTitle(tab));
    for (const std::string& term : terms(query)) {
        if (!SearchTextMatcher::matches(title, term) && !SearchTextMatcher::matches("tab", term) &&
            !SearchTextMatcher::matches("go to " + title, term)) {
            return false;
        }
    }
    return true;
}

// Commands come first, then the dashboard and settings tabs when includeTabs is set. A separator
// goes between the two groups only when both are nonempty.
std::vector<CommandPaletteItem> items(const std::vector<SavedCommand>& commands, const std::string& query,
                                      bool includeTabs, const Search::PortStrings& ports) {
    std::vector<CommandPaletteItem> result;
    for (const auto& c : filtered(commands, query, ports)) result.push_back(CommandPaletteItem::command(c));
    if (!includeTabs) return result;
    std::vector<CommandPaletteItem> tabs;
    for (CommandListFilter tab : {CommandListFilter::dashboard, CommandListFilter::settings}) {
        if (matchesTab(tab, query)) tabs.push_back(CommandPaletteItem::tab(tab));
    }
    if (!result.empty() && !tabs.empty()) result.push_back(CommandPaletteItem::separator());
    result.insert(result.end(), tabs.begin(), tabs.end());
    return result;
}

// A query that is blank after trimming returns every workspace, empty ones included. Otherwise a
// workspace stays, in its original order, if any of its ids belongs to a command that passes
// filtered, and ids with no command never match.
std::vector<SavedWorkspace> workspacesWithMatches(const std::vector<SavedWorkspace>& workspaces,
                                                  const std::vector<SavedCommand>& commands, const std::string& query,
                                                  const Search::PortStrings& ports) {
    if (trimmed(query).empty()) return workspaces;
    std::unordered_set<Uuid> ids;
    for (const auto& c : filtered(commands, query, ports)) ids.insert(c.id);
    std::vector<SavedWorkspace> result;
    for (const auto& w : workspaces) {
        if (std::any_of(w.commandIDs.begin(), w.commandIDs.end(), [&](const Uuid& id) { return ids.count(id); })) {
            result.push_back(w);
        }
    }
    return result;
}

}  // namespace reference

class CommandPaletteSearchTest : public testing::RootLocaleTest {
protected:

    // The returned function reads ports_ at each call rather than copying it, so edits to the map
    // made after portsOf are seen. An id with no entry yields no ports.
    Search::PortStrings portsOf() const {
        return [this](const SavedCommand& c) {
            auto found = ports_.find(c.id);
            return found == ports_.end() ? std::vector<std::string>() : found->second;
        };
    }

    // Anything that is neither a command nor a tab, the separator here, is written as ---.
    std::vector<std::string> titles(const std::vector<CommandPaletteItem>& items) const {
        std::vector<std::string> result;
        for (const auto& item : items) {
            if (auto c = std::get_if<CommandPaletteItem::Command>(&item.value)) result.push_back(c->command.displayTitle());
            else if (auto t = std::get_if<CommandPaletteItem::Tab>(&item.value)) result.push_back("tab " + std::string(Search::tabTitle(t->tab)));
            else result.push_back("---");
        }
        return result;
    }

    std::map<Uuid, std::vector<std::string>> ports_;
};

// The folder name of a gives it the larger name score, so a ranks first from either input order,
// in both the static search and the index.
TEST_F(CommandPaletteSearchTest, NamesRankBeforeBodiesAndTiesKeepTheirOrder) {
    const SavedCommand a = make("web", "/src/shop", "npm run dev");
    const SavedCommand b = make("shop-api", "/src/api", "node server.js");
    EXPECT_EQ(reference::score(a, {"shop"}, {}), (Search::Score{3, 2}));
    EXPECT_EQ(reference::score(b, {"shop"}, {}), (Search::Score{2, 0}));
    for (const auto& list : {std::vector<SavedCommand>{a, b}, std::vector<SavedCommand>{b, a}}) {
        EXPECT_EQ(Search::filtered(list, "shop", portsOf()), (std::vector<SavedCommand>{a, b}));
        CommandPaletteSearchIndex index;
        index.update(list, portsOf());
        EXPECT_EQ(index.filtered("shop"), (std::vector<SavedCommand>{a, b}));
    }

    // Equal scores: the given order.
    const SavedCommand one = make("api one", "/x/1", "run");
    const SavedCommand two = make("api two", "/x/2", "run");
    EXPECT_EQ(Search::filtered({two, one}, "api", portsOf()), (std::vector<SavedCommand>{two, one}));
    EXPECT_EQ(Search::filtered({one, two}, "api", portsOf()), (std::vector<SavedCommand>{one, two}));
}

TEST_F(CommandPaletteSearchTest, PortsCommandLinesAndEveryTerm) {
    const SavedCommand vite = make("frontend", "/src/site", "npm run dev");
    const SavedCommand other = make("web", "/src/other", "node dev.js");
    ports_[vite.id] = {"5173"};
    // The port appears only among the body fields, so the name part is 0.
    EXPECT_EQ(reference::score(vite, {"5173"}, {"5173"}), (Search::Score{0, 3}));
    EXPECT_EQ(Search::filtered({vite, other}, "5173", portsOf()), std::vector<SavedCommand>{vite});
    // Every term must match: "web dev" needs both, the command line counts.
    EXPECT_EQ(Search::filtered({vite, other}, "web dev", portsOf()), std::vector<SavedCommand>{other});
    // web matches only other and 5173 only vite, so no command has both terms.
    EXPECT_EQ(Search::filtered({vite, other}, "web 5173", portsOf()), std::vector<SavedCommand>{});
    EXPECT_EQ(Search::filtered({vite, other}, "dev", portsOf()), (std::vector<SavedCommand>{vite, other}));
}

TEST_F(CommandPaletteSearchTest, TabsAndTheSeparator) {
    struct Case {
        const char* query;
        bool dashboard;
        bool settings;
    };
    // cmd matches Commands but not Settings. Neither ports nor shell matches any title, the word
    // tab, or go to plus a title.
    for (const Case& c : {Case{"tab", true, true}, Case{"go to set", false, true}, Case{"cmd", true, false},
                          Case{"", true, true}, Case{"go", true, true}, Case{"shell", false, false},
                          Case{"ports", false, false}}) {
        EXPECT_EQ(Search::matchesTab(CommandListFilter::dashboard, c.query), c.dashboard) << c.query;
        EXPECT_EQ(Search::matchesTab(CommandListFilter::settings, c.query), c.settings) << c.query;
    }
    const SavedCommand a = make("web", "/src/web", "npm run dev");
    const SavedCommand b = make(std::nullopt, "/src/api", "go run .");
    // A whitespace-only query has no terms, so every command is kept in order, followed by the
    // separator and both tabs.
    EXPECT_EQ(titles(Search::items({a, b}, "  ", true, portsOf())),
              (std::vector<std::string>{"web", "/src/api", "---", "tab Commands", "tab Settings"}));
    EXPECT_EQ(titles(Search::items({}, "", true, portsOf())), (std::vector<std::string>{"tab Commands", "tab Settings"}));
    EXPECT_EQ(titles(Search::items({a, b}, "", false, portsOf())), (std::vector<std::string>{"web", "/src/api"}));
    // go matches b's command line and reaches both tabs through go to, so a drops out and the
    // separator remains.
    EXPECT_EQ(titles(Search::items({a, b}, "go", true, portsOf())),
              (std::vector<std::string>{"/src/api", "---", "tab Commands", "tab Settings"}));
    // Only the Settings tab matches, and with no commands there is no separator.
    EXPECT_EQ(titles(Search::items({a, b}, "settings", true, portsOf())), (std::vector<std::string>{"tab Settings"}));
    EXPECT_EQ(titles(Search::items({a, b}, "zzz", true, portsOf())), (std::vector<std::string>{}));
    EXPECT_EQ(titles(Search::items({a, b}, "tab", false, portsOf())), (std::vector<std::string>{}));
}

TEST_F(CommandPaletteSearchTest, WorkspacesKeepTheirChipWhileTheyHoldAMatch) {
    const SavedCommand a = make("web", "/src/web", "npm run dev");
    const SavedCommand b = make("worker", "/src/jobs", "bundle exec sidekiq");
    const SavedWorkspace front = SavedWorkspace::make(Uuid::random(), "Front", {a.id}, std::nullopt);
    // Back also lists an id that belongs to no command, and that id never matches.
    const SavedWorkspace back = SavedWorkspace::make(Uuid::random(), "Back", {b.id, Uuid::random()}, std::nullopt);
    const SavedWorkspace empty = SavedWorkspace::make(Uuid::random(), "Empty", {}, std::nullopt);
    const std::vector<SavedWorkspace> all{front, back, empty};
    // A whitespace-only query returns all three workspaces, including the one with no commands.
    EXPECT_EQ(Search::workspacesWithMatches(all, {a, b}, " \n", portsOf()), all);
    EXPECT_EQ(Search::workspacesWithMatches(all, {a, b}, "zzz", portsOf()), std::vector<SavedWorkspace>{});
    EXPECT_EQ(Search::workspacesWithMatches(all, {a, b}, "sidekiq", portsOf()), std::vector<SavedWorkspace>{back});
    // w reaches both web and worker, so Front and Back stay and Empty does not.
    EXPECT_EQ(Search::workspacesWithMatches(all, {a, b}, "w", portsOf()), (std::vector<SavedWorkspace>{front, back}));
}

// Commands of every shape: accents, punctuation, "/" folders, empty and
// absent aliases, ports.
std::vector<SavedCommand> generated(std::mt19937& random, std::size_t count) {
    // Absent and empty aliases are kept as separate cases. Beside them are aliases and folders
    // with non-ASCII bytes, spaces, punctuation and trailing slashes, and an empty command line.
    const std::vector<std::optional<std::string>> aliases{
        std::nullopt, "", "web", "Caf\xC3\xA9 Menu", "\xC3\x9C" "bersicht worker", "api-server #2", "shop", "Dev",
        "S\xC3\xB8ren's tools", "docs", "e\xCC\x81t\xC3\xA9", "\xF0\x9F\x9A\x80 launch", "a.b/c"};
    const std::vector<std::string> folders{"/",          "/src/web",   "/home/dev/caf\xC3\xA9/", "/srv/shop-api",
                                           "~/projects", "/tmp/a b",   "/Users/me/\xC3\x9C" "ber", "relative/dir",
                                           "/src/web/",  "/opt/x-y_z"};
    const std::vector<std::string> lines{"npm run dev", "pnpm test --watch", "go run ./cmd/server", "python -m http.server",
                                         "echo caf\xC3\xA9", "make -j8", "./run.sh --port=3000", ""};
    std::vector<SavedCommand> commands;
    for (std::size_t i = 0; i < count; ++i) {
        // Every choice draws from the one generator, so a given seed always yields the same
        // commands.
        SavedCommand c = make(std::nullopt, folders[random() % folders.size()], lines[random() % lines.size()]);
        c.alias = aliases[random() % aliases.size()];  // decoded values keep empty aliases
        // About a quarter of the commands get their index as an extra path component, which makes
        // some folder names unique.
        if (random() % 4 == 0) c.workingDirectory += "/" + std::to_string(i);
        commands.push_back(c);
    }
    return commands;
}

TEST_F(CommandPaletteSearchTest, TheIndexAnswersAsTheRulesAcrossEdits) {
    // The fixed seed keeps failures reproducible.
    std::mt19937 random(2024);
    std::vector<SavedCommand> commands = generated(random, 2000);
    auto assignPorts = [&] {
        for (const auto& c : commands) {
            std::vector<std::string> ports;
            // Each command gets zero to two ports, each from 3000 to 3029, so queries such as 3001
            // and api 30 hit some commands.
            for (unsigned n = random() % 3; n > 0; --n) ports.push_back(std::to_string(3000 + random() % 30));
            ports_[c.id] = ports;
        }
    };
    assignPorts();
    std::vector<SavedWorkspace> workspaces;
    // Six workspaces hold four random ids each; an id can repeat within a workspace or across
    // workspaces.
    for (int w = 0; w < 6; ++w) {
        std::vector<Uuid> ids;
        for (int k = 0; k < 4; ++k) ids.push_back(commands[random() % commands.size()].id);
        workspaces.push_back(SavedWorkspace::make(Uuid::random(), "W" + std::to_string(w), ids, std::nullopt));
    }
    const std::vector<std::string> queries{"w",   "/",       "web dev", "caf\xC3\xA9", "zzqx",  "   ", "3001",
                                           "e",   "uber w",  "#",       "api 30",      "s\xC3\xB8", "-", "src web"};
    // One index serves every round, so each update must fully replace what the previous one
    // stored.
    CommandPaletteSearchIndex index;
    auto compareAll = [&](const char* when) {
        // Updating before comparing gives the index the current commands and ports.
        index.update(commands, portsOf());
        std::unordered_set<Uuid> scope;
        // Every third command is in scope. The scoped expectation is the reference run over just
        // those commands, in their list order.
        for (std::size_t i = 0; i < commands.size(); i += 3) scope.insert(commands[i].id);
        std::vector<SavedCommand> scoped;
        for (const auto& c : commands) {
            if (scope.count(c.id)) scoped.push_back(c);
        }
        const auto inScope = [&](const SavedCommand& c) { return scope.count(c.id) > 0; };
        for (const std::string& query : queries) {
            const auto expected = reference::items(commands, query, true, portsOf());
            // The index and the static search must both equal the reference, tabs included.
            EXPECT_EQ(index.items(query, true), expected) << when << ": " << query;
            EXPECT_EQ(Search::items(commands, query, true, portsOf()), expected) << when << ": " << query;
            EXPECT_EQ(index.items(query, false, inScope), reference::items(scoped, query, false, portsOf()))
                << when << ", scoped: " << query;
            EXPECT_EQ(index.workspacesWithMatches(workspaces, query),
                      reference::workspacesWithMatches(workspaces, commands, query, portsOf()))
                << when << ": " << query;
        }
    };
    compareAll("first");

    // Edit some, add some, remove some, move one, change ports.
    for (int i = 0; i < 50; ++i) commands[random() % commands.size()].alias = "renamed " + std::to_string(i);
    for (int i = 0; i < 20; ++i) commands[random() % commands.size()].command = "cargo watch web";
    // Removes 50 commands, inserts 40 fresh ones at position 5, then rotates the first 300, so the
    // index must follow new positions as well as new content.
    commands.erase(commands.begin() + 10, commands.begin() + 60);
    auto added = generated(random, 40);
    commands.insert(commands.begin() + 5, added.begin(), added.end());
    std::rotate(commands.begin(), commands.begin() + 1, commands.begin() + 300);
    // Commands 7 and 8 get explicit ports: one gets the port the 3001 query looks for, the other
    // gets none.
    ports_[commands[7].id] = {"3001"};
    ports_[commands[8].id] = {};
    compareAll("after edits");

    // Draws new ports for every command while leaving the commands themselves untouched.
    assignPorts();
    compareAll("after new ports");
}

TEST_F(CommandPaletteSearchTest, HostileQueriesEndPromptlyAndStillFollowTheRules) {
    // Seed 7 and 200 commands keep this run small, because the test is about the queries.
    std::mt19937 random(7);
    const std::vector<SavedCommand> commands = generated(random, 200);
    std::string manyTerms;
    // Builds 200 single-letter terms alternating w and a.
    for (int i = 0; i < 200; ++i) manyTerms += (i % 2 ? "a " : "w ");
    // Besides a 10000-character term, the queries include lone multibyte sequences, bytes that are
    // not valid UTF-8, and a string with an embedded NUL. That string's length is given explicitly
    // so the NUL stays part of it.
    const std::vector<std::string> queries{std::string(10000, 'a'), manyTerms,
                                           "\xF0\x9F\x9A\x80", "\xCC\x81", "\xCC\x81\xCC\x81 e",
                                           std::string("\xFF\xFE", 2), std::string("a\0b", 3), "\xE2\x80\x8B"};
    CommandPaletteSearchIndex index;
    index.update(commands, portsOf());
    for (const std::string& query : queries) {
        // Failures print the query's size rather than the query, since some of these queries would
        // not print readably.
        EXPECT_EQ(index.items(query, true), reference::items(commands, query, true, portsOf())) << query.size();
    }
}

}  // namespace
}  // namespace tavrin
