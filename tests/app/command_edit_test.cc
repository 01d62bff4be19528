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

TEST(CommandEdit, PlacesTheTouchedCommandAfterItsPredecessorAndKeepsTheRestAsOnDisk) {
    auto a = named("A"), b = named("B"), c = named("C"), d = named("D"), x = named("X");
    // The model's list: A B C, with B edited to B2 and moved to the front.
    auto b2 = b;
    b2.alias = "b";
    std::vector<SavedCommand> model{b2, a, c};
    auto update = CommandEdit::placing(CommandEdit::Kind::update, b2, model);
    EXPECT_EQ(update.predecessorID, std::nullopt);

    // On disk meanwhile another program added X and D.
    std::vector<SavedCommand> disk{a, b, x, c, d};
    update.apply(disk);
    EXPECT_EQ(names(disk), "bAXCD");

    // After a predecessor that is still there, or last when it is gone.
    std::vector<SavedCommand> withC{a, c, x};
    auto afterA = CommandEdit::placing(CommandEdit::Kind::add, d, std::vector<SavedCommand>{a, d, c});
    afterA.apply(withC);
    EXPECT_EQ(names(withC), "ADCX");
    std::vector<SavedCommand> withoutA{c, x};
    afterA.apply(withoutA);
    EXPECT_EQ(names(withoutA), "CXD");

    // A delete only removes; a second one finds nothing to remove.
    std::vector<SavedCommand> list{a, b, c};
    CommandEdit::removing(b.id).apply(list);
    CommandEdit::removing(b.id).apply(list);
    EXPECT_EQ(names(list), "AC");

    // An update of a command another program deleted puts it back.
    std::vector<SavedCommand> gone{a, c};
    CommandEdit::placing(CommandEdit::Kind::update, b, std::vector<SavedCommand>{a, b, c}).apply(gone);
    EXPECT_EQ(names(gone), "ABC");
}

}  // namespace
}  // namespace tavrin
