// The terminal header's density by width and what each density shows.
#include <gtest/gtest.h>

#include <cmath>

#include "app/viewmodels/terminal_header_layout.h"

namespace tavrin {
namespace {

using Density = TerminalHeaderDensity;
using State = app::CommandRuntimeState;

TEST(TerminalHeaderLayoutTest, DensityHasInclusiveLowerBoundsAndNaNIsMinimal) {
    struct Case {
        double width;
        Density density;
    };
    for (auto [width, density] : std::initializer_list<Case>{{TerminalHeaderLayout::kInitialWidth, Density::full},
                                                              {760, Density::full},
                                                              {759.5, Density::regular},
                                                              {600, Density::regular},
                                                              {599.5, Density::compact},
                                                              {470, Density::compact},
                                                              {469.5, Density::minimal},
                                                              {0, Density::minimal},
                                                              {std::nan(""), Density::minimal}}) {
        EXPECT_EQ(TerminalHeaderLayout::density(width), density) << width;
    }
}

// The identity tooltip carries the command text exactly when the command line is hidden, which is
// compact and minimal, and otherwise it shows the folder.
TEST(TerminalHeaderLayoutTest, EachDensityShowsItsElements) {
    // An empty alias and a fixed folder and command line, so the tooltip's two possible texts are
    // known.
    auto command = SavedCommand::make(Uuid::random(), "", "/srv/app", "npm run dev", Timestamp::now());
    struct Row {
        Density density;
        bool folderLine;
        std::string tooltip;
        bool openInLabel;
        bool commandLine;
        std::optional<int> commandLineWidth;
        bool spacer;
    };
    for (const auto& row : std::initializer_list<Row>{
             {Density::full, true, "/srv/app", true, true, std::nullopt, false},
             {Density::regular, true, "/srv/app", true, true, 180, true},
             {Density::compact, true, "npm run dev", true, false, std::nullopt, true},
             {Density::minimal, false, "npm run dev", false, false, std::nullopt, true}}) {
        auto layout = TerminalHeaderLayout::of(row.density);
        SCOPED_TRACE(static_cast<int>(row.density));
        EXPECT_EQ(layout.showsFolderLine, row.folderLine);
        EXPECT_EQ(TerminalHeaderLayout::identityTooltip(command, row.density), row.tooltip);
        EXPECT_EQ(layout.showsOpenInLabel, row.openInLabel);
        EXPECT_EQ(layout.showsCommandLine, row.commandLine);
        // The width cap is only checked where a command line is shown: regular caps it at 180,
        // while full leaves it unbounded.
        if (row.commandLine) {
            EXPECT_EQ(layout.commandLineMaxWidth, row.commandLineWidth);
        }
        // Full is the only density without a spacer.
        EXPECT_EQ(layout.showsSpacer, row.spacer);
    }
}

// Ports and restart follow the same rule: every state but running turns both off.
TEST(TerminalHeaderLayoutTest, PortsAndRestartOnlyWhileRunning) {
    for (auto state : {State::idle, State::starting, State::stopping}) {
        EXPECT_FALSE(TerminalHeaderLayout::showsPorts(state));
        EXPECT_FALSE(TerminalHeaderLayout::restartEnabled(state));
    }
    EXPECT_TRUE(TerminalHeaderLayout::showsPorts(State::running));
    EXPECT_TRUE(TerminalHeaderLayout::restartEnabled(State::running));
}

}  // namespace
}  // namespace tavrin
