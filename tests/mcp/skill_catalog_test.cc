// Frontmatter scalars and quirks, and how the catalog reads a skill folder.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "mcp/mcp_server_error.h"
#include "mcp/mcp_skill_catalog.h"
#include "mcp/mcp_skill_frontmatter.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Value and JSON type must both match. "007" is the integer 7, "0x10" the double 16, and one past
// the largest 64-bit integer is a double. Quotes are stripped only when the same kind closes the
// text, and only lowercase true and false are booleans. An inline comment stays part of the text.
TEST(MCPSkillFrontmatter, ScalarsFollowTheFirstRuleThatApplies) {
    const std::vector<std::pair<std::string, Json>> cases = {
        {"\"42\"", "42"},
        {"'tavrin'", "tavrin"},
        {"\"a \\n b\"", "a \\n b"},  // no escapes are interpreted
        {"\"\"", ""},
        {"\"", "\""},
        {"'x\"", "'x\""},
        {"true", true},
        {"false", false},
        {"True", "True"},
        {"null", nullptr},
        {"~", nullptr},
        {"1", 1},
        {"+7", 7},
        {"-12", -12},
        {"007", 7},
        {"9223372036854775807", 9223372036854775807LL},
        {"1.5", 1.5},
        {"1e3", 1000.0},
        {"0x10", 16.0},
        {"9223372036854775808", 9223372036854775808.0},
        {"yes", "yes"},
        {"1_000", "1_000"},
        {"+", "+"},
        {"", ""},
        {"1.5 # note", "1.5 # note"},
    };
    for (const auto& [value, expected] : cases) {
        Json scalar = parseScalar(value);
        EXPECT_EQ(scalar, expected) << value;
        EXPECT_EQ(scalar.type(), expected.type()) << value;
    }
    // Infinity with a sign, and lowercase nan, come out as doubles.
    EXPECT_TRUE(std::isinf(parseScalar("-Infinity").get<double>()));
    EXPECT_TRUE(std::isnan(parseScalar("nan").get<double>()));
}

TEST(MCPSkillFrontmatter, LinesAreReadAsTheFormatRequires) {
    // Byte order marks at both ends, CR LF and the other line breaks, comment
    // and blank lines, indented keys, a repeated key, colons in values.
    Json frontmatter = parseFrontmatter(
        "\xEF\xBB\xBF---\r\n"
        "# a comment: not a key\r\n"
        "\r\n"
        "  name :  'tavrin'  \x0B"
        "description: Run: things\xE2\x80\xA8"
        "count: 1\xC2\x85"
        "count: 2\n"
        " --- \n"
        "after: ignored\n---\nname: other\n\xEF\xBB\xBF");
    // The first fence, after the byte order mark, opens the block. The indented key and its value
    // lose surrounding blanks and quotes, a colon inside the value stays, the later count wins,
    // and the padded fence closes the block, so no later key is read.
    EXPECT_EQ(frontmatter, (Json{{"name", "tavrin"}, {"description", "Run: things"}, {"count", 2}}));

    // The fence may carry blanks; nothing after the closing fence is read.
    EXPECT_NO_THROW(parseFrontmatter("\t---\nname: tavrin\ndescription: d\n---\nbody without colon\n"));
}

TEST(MCPSkillCatalogLoading, LinksInsideTheFolderServeLinksOutsideAreSkipped) {
    testing::TempDir root;
    // load is given the resources folder and reads the skill from skills/tavrin beneath it.
    fs::path folder = root / "resources" / "skills" / "tavrin";
    fs::create_directories(folder / "docs");
    testing::writeTextFile(folder / "SKILL.md", "---\nname: \"tavrin\"\ndescription: d\n---\n");
    testing::writeTextFile(folder / "docs" / "guide.md", "guide");
    testing::writeTextFile(root / "secret.txt", "secret");
    fs::create_symlink(folder / "docs" / "guide.md", folder / "alias.md");
    fs::create_symlink(root / "secret.txt", folder / "leak.txt");
    fs::create_symlink(root / "missing", folder / "dangling.md");
    // Four links: to a file inside the folder, to a file outside it, to nothing, and to a
    // directory above the folder.
    fs::create_directory_symlink(root.path(), folder / "up");

    MCPSkillCatalog catalog = MCPSkillCatalog::load(root / "resources");
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : catalog.filesByPath()) paths.push_back(path);
    // The link is resolved: its file is served under the target's own path.
    EXPECT_EQ(paths, (std::vector<std::string>{"SKILL.md", "docs/guide.md"}));
    // The name comes from SKILL.md's frontmatter with its quotes removed.
    EXPECT_EQ(catalog.frontmatter()["name"], "tavrin");
}

TEST(MCPSkillCatalogLoading, ASkillFolderReachedThroughALinkIsResolved) {
    testing::TempDir root;
    fs::path real = root / "real";
    fs::create_directories(real);
    testing::writeTextFile(real / "SKILL.md", "---\nname: tavrin\ndescription: d\n---\n");
    fs::create_directories(root / "resources" / "skills");
    // The skill folder itself is a link; the catalog follows it and still serves SKILL.md under
    // the skill URI.
    fs::create_directory_symlink(real, root / "resources" / "skills" / "tavrin");
    MCPSkillCatalog catalog = MCPSkillCatalog::load(root / "resources");
    EXPECT_EQ(catalog.filesByPath().size(), 1u);
    // resourceContent returns an optional whose "text" field holds the file's bytes unchanged.
    EXPECT_EQ(catalog.resourceContent("skill://tavrin/SKILL.md").value()["text"],
              "---\nname: tavrin\ndescription: d\n---\n");
}

TEST(MCPSkillCatalogLoading, NoResourceFolderMeansUnavailable) {
    // An empty path and a missing folder both throw MCPServerError of kind skillUnavailable;
    // reaching ADD_FAILURE means load returned normally.
    for (const fs::path& folder : {fs::path(), fs::path("/nonexistent/tavrin")}) {
        try {
            MCPSkillCatalog::load(folder);
            ADD_FAILURE() << folder;
        } catch (const MCPServerError& error) {
            EXPECT_EQ(error.kind(), MCPServerError::Kind::skillUnavailable);
        }
    }
}

}  // namespace
}  // namespace tavrin
