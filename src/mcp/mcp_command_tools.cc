#include "mcp/mcp_command_tools.h"

#include <stdexcept>
#include <string>

namespace tavrin {
namespace {

[[noreturn]] void unavailable(MCPTool tool) {
    throw std::runtime_error(std::string(toolName(tool)) + " is not available in this build of the server.");
}

}  // namespace

MCPToolResult MCPCommandTools::call(MCPTool tool, const Json& arguments) {
    switch (tool) {
        case MCPTool::listCommands: return listCommands(arguments);
        case MCPTool::createCommand: return createCommand(arguments);
        case MCPTool::editCommand: return editCommand(arguments);
        case MCPTool::deleteCommand: return deleteCommand(arguments);
        case MCPTool::runCommand: return runCommand(arguments);
        case MCPTool::stopCommand: return stopCommand(arguments);
        case MCPTool::restartCommand: return restartCommand(arguments);
        case MCPTool::queryCommandState: return queryCommandState(arguments);
        case MCPTool::getCommandLog: return getCommandLog(arguments);
        case MCPTool::tailCommandLog: return tailCommandLog(arguments);
    }
    unavailable(tool);
}

MCPToolResult MCPCommandTools::listCommands(const Json&) { unavailable(MCPTool::listCommands); }
MCPToolResult MCPCommandTools::createCommand(const Json&) { unavailable(MCPTool::createCommand); }
MCPToolResult MCPCommandTools::editCommand(const Json&) { unavailable(MCPTool::editCommand); }
MCPToolResult MCPCommandTools::deleteCommand(const Json&) { unavailable(MCPTool::deleteCommand); }
MCPToolResult MCPCommandTools::runCommand(const Json&) { unavailable(MCPTool::runCommand); }
MCPToolResult MCPCommandTools::stopCommand(const Json&) { unavailable(MCPTool::stopCommand); }
MCPToolResult MCPCommandTools::restartCommand(const Json&) { unavailable(MCPTool::restartCommand); }
MCPToolResult MCPCommandTools::queryCommandState(const Json&) { unavailable(MCPTool::queryCommandState); }
MCPToolResult MCPCommandTools::getCommandLog(const Json&) { unavailable(MCPTool::getCommandLog); }
MCPToolResult MCPCommandTools::tailCommandLog(const Json&) { unavailable(MCPTool::tailCommandLog); }

}  // namespace tavrin
