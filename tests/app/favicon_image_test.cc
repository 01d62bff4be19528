// Favicons are bounded before they are decoded: a small file that describes a
// huge image never becomes one.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include "app/models/favicon_image.h"
#include "support/app/sample_images.h"
#include "support/fresh_process.h"
#include "support/memory_figures.h"

namespace tavrin {
namespace {

struct HostileImage {
    const char* name;
    std::string bytes;
};

// Kept to a few thousand pixels a side: were they decoded, they would still
// be far beyond the bound without costing the test much.
std::vector<HostileImage> smallFilesOfLargeImages() {
    return {
        {"PNG 3000x3000", testing::vastPngBytes(3000, 3000)},
        {"PNG 257x16", testing::vastPngBytes(257, 16)},
        {"PNG 16x4000", testing::vastPngBytes(16, 4000)},
        {"GIF canvas 3000x3000", testing::vastGifBytes(3000, 3000)},
        {"BMP 3000x3000", testing::vastBmpBytes(3000, 3000)},
        {"PNM 3000x3000", "P6\n3000 3000\n255\n" + std::string(64, '\0')},
    };
}

long peakResidentKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(FaviconImageTest, BitmapsLargerThanTheBoundAreRefusedAndSVGsDrawnWithinIt) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::pair<int, int>> size;
    };
    std::vector<Case> cases{
        {"PNG at the bound", testing::pngBytes(FaviconImage::kMaximumSide), std::pair{256, 256}},
        {"PNG one pixel over", testing::pngBytes(FaviconImage::kMaximumSide + 1), std::nullopt},
        {"small vast-style PNG", testing::vastPngBytes(40, 20), std::pair{40, 20}},
        {"ICO", testing::icoBytes(32), std::pair{32, 32}},
        {"small GIF", testing::vastGifBytes(24, 24), std::pair{24, 24}},
        {"small SVG", testing::svgBytesOfSize(16, 16), std::pair{16, 16}},
        {"SVG 20000x10000", testing::svgBytesOfSize(20000, 10000), std::pair{256, 128}},
        {"SVG 100000x10", testing::svgBytesOfSize(100000, 10), std::pair{256, 1}},
    };
    for (auto& hostile : smallFilesOfLargeImages()) cases.push_back({hostile.name, hostile.bytes, std::nullopt});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = FaviconImage::decode(c.bytes);
        ASSERT_EQ(image.has_value(), c.size.has_value());
        if (image) {
            EXPECT_EQ(std::pair(image->width(), image->height()), *c.size);
        }
    }
}

// The fault was memory: a 12 KB PNG took hundreds of megabytes. Measured in a
// process of its own, so that no other test's peak hides it.
TEST(FaviconImageTest, ASmallFileOfAHugeImageNeverTakesTheImagesMemory) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    std::vector<HostileImage> hostile{
        {"PNG 10000x10000", testing::vastPngBytes(10000, 10000)},
        {"GIF canvas 10000x10000", testing::vastGifBytes(10000, 10000)},
        {"SVG 10000x10000", testing::svgBytesOfSize(10000, 10000)},
    };
    // Each loader once at a harmless size, so that loading the loaders is not counted.
    for (const auto& bytes : {testing::pngBytes(), testing::icoBytes(), testing::vastGifBytes(8, 8),
                              testing::vastBmpBytes(8, 8), testing::svgBytesOfSize(8, 8)}) {
        ASSERT_TRUE(FaviconImage::decode(bytes));
    }
    long before = peakResidentKilobytes();
    for (const auto& image : hostile) {
        SCOPED_TRACE(image.name);
        EXPECT_LT(image.bytes.size(), 20'000u);
        auto decoded = FaviconImage::decode(image.bytes);
        if (decoded) {
            EXPECT_LE(std::max(decoded->width(), decoded->height()), FaviconImage::kMaximumSide);
        }
    }
    // 10000x10000 pixels are 300 MB at least; a 256x256 image is 256 KB.
    if (testing::kResidentMemoryIsMeasurable) {
        EXPECT_LT(peakResidentKilobytes() - before, 32 * 1024);
    }
}

}  // namespace
}  // namespace tavrin
