// The packaging self-check: the check itself over folders of the test's own,
// and the built program laid out as an install would be (bin/ beside
// share/tavrin/), started without a display.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/services/process_runner.h"
#include "app/utilities/packaged_resource_validator.h"
#include "support/app/sample_images.h"
#include "support/temp_dir.h"

namespace tavrin::testing {
namespace {

// Returns the validator's message, or "" when validate returns normally.
std::string failureOf(const std::optional<std::filesystem::path>& resources) {
    try {
        PackagedResourceValidator::validate(resources);
    } catch (const PackagedResourceValidator::Error& error) {
        return error.what();
    }
    return "";
}

TEST(PackagedResourceValidatorTest, NamesTheFirstImageThatDoesNotLoad) {
    TempDir dir;
    const auto small = dir / "TavrinMenuBarTemplate.png";
    const auto large = dir / "TavrinMenuBarTemplate@2x.png";
    // The small image is checked before the large one, and the first one that fails to load is
    // named. Adding only the large image, or a small file that is not an image, still fails on the
    // small one.
    EXPECT_EQ(failureOf(dir.path()), "Missing or invalid image: TavrinMenuBarTemplate.png");
    writeTextFile(large, pngBytes(36));
    EXPECT_EQ(failureOf(dir.path()), "Missing or invalid image: TavrinMenuBarTemplate.png");
    writeTextFile(small, "not an image");
    EXPECT_EQ(failureOf(dir.path()), "Missing or invalid image: TavrinMenuBarTemplate.png");
    writeTextFile(small, pngBytes(18));
    // With both images loadable, validate returns normally.
    EXPECT_EQ(failureOf(dir.path()), "");
    std::filesystem::remove(large);
    std::filesystem::create_directory(large);  // a folder is no image either
    EXPECT_EQ(failureOf(dir.path()), "Missing or invalid image: TavrinMenuBarTemplate@2x.png");
    // No path, or a path that does not exist, gives the resource-directory message before any
    // image is checked.
    EXPECT_EQ(failureOf(std::nullopt), "The main bundle has no resource directory.");
    EXPECT_EQ(failureOf(dir / "missing"), "The main bundle has no resource directory.");
}

TEST(PackagedResourceValidatorTest, OnlyTheExactArgumentRequestsIt) {
    using V = PackagedResourceValidator;
    // The flag is found at any position among the arguments.
    EXPECT_TRUE(V::isRequested({"tavrin://tab/ports", "--validate-packaged-resources"}));
    EXPECT_FALSE(V::isRequested({}));
    // Only the exact text counts. A different case, an "=1" suffix or a leading space is rejected.
    EXPECT_FALSE(V::isRequested({"--Validate-packaged-resources"}));
    EXPECT_FALSE(V::isRequested({"--validate-packaged-resources=1"}));
    EXPECT_FALSE(V::isRequested({" --validate-packaged-resources"}));
}

// The program copied into an install-like tree of the test's own.
class InstalledProgram : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnvironment environment;
    // The copied program sits under prefix/bin, and the test places its resources in
    // prefix/share/tavrin.
    std::filesystem::path program = dir / "prefix/bin/tavrin";
    std::filesystem::path resources = dir / "prefix/share/tavrin";
    // A data folder with a space and a quote in its name. The check must never create it.
    std::filesystem::path data = dir / "data 'missing'";

    // Clearing DISPLAY and WAYLAND_DISPLAY starts the program with no display. Home, config and
    // data locations point inside the temporary folder, so any files the program creates would
    // show up there.
    InstalledProgram() {
        std::filesystem::create_directories(program.parent_path());
        std::filesystem::create_directories(resources);
        std::filesystem::copy_file(TAVRIN_APP_EXECUTABLE, program);
        environment.set("DISPLAY", std::nullopt);
        environment.set("WAYLAND_DISPLAY", std::nullopt);
        environment.set("TAVRIN_HOME", data.string());
        environment.set("HOME", dir.path().string());
        environment.set("XDG_CONFIG_HOME", (dir / "config").string());
        environment.set("XDG_DATA_HOME", (dir / "share").string());
    }
    // Runs the copied program with only the validation flag and captures its status and both
    // output streams.
    ProcessOutput check() { return ProcessRunner::run(program, {"--validate-packaged-resources"}); }
};

TEST_F(InstalledProgram, ExitsWithTheOutcomeAndCreatesNothing) {
    writeTextFile(resources / "TavrinMenuBarTemplate.png", pngBytes(18));
    writeTextFile(resources / "TavrinMenuBarTemplate@2x.png", pngBytes(36));
    auto passed = check();
    // Success exits with 0, prints one line on standard output and writes nothing to standard
    // error.
    EXPECT_EQ(passed.terminationStatus, 0);
    EXPECT_EQ(passed.standardOutput, "Packaged resources validated.\n");
    EXPECT_EQ(passed.standardError, "");

    std::filesystem::remove(resources / "TavrinMenuBarTemplate@2x.png");
    auto failed = check();
    // Failure exits with 1, prints nothing on standard output, and writes the validator's message
    // with a fixed prefix to standard error.
    EXPECT_EQ(failed.terminationStatus, 1);
    EXPECT_EQ(failed.standardOutput, "");
    EXPECT_EQ(failed.standardError,
              "Packaged resource validation failed: Missing or invalid image: TavrinMenuBarTemplate@2x.png\n");

    std::filesystem::remove(resources / "TavrinMenuBarTemplate.png");
    // With both images gone, the small one is named, as it is checked first.
    EXPECT_EQ(check().standardError,
              "Packaged resource validation failed: Missing or invalid image: TavrinMenuBarTemplate.png\n");

    std::filesystem::remove_all(resources);
    // With no resource folder, the directory message is reported, not an image name.
    EXPECT_EQ(check().standardError, "Packaged resource validation failed: The main bundle has no resource directory.\n");
    // The check ran four times and created neither the data folder nor the config folder.
    EXPECT_FALSE(std::filesystem::exists(data));
    EXPECT_FALSE(std::filesystem::exists(dir / "config"));
}

}  // namespace
}  // namespace tavrin::testing
