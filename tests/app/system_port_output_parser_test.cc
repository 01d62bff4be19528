// Parsing lsof's tagged fields and ps's columns into listening-port records, and
// the records' derived texts and search.
#include <gtest/gtest.h>

#include <limits>

#include "app/models/system_listening_port.h"
#include "app/utilities/system_port_output_parser.h"

namespace tavrin {
namespace {

using Parser = SystemPortOutputParser;

// Builds a record with its fields in order: pid, port, address, process name, executable path and
// running duration.
SystemListeningPort port(std::int32_t pid, std::int64_t number, std::string address, std::string name, std::string path,
                         std::optional<double> duration) {
    return {pid, number, std::move(address), std::move(name), std::move(path), duration};
}

// lsof lines are tagged by their first letter: p for pid, c for command, f for file descriptor and
// n for name.
TEST(SystemPortOutputParser, OneRecordPerProcessAndPortWithItsMetadata) {
    const std::string lsof =
        "p812\ncnode\nf23\nn127.0.0.1:3000\nf24\nn[::1]:3000\nf25\nn*:9229\n"
        "p90\ncpostgres\nf7\nn[::1]:5432\n"
        "p77\nccontrol\nf3\nn*:7000\n";
    const std::string ps =
        "  812       05:07 /usr/local/bin/node\n"
        "   90 1-00:00:00 /usr/lib/postgresql/15/bin/postgres\n"
        "   12       00:01 /usr/sbin/cron\n";
    // pid 812's two listeners on 3000 become one record, with address [::1] here. Records are
    // ordered by port: 3000, 5432, 7000, 9229. ps times 05:07 and 1-00:00:00 become 307 and 86400
    // seconds. pid 77 has no ps line, so its path falls back to its name and its duration is
    // unknown. ps's pid 12 listens on nothing and gives no record.
    EXPECT_EQ(Parser::parse(lsof, ps), (std::vector<SystemListeningPort>{
                                            port(812, 3000, "[::1]", "node", "/usr/local/bin/node", 307),
                                            port(90, 5432, "[::1]", "postgres", "/usr/lib/postgresql/15/bin/postgres", 86400),
                                            port(77, 7000, "*", "control", "control", std::nullopt),
                                            port(812, 9229, "*", "node", "/usr/local/bin/node", 307),
                                        }));
}

TEST(SystemPortOutputParser, MalformedNameAndProcessLinesGiveNothing) {
    struct Case {
        const char* what;
        std::string lsof;
    };
    // A port must be 1 to 65535, and a name needs a colon and digits after it. A pid must be all
    // digits and fit 32 bits, which 4294967301 does not. A name before any p line, or after a bad
    // pid, gives nothing.
    const std::vector<Case> cases{
        {"port 0", "p5\ncx\nn127.0.0.1:0\n"},
        {"port 65536", "p5\ncx\nn127.0.0.1:65536\n"},
        {"no colon", "p5\ncx\nnlocalhost\n"},
        {"empty port", "p5\ncx\nn127.0.0.1:\n"},
        {"port not a number", "p5\ncx\nn127.0.0.1:http\n"},
        {"name before any process", "cx\nn127.0.0.1:80\np5\n"},
        {"bad pid", "p5x\ncx\nn127.0.0.1:80\nn[::1]:81\n"},
        {"pid beyond 32 bits", "p4294967301\ncx\nn127.0.0.1:80\n"},
        {"empty pid", "p\ncx\nn127.0.0.1:80\n"},
        {"nothing at all", ""},
    };
    for (const auto& [what, lsof] : cases) EXPECT_EQ(Parser::parse(lsof, ""), std::vector<SystemListeningPort>{}) << what;
}

TEST(SystemPortOutputParser, ABadPidSkipsUntilTheNextProcessWhichForgetsTheCommand) {
    // After "p1x", the c and n lines are skipped until p7, and cbad is not carried over to p7.
    const std::string lsof = "p1x\ncbad\nn*:80\np7\nn*:81\ncgood\nn*:82\n";
    const std::string ps = "7 00:10 /opt/good\n";
    EXPECT_EQ(Parser::parse(lsof, ps), (std::vector<SystemListeningPort>{
                                           port(7, 81, "*", "good", "/opt/good", 10),
                                           port(7, 82, "*", "good", "/opt/good", 10),
                                       }));
    // Without a command line the name comes from the ps path; without either it is empty.
    EXPECT_EQ(Parser::parse("p7\nc\nn*:81\np8\nn*:82\n", ps),
              (std::vector<SystemListeningPort>{port(7, 81, "*", "good", "/opt/good", 10), port(8, 82, "*", "", "", std::nullopt)}));
}

TEST(SystemPortOutputParser, PsLinesGiveDurationAndPathAsPrinted) {
    // Columns are pid, elapsed time and path. The path is everything after one separating space,
    // which keeps the other spaces at both ends.
    const std::string ps =
        "  10 00:05  /opt/two spaces/app \n"  // two spaces before the path keep one
        "  11 00:06 -\n"                        // no readable executable
        "  12 xx:yy /bin/odd\n"                 // a bad elapsed time loses only the duration
        "  13 00:07\n"                          // no path: skipped
        "  1x 00:08 /bin/not-a-pid\n"
        "  14 00:01 /bin/first\n  14 00:02 /bin/second\r\n";  // the later line wins
    const auto metadata = Parser::parseProcessMetadata(ps);
    EXPECT_EQ(metadata.size(), 4u);
    EXPECT_EQ(metadata.at(10).path, " /opt/two spaces/app ");
    EXPECT_EQ(metadata.at(10).duration, 5);
    EXPECT_EQ(metadata.at(11).path, std::nullopt);
    EXPECT_EQ(metadata.at(11).duration, 6);
    EXPECT_EQ(metadata.at(12).path, "/bin/odd");
    EXPECT_EQ(metadata.at(12).duration, std::nullopt);
    // pid 14's later line replaces the first one, with its trailing carriage return removed.
    EXPECT_EQ(metadata.at(14).path, "/bin/second");
    EXPECT_FALSE(metadata.contains(13));

    // A "-" path: the lsof name stands in for the path, the duration still counts.
    EXPECT_EQ(Parser::parse("p11\ncjava\nn*:8080\n", ps),
              (std::vector<SystemListeningPort>{port(11, 8080, "*", "java", "java", 6)}));
}

TEST(SystemPortOutputParser, ElapsedTimes) {
    // The form is [days-][hours:]minutes:seconds. For example, 2-03:04:05 is 2·86400 + 3·3600 +
    // 4·60 + 5 = 183845, and 12:34:56 is 43200 + 2040 + 56 = 45296. Two colons and no day part, or
    // a single number, give nothing. 106751991167301 days is just past what a signed 64-bit count
    // of seconds holds, so it gives nothing instead of a wrapped value.
    const std::vector<std::pair<std::string, std::optional<double>>> cases{
        {"05:07", 307},
        {"1-00:00:00", 86400},
        {"2-03:04:05", 183845},
        {"01:xx:30", 90},
        {"12:34:56", 45296},
        {"00:00", 0},
        {"--3-00:01", 259201},  // leading dashes count for nothing
        {"x-00:01", std::nullopt},
        {"17", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"ab:cd", std::nullopt},
        {"", std::nullopt},
        {"---", std::nullopt},
        {"106751991167301-00:00:00", std::nullopt},  // beyond the range of seconds
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(Parser::parseElapsedTime(text), seconds) << text;
}

TEST(SystemPortOutputParser, SortsByPortThenNameInTheLocalizedStandardOrder) {
    // Case aside, digit runs by value.
    const std::string lsof = "p1\ncNode10\nn*:80\np2\ncnode9\nn*:80\np3\ncabc\nn*:81\np4\ncBeta\nn*:79\n";
    auto records = Parser::parse(lsof, "");
    std::vector<std::string> names;
    for (const auto& record : records) names.push_back(record.processName);
    EXPECT_EQ(names, (std::vector<std::string>{"Beta", "node9", "Node10", "abc"}));
}

TEST(SystemListeningPort, IdentityAndRunningTimeTexts) {
    // The id joins the pid and port with a colon.
    EXPECT_EQ(port(812, 3000, "*", "n", "p", std::nullopt).id(), "812:3000");
    // Below 60 the text is whole seconds, with fractions and negatives shown as 0s. Then come
    // minutes and seconds, hours and minutes, and days and hours. 90061 = 86400 + 3600 + 61 shows
    // as "1d 1h", dropping the rest.
    const std::vector<std::pair<std::optional<double>, std::string>> cases{
        {std::nullopt, "\xE2\x80\x94"},
        {0.9, "0s"},
        {-4, "0s"},
        {59, "59s"},
        {60, "1m 0s"},
        {3599, "59m 59s"},
        {3600, "1h 0m"},
        {86399, "23h 59m"},
        {86400, "1d 0h"},
        {90061, "1d 1h"},
    };
    for (const auto& [duration, text] : cases) {
        EXPECT_EQ(port(1, 1, "", "", "", duration).runningTimeDescription(), text) << duration.value_or(-1);
    }
    // An unknown duration sorts as the lowest double, so it comes before every known one.
    EXPECT_EQ(port(1, 1, "", "", "", std::nullopt).runningDurationSortValue(), std::numeric_limits<double>::lowest());
    EXPECT_EQ(port(1, 1, "", "", "", 5.5).runningDurationSortValue(), 5.5);
}

TEST(SystemListeningPort, EveryTermMustMatchSomeFieldOnItsOwn) {
    const auto record = port(4321, 5173, "127.0.0.1", "node", "/usr/local/bin/node", 3);
    // The query is split on whitespace, and each term must appear, case folded, inside one field
    // on its own: name, port, pid, address or path. An empty or blank query matches everything.
    const std::vector<std::pair<std::string, bool>> cases{
        {"", true},
        {"   ", true},
        {"node 51", true},       // the name and the first digits of the port
        {"51 4321", true},       // the port and the pid
        {"127.0", true},         // the address
        {"local bin", true},     // two parts of the path
        {"NODE", true},          // case folded
        {"node 8080", false},    // the second term matches nothing
        {"5173node", false},     // never two fields joined
        {"python", false},
    };
    for (const auto& [query, expected] : cases) EXPECT_EQ(record.matchesSearch(query), expected) << query;
}

}  // namespace
}  // namespace tavrin
