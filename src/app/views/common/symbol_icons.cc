/*
 * Maps the symbol names that views ask for to icon theme names through one constant table. A
 * lookup scans the table and falls back to "image-missing" for a name that is not in it.
 * iconSymbols lists every symbol name in table order. Several symbols can share one icon name; for
 * example, both "arrow.clockwise" and "arrow.trianglehead.2.clockwise.rotate.90" give
 * "view-refresh-symbolic".
 */
#include "app/views/common/symbol_icons.h"

#include <utility>

namespace tavrin {
namespace {

// Sorted by symbol name; one row per symbol.
constexpr std::pair<std::string_view, std::string_view> kSymbolIcons[] = {
    {"arrow.clockwise", "view-refresh-symbolic"},
    {"arrow.down", "go-down-symbolic"},
    {"arrow.right.circle", "go-next-symbolic"},
    {"arrow.triangle.branch", "tavrin-branch-symbolic"},
    {"arrow.trianglehead.2.clockwise.rotate.90", "view-refresh-symbolic"},
    {"arrow.up", "go-up-symbolic"},
    {"arrow.up.forward.app", "send-to-symbolic"},
    {"bolt.circle", "tavrin-bolt-circle-symbolic"},
    {"checkmark", "object-select-symbolic"},
    {"checkmark.circle.fill", "emblem-ok-symbolic"},
    {"chevron.down", "pan-down-symbolic"},
    {"chevron.left", "go-previous-symbolic"},
    {"chevron.right", "go-next-symbolic"},
    {"circle.slash", "action-unavailable-symbolic"},
    {"clock", "document-open-recent-symbolic"},
    {"doc.on.doc", "edit-copy-symbolic"},
    {"ellipsis", "view-more-horizontal-symbolic"},
    {"eraser", "edit-clear-all-symbolic"},
    {"exclamationmark.triangle", "dialog-warning-symbolic"},
    {"folder", "folder-symbolic"},
    {"gearshape", "emblem-system-symbolic"},
    {"line.3.horizontal", "open-menu-symbolic"},
    {"list.bullet", "view-list-bullet-symbolic"},
    {"magnifyingglass", "system-search-symbolic"},
    {"network", "network-wired-symbolic"},
    {"pencil", "document-edit-symbolic"},
    {"play.circle", "media-playback-start-symbolic"},
    {"play.fill", "media-playback-start-symbolic"},
    {"plus", "list-add-symbolic"},
    {"plus.square.on.square", "tab-new-symbolic"},
    {"point.3.connected.trianglepath.dotted", "tavrin-point-3-connected-symbolic"},
    {"record.circle.fill", "media-record-symbolic"},
    {"rectangle.compress.vertical", "view-restore-symbolic"},
    {"rectangle.expand.vertical", "view-fullscreen-symbolic"},
    {"rectangle.split.2x1", "view-dual-symbolic"},
    {"rectangle.stack.badge.minus", "list-remove-symbolic"},
    {"sparkles", "tavrin-sparkles-symbolic"},
    {"square.grid.2x2", "view-grid-symbolic"},
    {"stop.fill", "media-playback-stop-symbolic"},
    {"tablecells", "x-office-spreadsheet-symbolic"},
    {"terminal", "utilities-terminal-symbolic"},
    {"trash", "user-trash-symbolic"},
    {"xmark.circle", "tavrin-xmark-circle-symbolic"},
    {"xmark.circle.fill", "edit-clear-symbolic"},
};

}  // namespace

// A linear scan that returns the icon of the first row whose name matches `symbol` exactly, with
// case counted. For example, "chevron.down" gives "pan-down-symbolic", while "Chevron.down"
// matches no row.
std::string iconNameForSymbol(std::string_view symbol) {
    for (const auto& [name, icon] : kSymbolIcons) {
        if (name == symbol) return std::string(icon);
    }
    // An unknown or empty symbol falls through to the standard missing-image icon, so the caller
    // still gets a name it can display.
    return "image-missing";
}

// The names come back in table order, which is sorted, with exactly one entry per row.
std::vector<std::string> iconSymbols() {
    std::vector<std::string> symbols;
    // Each name is copied out of the table's string_view into its own std::string.
    for (const auto& entry : kSymbolIcons) symbols.emplace_back(entry.first);
    return symbols;
}

}  // namespace tavrin
