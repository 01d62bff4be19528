#include <gtest/gtest.h>

#include "app/models/command_edit.h"

namespace tavrin {
namespace {

SavedCommand named(const std::string& name) {
    return SavedCommand::make(Uuid::random(), name, "/srv", "run " + name, Timestamp(1));
}

std::string names(const std::vector<SavedCommand>& list) {
    std::string out;
    for (const auto& c : list) out += c.alias.value_or("?");
    return out;
}

TEST(CommandEdit, AddsAndMovesTakeThePlaceAfterTheirPredecessorAndKeepTheRestAsOnDisk) {
    auto a = named("A"), b = named("B"), c = named("C"), d = named("D"), x = named("X");

    // The model moved B to the front of A B C; another program meanwhile
    // added X and D, and changed B's command.
    auto move = CommandEdit::moving(b.id, std::vector<SavedCommand>{b, a, c});
    EXPECT_EQ(move.predecessorID, std::nullopt);
    auto bOnDisk = b;
    bOnDisk.command = "changed elsewhere";
    std::vector<SavedCommand> disk{a, bOnDisk, x, c, d};
    EXPECT_TRUE(move.apply(disk));
    EXPECT_EQ(names(disk), "BAXCD");
    EXPECT_EQ(disk[0], bOnDisk);  // the order only

    // After a predecessor that is still there, or last when it is gone.
    std::vector<SavedCommand> withC{a, c, x};
    auto afterA = CommandEdit::adding(CommandEdit::Kind::add, d, std::vector<SavedCommand>{a, d, c});
    EXPECT_TRUE(afterA.apply(withC));
    EXPECT_EQ(names(withC), "ADCX");
    std::vector<SavedCommand> withoutA{c, x};
    EXPECT_TRUE(afterA.apply(withoutA));
    EXPECT_EQ(names(withoutA), "CXD");
    // Saved again after a failure, an add replaces its first copy.
    EXPECT_TRUE(afterA.apply(withoutA));
    EXPECT_EQ(names(withoutA), "CXD");

    // A delete only removes; a second one finds nothing to remove.
    std::vector<SavedCommand> list{a, b, c};
    CommandEdit::removing(b.id).apply(list);
    CommandEdit::removing(b.id).apply(list);
    EXPECT_EQ(names(list), "AC");
}

TEST(CommandEdit, AnUpdateWritesOnlyTheChangedFieldsIntoTheCommandAsStoredWhereItStands) {
    auto a = named("A"), b = named("B"), c = named("C");
    auto stored = b;
    stored.command = "changed elsewhere";
    stored.workingDirectory = "/elsewhere";

    struct Case {
        CommandChanges changes;
        SavedCommand expected;
    };
    auto with = [&](auto change) {
        auto expected = stored;
        change(expected);
        return expected;
    };
    for (const auto& [changes, expected] : std::vector<Case>{
             {{std::optional<std::string>("renamed"), {}, {}}, with([](SavedCommand& s) { s.alias = "renamed"; })},
             {{std::optional<std::string>(), {}, {}}, with([](SavedCommand& s) { s.alias.reset(); })},
             {{{}, std::string("/srv/web"), {}}, with([](SavedCommand& s) { s.workingDirectory = "/srv/web"; })},
             {{{}, {}, std::string("make")}, with([](SavedCommand& s) { s.command = "make"; })},
             {{}, stored},  // nothing changed: the command stays as stored
         }) {
        std::vector<SavedCommand> disk{a, stored, c};
        EXPECT_TRUE(CommandEdit::updating(b.id, changes).apply(disk));
        EXPECT_EQ(names(disk), names({a, expected, c}));
        EXPECT_EQ(disk[1], expected);
    }
}

TEST(CommandEdit, OnlyAnAddBringsBackACommandNoLongerStored) {
    auto a = named("A"), b = named("B"), c = named("C");
    const std::vector<SavedCommand> model{a, b, c};
    CommandChanges renamed;
    renamed.alias = std::optional<std::string>("b");

    for (const auto& edit : {CommandEdit::updating(b.id, renamed), CommandEdit::moving(b.id, model)}) {
        std::vector<SavedCommand> disk{a, c};
        EXPECT_FALSE(edit.apply(disk));
        EXPECT_EQ(names(disk), "AC");
    }
    for (auto kind : {CommandEdit::Kind::add, CommandEdit::Kind::duplicate}) {
        std::vector<SavedCommand> disk{a, c};
        EXPECT_TRUE(CommandEdit::adding(kind, b, model).apply(disk));
        EXPECT_EQ(names(disk), "ABC");
    }
}

}  // namespace
}  // namespace tavrin
