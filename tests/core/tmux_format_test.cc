#include <gtest/gtest.h>

#include "core/tmux_format.h"
#include "support/hostile_names.h"
#include "support/isolated_tmux.h"

namespace tavrin::testing {
namespace {

// tmux itself is the judge: a format expansion of the literal gives back the text.
TEST(TmuxFormatLiteral, ExpandsBackToTheVeryTextInRealTmux) {
    IsolatedTmux world;
    ASSERT_EQ(world.tmux({"new-session", "-d", "-s", "f", "sleep 30"}).status, 0);
    std::vector<std::string> texts = tmuxFormatNames();
    for (const char* text : {"#", "##", "###", "#[", "##[x]", "a#[b]#c", "#{", "#{session_name}#", "#,#}", "plain"}) {
        texts.emplace_back(text);
    }
    for (const auto& text : texts) {
        auto result = world.tmux({"display-message", "-p", "-t", "f", tmuxFormatLiteral(text)});
        EXPECT_EQ(result.output, text + "\n") << text;
    }
    EXPECT_FALSE(std::filesystem::exists(world.home() / kFormatMarkerName));
}

}  // namespace
}  // namespace tavrin::testing
