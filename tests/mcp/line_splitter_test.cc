#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcp/mcp_line_splitter.h"

namespace tavrin {
namespace {

const std::string kTooLong = "<too long>";

// Every line the splitter gives for `input` fed in pieces of `piece` bytes,
// then the end of input.
std::vector<std::string> split(const std::string& input, std::size_t piece, std::size_t cap) {
    MCPLineSplitter splitter(cap);
    std::vector<std::string> lines;
    auto take = [&](const MCPLineSplitter::Line& line) { lines.push_back(line.tooLong ? kTooLong : std::string(line.text)); };
    for (std::size_t at = 0; at < input.size(); at += piece) {
        splitter.append(std::string_view(input).substr(at, piece));
        while (auto line = splitter.next()) take(*line);
    }
    if (auto last = splitter.finish()) take(*last);
    return lines;
}

TEST(MCPLineSplitter, SameLinesWhateverTheReadSizes) {
    const std::string long20(20, 'a');
    const struct {
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a\nbc\r\n\n\r\n", {"a", "bc", "", ""}},
        {"x\r\r\n", {"x\r"}},  // one CR only
        {"abc", {"abc"}},      // a last line without LF counts, as it is
        {"a\r", {"a\r"}},
        {"12345678\n", {"12345678"}},        // exactly the cap
        {"12345678\r\n", {"12345678"}},      // the CR is not part of the line
        {"123456789\n", {kTooLong}},
        {"123456789\r\n", {kTooLong}},
        {"12345678\r", {kTooLong}},          // without LF the CR stays
        {"123456789", {kTooLong}},
        {long20, {kTooLong}},                // reported once, also at the end
        {long20 + "\nok\n", {kTooLong, "ok"}},
        {long20 + "\r\n" + long20 + "\n" + long20 + "\nok", {kTooLong, kTooLong, kTooLong, "ok"}},
        {"a\n" + long20 + long20 + "\n\nb\r\n", {"a", kTooLong, "", "b"}},
    };
    for (const auto& c : cases) {
        for (std::size_t piece = 1; piece <= c.input.size() + 1; ++piece) {
            EXPECT_EQ(split(c.input, piece, 8), c.lines) << "input \"" << c.input << "\" in pieces of " << piece;
        }
    }
}

TEST(MCPLineSplitter, TheServersCapIsSixteenMebibytes) {
    const std::size_t cap = MCPLineSplitter::kMaximumLineBytes;
    EXPECT_EQ(cap, 16u * 1024 * 1024);
    const std::string atCap(cap, 'x');
    EXPECT_EQ(split(atCap + "\r\n" + atCap + "x\nok", 65536, cap),
              (std::vector<std::string>{atCap, kTooLong, "ok"}));
}

}  // namespace
}  // namespace tavrin
