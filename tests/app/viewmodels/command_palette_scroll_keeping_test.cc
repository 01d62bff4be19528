// Keeping the palette's selection in view: the positioner's arithmetic with
// its diagnostic lines, the resolver, the two snaps, and the log forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/viewmodels/command_palette_scroll_positioner.h"
#include "app/viewmodels/command_palette_scroll_view_resolver.h"
#include "app/viewmodels/command_palette_selection_snap.h"
#include "support/app/log_capture.h"

namespace tavrin {
namespace {

using Rect = CommandPaletteRect;
using Positioner = CommandPaletteScrollPositioner;
using Snap = CommandPaletteSelectionSnap;
using Lines = std::vector<std::string>;

// A scrolled document of a given size: the clip moves only where it is told.
class FakeScrollSurface : public CommandPaletteScrollSurface {
public:
    // The document is optional: without one, both document accessors return nullopt and
    // constrainBounds returns the proposed rectangle unchanged. flipped defaults to true, so only
    // the case that passes false exercises the unflipped direction.
    FakeScrollSurface(Rect clip, std::optional<Rect> document, bool flipped = true)
        : clip_(clip), document_(document), flipped_(flipped) {}

    Rect clipBounds() const override { return clip_; }
    std::optional<Rect> documentBounds() const override { return document_; }
    std::optional<Rect> documentFrame() const override { return document_; }
    bool isDocumentFlipped() const override { return flipped_; }
    // Clamping is delegated to constrainWithinDocument. The horizontal end-of-document case shows
    // its effect: x=126 with width 300 inside a 400-wide document becomes x=100.
    Rect constrainBounds(const Rect& proposed) const override {
        return document_ ? constrainWithinDocument(proposed, *document_) : proposed;
    }
    // Only the clip's origin moves and its size stays. Each call is counted so tests can prove
    // that a skipped reveal never scrolled.
    void scrollTo(double x, double y) override {
        clip_.x = x;
        clip_.y = y;
        ++scrolls;
    }

