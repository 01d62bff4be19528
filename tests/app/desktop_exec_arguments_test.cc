/*
 * Checks desktopExecArguments against a table of Exec values: words split at spaces, double quotes
 * group words and allow backslash escapes inside them, field codes such as %U are dropped while %%
 * becomes %, shell syntax is kept as plain text, and blank or unterminated input gives no
 * arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/utilities/desktop_exec_arguments.h"

namespace tavrin {
namespace {

TEST(DesktopExecArguments, SplitsByTheEntryQuotingAndRemovesFieldCodes) {
    using Arguments = std::vector<std::string>;
    struct Case {
        std::string exec;
        Arguments expected;
    };
    // A field code inside a word is removed alone, as in --title=%c becoming --title=, while a
    // trailing lone % is kept as written.
    const Case cases[] = {
        {"gnome-terminal", {"gnome-terminal"}},
        {"konsole %U", {"konsole"}},
        {"code --new-window %F", {"code", "--new-window"}},
        {"app %f %u %d %D %n %N %i %c %k %v %m", {"app"}},
        {"\"/opt/My App/bin/app\" --x", {"/opt/My App/bin/app", "--x"}},
        {"app \"a \\\"quoted\\\" \\$HOME \\`x\\` \\\\\"", {"app", "a \"quoted\" $HOME `x` \\"}},
        {"app 100%% --title=%c", {"app", "100%", "--title="}},
        {"app $(touch x) ;rm", {"app", "$(touch", "x)", ";rm"}},
        {"app trailing%", {"app", "trailing%"}},
        {"", {}},
        {"   ", {}},
        {"app \"unterminated", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(desktopExecArguments(c.exec), c.expected) << c.exec;
}

}  // namespace
}  // namespace tavrin
