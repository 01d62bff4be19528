#include "app/views/common/symbol_icons.h"

#include <array>
#include <utility>

namespace tavrin {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kSymbolIcons{{
    {"bolt.circle", "tavrin-bolt-circle-symbolic"},
    {"doc.on.doc", "edit-copy-symbolic"},
    {"exclamationmark.triangle", "dialog-warning-symbolic"},
    {"magnifyingglass", "system-search-symbolic"},
    {"network", "network-wired-symbolic"},
    {"xmark.circle", "tavrin-xmark-circle-symbolic"},
}};

}  // namespace

std::string iconNameForSymbol(std::string_view symbol) {
    for (const auto& [name, icon] : kSymbolIcons) {
        if (name == symbol) return std::string(icon);
    }
    return "image-missing";
}

std::vector<std::string> iconSymbols() {
    std::vector<std::string> symbols;
    for (const auto& entry : kSymbolIcons) symbols.emplace_back(entry.first);
    return symbols;
}

}  // namespace tavrin
