#include <gtest/gtest.h>

#include "core/tmux_format.h"
#include "core/tmux_location.h"
#include "core/tmux_server.h"
#include "support/hostile_names.h"
#include "support/isolated_tmux.h"

namespace tavrin::testing {
namespace {

// tmux itself is the judge: through our server's calls, a text comes back from
// tmux as it was, whether tmux parses it as an argument or expands it as a format.
TEST(TmuxArguments, ReachTmuxAsTheVeryTextTheyAre) {
    IsolatedTmux world;
    TmuxServer server(locateTmux());
    ASSERT_EQ(server.run({"new-session", "-d", "-s", "f", "sleep 30"}).status, 0);
    std::vector<std::string> texts = hostileTmuxNames();
    for (const char* text : {"#", "##", "###", "#[", "##[x]", "a#[b]#c", "#{", "#{session_name}#", "#,#}", "plain", ";;",
                             "\\", "a\\\\;", "x ; y"}) {
        texts.emplace_back(text);
    }
    for (const auto& text : texts) {
        auto shown = server.run({"display-message", "-p", "-t", "f", tmuxFormatLiteral(text)});
        EXPECT_EQ(shown.output, text + "\n") << text;
        ASSERT_EQ(server.run({"set-buffer", "-b", "t", "--", text}).status, 0) << text;
        EXPECT_EQ(server.run({"show-buffer", "-b", "t"}).output, text) << text;
    }
    EXPECT_FALSE(std::filesystem::exists(world.home() / kFormatMarkerName));
}

TEST(TmuxArguments, TheSeparatorStillSeparatesCommandsOfOneCall) {
    IsolatedTmux world;
    TmuxServer server(locateTmux());
    ASSERT_EQ(server.run({"new-session", "-d", "-s", "f", "sleep 30", ";", "set-buffer", "-b", "a", "--", "one;", ";",
                          "set-buffer", "-b", "b", "--", "two"})
                  .status,
              0);
    EXPECT_EQ(server.run({"show-buffer", "-b", "a"}).output, "one;");
    EXPECT_EQ(server.run({"show-buffer", "-b", "b"}).output, "two");
}

}  // namespace
}  // namespace tavrin::testing
