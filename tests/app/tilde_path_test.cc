/*
 * Checks abbreviatingWithTilde: home becomes "~" only when the path equals it or continues after
 * it with a slash, a trailing slash on home is ignored, and a home of "/" or "" changes nothing.
 */
#include <gtest/gtest.h>

#include "app/utilities/tilde_path.h"

namespace tavrin {
namespace {

TEST(TildePath, HomeBecomesTildeOnlyAtAComponentBoundary) {
    struct Case {
        const char* path;
        const char* home;
        const char* expected;
    };
    for (const auto& [path, home, expected] : std::vector<Case>{
             {"/home/u", "/home/u", "~"},
             {"/home/u/x", "/home/u", "~/x"},
             {"/home/u/x y/'z'", "/home/u/", "~/x y/'z'"},
             {"/home/user2", "/home/u", "/home/user2"},
             {"/home/user2/x", "/home/u", "/home/user2/x"},
             {"/", "/home/u", "/"},
             {"/home", "/home/u", "/home"},
             {"relative/home/u", "/home/u", "relative/home/u"},
             {"/etc", "/", "/etc"},
             {"/etc", "", "/etc"},
         }) {
        EXPECT_EQ(abbreviatingWithTilde(path, home), expected) << path << " with home " << home;
    }
}

}  // namespace
}  // namespace tavrin
