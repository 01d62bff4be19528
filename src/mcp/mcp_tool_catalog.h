#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_writer.h"

namespace tavrin {

// The ten command tools, in catalog order.
enum class MCPTool {
    listCommands,
    createCommand,
    editCommand,
    deleteCommand,
    runCommand,
    stopCommand,
    restartCommand,
    queryCommandState,
    getCommandLog,
    tailCommandLog,
};

inline constexpr std::array<MCPTool, 10> kMCPTools = {
    MCPTool::listCommands,   MCPTool::createCommand,  MCPTool::editCommand,       MCPTool::deleteCommand,
    MCPTool::runCommand,     MCPTool::stopCommand,    MCPTool::restartCommand,    MCPTool::queryCommandState,
    MCPTool::getCommandLog,  MCPTool::tailCommandLog,
};

// The name an agent calls the tool by ("list_commands", ...).
std::string_view toolName(MCPTool tool);

// The tool of that exact (case-sensitive) name.
std::optional<MCPTool> toolNamed(std::string_view name);

// The ten tool definitions that "tools/list" returns, in catalog order: name,
// title, description, input schema and behaviour hints.
Json toolDefinitions();

// {"tools": toolDefinitions()} written compactly; fixed, so written once.
const std::string& serializedToolsListResult();

}  // namespace tavrin