    int scrolls = 0;

private:
    Rect clip_;
    std::optional<Rect> document_;
    bool flipped_;
};

// Collects every diagnostic line in arrival order. The log it hands out captures this, so a
// Recorder must outlive each log returned from log().
struct Recorder {
    Lines lines;
    CommandPaletteScrollLog log() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

// describeLength always keeps at least one decimal (16 becomes 16.0, 0 becomes 0.0). describeRect
// writes whole values bare and prints 1e6 as 1000000 rather than in exponent form.
TEST(CommandPaletteScrollKeepingTest, NumberAndRectangleForms) {
    EXPECT_EQ(describeRect({0, 0, 300, 40}), "{{0, 0}, {300, 40}}");
    EXPECT_EQ(describeRect({-12.5, 0.25, 1e6, 3}), "{{-12.5, 0.25}, {1000000, 3}}");
    EXPECT_EQ(describeLength(16), "16.0");
    EXPECT_EQ(describeLength(10.5), "10.5");
    EXPECT_EQ(describeLength(-10), "-10.0");
    EXPECT_EQ(describeLength(0), "0.0");
    EXPECT_EQ(describeLength(100000), "100000.0");
    EXPECT_EQ(describeLength(0.1), "0.1");
    EXPECT_EQ(describeFlag(true), "true");
}

TEST(CommandPaletteScrollKeepingTest, HorizontalRevealWorkedCases) {
    // The clip spans x 0 to 300, so with 16 padding an item counts as inside while it lies within
    // 16 to 284.
    const Rect clip{0, 0, 300, 40};
    // Inside: no target, a skipped line, no scroll.
    {
        FakeScrollSurface strip(clip, Rect{0, 0, 1000, 40});
        Recorder record;
        // The item spans 100 to 160, inside 16..284, so only the calculate and skipped lines
        // appear.
        Positioner::revealHorizontally({100, 8, 60, 24}, 16, strip, record.log());
        EXPECT_EQ(record.lines,
                  (Lines{"filters calculate: targetOrigin=none documentItem={{100, 8}, {60, 24}} clip={{0, 0}, {300, "
                         "40}} padding=16.0",
                         "filters skipped: item already inside padded viewport"}));
        EXPECT_EQ(strip.scrolls, 0);
    }
    // To the right: 350 - 300 + 16.
    {
        FakeScrollSurface strip(clip, Rect{0, 0, 1000, 40});
        Recorder record;
        // A reveal that scrolls logs three lines in order: calculate with the target, scroll with
        // every rectangle consulted, then result with the clip after scrolling.
        Positioner::revealHorizontally({290, 8, 60, 24}, 16, strip, record.log());
        EXPECT_EQ(record.lines,
                  (Lines{"filters calculate: targetOrigin=66.0 documentItem={{290, 8}, {60, 24}} clip={{0, 0}, {300, "
                         "40}} padding=16.0",
                         "filters scroll: clip={{0, 0}, {300, 40}} documentBounds={{0, 0}, {1000, 40}} "
                         "documentFrame={{0, 0}, {1000, 40}} proposed={{66, 0}, {300, 40}} constrained={{66, 0}, "
                         "{300, 40}}",
                         "filters result: clip={{66, 0}, {300, 40}}"}));
    }
    // To the left: the item ends up 16 from the visible left edge.
    {
        // The clip starts at 200 and the item at 16; placing the item 16 from the visible left
        // edge gives origin 16 - 16 = 0.
        FakeScrollSurface strip({200, 0, 300, 40}, Rect{0, 0, 1000, 40});
        Recorder record;
        Positioner::revealHorizontally({16, 8, 40, 24}, 16, strip, record.log());
        EXPECT_EQ(strip.clipBounds().x, 0);
        // Only the first 39 characters are compared, which is enough to pin targetOrigin=0.0
        // without restating the rest of the line.
        EXPECT_EQ(record.lines.front().substr(0, 39), "filters calculate: targetOrigin=0.0 doc");
    }
    // Beyond the document's end: clamped to what the document allows.
    {
        // The item's right edge at 410 asks for 410 - 300 + 16 = 126. A 400-wide document lets the
        // clip origin reach at most 400 - 300 = 100.
        FakeScrollSurface strip(clip, Rect{0, 0, 400, 40});
        Recorder record;
        Positioner::revealHorizontally({350, 8, 60, 24}, 16, strip, record.log());
        EXPECT_EQ(strip.clipBounds().x, 100);
        EXPECT_NE(record.lines[1].find("proposed={{126, 0}, {300, 40}} constrained={{100, 0}, {300, 40}}"),
                  std::string::npos)
            << record.lines[1];
    }
    // Wider than the padded clip: the left edge wins.
    EXPECT_EQ(Positioner::horizontalTargetOrigin({50, 0, 400, 24}, {100, 0, 300, 40}, 16), 34);
    // No document: still scrolls, zero rectangles in the log.
    {
        // Unlike the vertical reveal, the horizontal one still scrolls once without a document,
        // and the log prints the absent rectangles as all zeros.
        FakeScrollSurface strip(clip, std::nullopt);
        Recorder record;
        Positioner::revealHorizontally({290, 8, 60, 24}, 16, strip, record.log());
        EXPECT_EQ(strip.scrolls, 1);
        EXPECT_NE(record.lines[1].find("documentBounds={{0, 0}, {0, 0}} documentFrame={{0, 0}, {0, 0}}"),
                  std::string::npos);
    }
}

TEST(CommandPaletteScrollKeepingTest, VerticalRevealWorkedCases) {
    // The viewport runs from y 8 to 192; the item frames here are in that same space, whatever the
    // clip's position in the document.
    const Rect viewport{0, 8, 300, 184};
    // Inside: "0.0" and "true", nothing scrolls.
    {
        FakeScrollSurface list({0, 40, 300, 200}, Rect{0, 0, 300, 2000});
        Recorder record;
        // The item spans 50 to 90, within 8..192, so the adjustment is 0 and nothing scrolls.
        Positioner::revealVertically({8, 50, 284, 40}, viewport, list, record.log());
        EXPECT_EQ(record.lines, (Lines{"commands calculate: adjustment=0.0 item={{8, 50}, {284, 40}} viewport={{0, 8}, "
                                       "{300, 184}}",
                                       "commands skipped: adjustment=0.0 hasDocument=true"}));
        EXPECT_EQ(list.scrolls, 0);
    }
    // Ending 10 below the bottom: y grows by 10 in a flipped document...
    {
        FakeScrollSurface list({0, 40, 300, 200}, Rect{0, 0, 300, 2000});
        Recorder record;
        // The item spans 162 to 202, and 202 - 192 = 10. In a flipped document the clip therefore
        // goes from y 40 to 50.
        Positioner::revealVertically({8, 162, 284, 40}, viewport, list, record.log());
        EXPECT_EQ(record.lines,
                  (Lines{"commands calculate: adjustment=10.0 item={{8, 162}, {284, 40}} viewport={{0, 8}, {300, 184}}",
                         "commands scroll: flipped=true clip={{0, 40}, {300, 200}} documentBounds={{0, 0}, {300, "
                         "2000}} documentFrame={{0, 0}, {300, 2000}} proposed={{0, 50}, {300, 200}} "
                         "constrained={{0, 50}, {300, 200}}",
                         "commands result: clip={{0, 50}, {300, 200}}"}));
    }
    // ...and shrinks by 10 in one that is not.
    {
        // The same item in an unflipped document moves the clip from 40 down to 30.
        FakeScrollSurface list({0, 40, 300, 200}, Rect{0, 0, 300, 2000}, false);
        Recorder record;
        Positioner::revealVertically({8, 162, 284, 40}, viewport, list, record.log());
        EXPECT_EQ(list.clipBounds().y, 30);
        EXPECT_NE(record.lines[1].find("flipped=false"), std::string::npos);
    }
    // Above the top: negative.
    EXPECT_EQ(Positioner::verticalAdjustment({0, -4, 300, 40}, viewport), -12);
    // Taller than the viewport over both edges: its top is shown.
    EXPECT_EQ(Positioner::verticalAdjustment({0, 0, 300, 400}, viewport), -8);
    // A target beyond the document is clamped.
    {
        // The item's bottom at 250 minus the viewport bottom at 192 proposes y 58. A 220-tall
        // document under a 200-tall clip allows at most 20.
        FakeScrollSurface list({0, 0, 300, 200}, Rect{0, 0, 300, 220});
        Recorder record;
        Positioner::revealVertically({8, 150, 284, 100}, viewport, list, record.log());
        EXPECT_EQ(list.clipBounds().y, 20);
        EXPECT_NE(record.lines[1].find("proposed={{0, 58}, {300, 200}} constrained={{0, 20}, {300, 200}}"),
                  std::string::npos)
            << record.lines[1];
    }
    // No document: skipped with "false".
    {
        FakeScrollSurface list({0, 0, 300, 200}, std::nullopt);
        Recorder record;
        // The item ends at 340, so the adjustment is 340 - 192 = 148. Without a document the
        // vertical reveal logs that value and skips the scroll.
        Positioner::revealVertically({8, 300, 284, 40}, viewport, list, record.log());
        EXPECT_EQ(record.lines.back(), "commands skipped: adjustment=148.0 hasDocument=false");
        EXPECT_EQ(list.scrolls, 0);
    }
}

// The resolve callback hears only when the attached surface changes, while each attach still logs.
// Passing nullptr logs that no scroll view encloses the view but keeps the previous surface, and
// detach reports nullptr once.
TEST(CommandPaletteScrollKeepingTest, ResolverReportsOnlyChangesAndNothingAfterDetach) {
    Recorder record;
    std::vector<std::shared_ptr<CommandPaletteScrollSurface>> reported;
    CommandPaletteScrollViewResolver resolver(
        "filters", [&](const auto& found) { reported.push_back(found); }, record.log());
    auto first = std::make_shared<FakeScrollSurface>(Rect{0, 0, 300, 40}, Rect{0, 0, 900, 40});
    auto second = std::make_shared<FakeScrollSurface>(Rect{0, 0, 300, 40}, std::nullopt);

    // Two empty attaches before any surface give two log lines and no report.
    resolver.attach(nullptr);
    resolver.attach(nullptr);
    EXPECT_TRUE(reported.empty());
    resolver.attach(first);
    // Attaching the same surface again gives neither a report nor a log line, which is why the
    // expected log has no second entry for it.
    resolver.attach(first);
    resolver.attach(nullptr);  // finding none keeps the old one
    EXPECT_EQ(resolver.scrollView(), first);
    resolver.attach(second);
    // Detach logs and reports nullptr; the three expected reports are first, second and this
    // nullptr.
    resolver.detach();
    // After detach, attaches still log their attached line but reach no callback, not even one
    // installed afterwards through setResolve.
    resolver.attach(first);
    resolver.setResolve([&](const auto&) { ADD_FAILURE() << "called after detach"; });
    resolver.attach(second);

    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0], first);
    EXPECT_EQ(reported[1], second);
    EXPECT_EQ(reported[2], nullptr);
    EXPECT_EQ(record.lines, (Lines{"filters resolver has no enclosing NSScrollView",
                                   "filters resolver has no enclosing NSScrollView",
                                   "filters resolver attached clip={{0, 0}, {300, 40}} document={{0, 0}, {900, 40}}",
                                   "filters resolver has no enclosing NSScrollView",
                                   "filters resolver attached clip={{0, 0}, {300, 40}} document={{0, 0}, {0, 0}}",
                                   "filters resolver detached",
                                   "filters resolver attached clip={{0, 0}, {300, 40}} document={{0, 0}, {900, 40}}",
                                   "filters resolver attached clip={{0, 0}, {300, 40}} document={{0, 0}, {0, 0}}"}));
}

// Frames are keyed by item id. The reason argument appears as the word after commands in each log
// line, and known reports how many frames were supplied.
TEST(CommandPaletteScrollKeepingTest, ResultSnapDecisions) {
    auto list = std::make_shared<FakeScrollSurface>(Rect{0, 0, 544, 300}, Rect{0, 0, 544, 2000});
    CommandPaletteScrollViewReference unresolved;
    CommandPaletteScrollViewReference resolved;
    resolved.setScrollView(list);
    const CommandPaletteItemFrames frames{{"command-A", {8, 8, 528, 40}}, {"command-B", {8, 300, 528, 40}}};

    Recorder record;
    // Each of these four calls stops at a different early check: no selection, empty frames, an id
    // with no frame, and an unresolved reference with a valid frame. None scrolls the list.
    Snap::snapSelectedItemIntoView(frames, std::nullopt, "selection", resolved, record.log());
    Snap::snapSelectedItemIntoView({}, std::string("command-A"), "selection", resolved, record.log());
    Snap::snapSelectedItemIntoView(frames, std::string("command-C"), "resolver", resolved, record.log());
    Snap::snapSelectedItemIntoView(frames, std::string("command-A"), "selection", unresolved, record.log());
    EXPECT_EQ(record.lines, (Lines{"commands selection: no selected item",
                                   "commands selection: missing frame for command-A, known=0",
                                   "commands resolver: missing frame for command-C, known=2",
                                   "commands selection: NSScrollView unresolved"}));
    EXPECT_EQ(list->scrolls, 0);

    record.lines.clear();
    // Row B spans 300 to 340. The padded viewport keeps 8 at each end, so its visible band runs
    // from 8 to 292 and the clip moves down 340 - 292 = 48.
    Snap::snapSelectedItemIntoView(frames, std::string("command-B"), "selection", resolved, record.log());
    // The four lines are the selection summary followed by calculate, scroll and result.
    ASSERT_EQ(record.lines.size(), 4u);
    EXPECT_EQ(record.lines[0],
              "commands selection: selected=command-B item={{8, 300}, {528, 40}} clipViewport={{0, 0}, {544, 300}} "
              "paddedViewport={{0, 8}, {544, 284}}");
    // The row's bottom ends up 8 px above the visible bottom.
    EXPECT_EQ(list->clipBounds().y, 48);
    // The result line shows the clip at origin 48 with its size unchanged.
    EXPECT_EQ(record.lines[3], "commands result: clip={{0, 48}, {544, 300}}");

    // A scroll view that went away reads as unresolved.
    list.reset();
    record.lines.clear();
    // The reference does not keep the surface alive: once the test's owning pointer is released,
    // the reference reads as unresolved.
    Snap::snapSelectedItemIntoView(frames, std::string("command-B"), "selection", resolved, record.log());
    EXPECT_EQ(record.lines, Lines{"commands selection: NSScrollView unresolved"});
}

TEST(CommandPaletteScrollKeepingTest, FilterSnapDecisions) {
    const auto workspace = *Uuid::parse("0f0f0f0f-1111-2222-3333-444444444444");
    // The filter strip is 528 wide inside a 1500-wide document, and the snap uses 16 edge padding.
    auto strip = std::make_shared<FakeScrollSurface>(Rect{0, 0, 528, 40}, Rect{0, 0, 1500, 40});
    CommandPaletteScrollViewReference reference;
    const CommandPaletteItemFrames frames{{"all", {16, 8, 40, 24}}, {"running", {60, 8, 70, 24}},
                                          {"ports", {134, 8, 50, 24}}};

    Recorder record;
    // The workspace filter's id has no frame. The missing-frame line appears even though the
    // reference is still unresolved, and it prints the id in uppercase.
    Snap::snapSelectedFilterIntoView(frames, CommandPaletteFilter::workspace(workspace), "selection", reference,
                                     record.log());
    Snap::snapSelectedFilterIntoView(frames, CommandPaletteFilter::running(), "item frames", reference, record.log());
    reference.setScrollView(strip);
    // Once the reference is resolved, the running chip at 60 to 130 lies inside 16..512, so the
    // snap logs a summary and the reveal skips.
    Snap::snapSelectedFilterIntoView(frames, CommandPaletteFilter::running(), "resolver", reference, record.log());
    EXPECT_EQ(record.lines,
              (Lines{"filters selection: missing frame for 0F0F0F0F-1111-2222-3333-444444444444, known=3",
                     "filters item frames: NSScrollView unresolved",
                     "filters resolver: selected=running documentItem={{60, 8}, {70, 24}} clip={{0, 0}, {528, 40}} "
                     "edgePadding=16.0",
                     "filters calculate: targetOrigin=none documentItem={{60, 8}, {70, 24}} clip={{0, 0}, {528, 40}} "
                     "padding=16.0",
                     "filters skipped: item already inside padded viewport"}));

    // Far right, then back to All: All stands at the document's left edge again.
    CommandPaletteItemFrames wide = frames;
    // The workspace chip ends at 1484, and 1484 - 528 + 16 = 972 equals the document limit 1500 -
    // 528, so the clip lands at 972 either way.
    wide[workspace.string()] = {1400, 8, 84, 24};
    Snap::snapSelectedFilterIntoView(wide, CommandPaletteFilter::workspace(workspace), "selection", reference,
                                     record.log());
    EXPECT_EQ(strip->clipBounds().x, 1500 - 528);
    // All sits at 16, so placing it 16 from the left edge returns the clip to 0.
    Snap::snapSelectedFilterIntoView(wide, CommandPaletteFilter::all(), "selection", reference, record.log());
    EXPECT_EQ(strip->clipBounds().x, 0);
}

TEST(CommandPaletteScrollKeepingTest, FramesReportedTwiceKeepTheLast) {
    CommandPaletteItemFrames frames{{"a", {0, 0, 1, 1}}};
    // For a duplicate id the later frame replaces the earlier one; ids not yet present are added.
    CommandPaletteItemFramePreferenceKey::reduce(frames, {{"a", {0, 5, 1, 1}}, {"b", {0, 9, 1, 1}}});
    EXPECT_EQ(frames, (CommandPaletteItemFrames{{"a", {0, 5, 1, 1}}, {"b", {0, 9, 1, 1}}}));
}

TEST(CommandPaletteScrollKeepingTest, DiagnosticsGoToTheLogAtDebugLevel) {
    // Capture starts and is cleared first, so only the line written here is counted.
    testing::captureLogEntries();
    testing::clearCapturedLogEntries();
    commandPaletteScrollLog()("commands selection: no selected item");
    const auto entries = testing::capturedLogEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "[CommandPaletteScroll] commands selection: no selected item");
    // Priority 7 is the syslog debug level, and each message carries the [CommandPaletteScroll]
    // prefix.
    EXPECT_EQ(entries[0].priority, "7");
}

}  // namespace
}  // namespace tavrin
