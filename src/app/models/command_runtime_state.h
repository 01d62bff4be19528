#pragma once

namespace tavrin::app {

// A command's run state as the user sees it, which every row, card and button
// draws. Not the core's record of the same name (idle or running, and whether
// a session exists): the list model derives this one from its stopping,
// starting and running sets, in that order of precedence. Never stored.
enum class CommandRuntimeState { idle, starting, running, stopping };

}  // namespace tavrin::app
