/*
 * Builds each palette item's text id and its hash by visiting the item's variant. The id puts a
 * kind word before the command's id and, for actions and applications, adds the action's raw value
 * or the application's bundle identifier. The hash starts from the alternative's index and folds
 * in the same payload parts with combined.
 */
#include "app/viewmodels/command_palette_item.h"

namespace tavrin {
namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// The fold is not symmetric in its two arguments, so each caller folds its parts in one fixed
// order.
std::size_t combined(std::size_t seed, std::size_t value) { return seed * 1000003u ^ value; }

}  // namespace

std::string CommandPaletteItem::id() const {
    return std::visit(Overloaded{
                          [](const Command& c) { return "command-" + c.command.id.string(); },
                          [](const Tab& t) { return "tab-" + std::string(rawValue(t.tab)); },
                          [](const Action& a) {
                              // Each action row of one command gets a distinct id because only the
                              // action's raw value differs between them.
                              return "action-" + a.command.id.string() + "-" + std::string(rawValue(a.action));
                          },
                          [](const Application& a) {
                              return "application-" + a.command.id.string() + "-" + a.application.bundleIdentifier;
                          },
                          [](const Separator&) { return std::string("separator"); },
                      },
                      value);
}

}  // namespace tavrin

std::size_t std::hash<tavrin::CommandPaletteItem>::operator()(const tavrin::CommandPaletteItem& item) const noexcept {
    using Item = tavrin::CommandPaletteItem;
    const std::hash<tavrin::SavedCommand> commandHash;
    // Seeding with the variant index keeps alternatives apart: a Separator hashes to its index
    // alone, and a Tab and a Command whose inner hashes are equal still start from different
    // seeds.
    std::size_t seed = item.value.index();
    return std::visit(tavrin::Overloaded{
                          [&](const Item::Command& c) { return tavrin::combined(seed, commandHash(c.command)); },
                          [&](const Item::Tab& t) { return tavrin::combined(seed, static_cast<std::size_t>(t.tab)); },
                          [&](const Item::Action& a) {
                              return tavrin::combined(tavrin::combined(seed, static_cast<std::size_t>(a.action)),
                                                      commandHash(a.command));
                          },
                          [&](const Item::Application& a) {
                              return tavrin::combined(
                                  tavrin::combined(seed, std::hash<tavrin::OpenInApplication>()(a.application)),
                                  commandHash(a.command));
                          },
                          [&](const Item::Separator&) { return seed; },
                      },
                      item.value);
}
