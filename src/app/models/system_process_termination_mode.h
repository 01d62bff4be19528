#pragma once

namespace tavrin {

// How a listener's process is asked to end: SIGTERM, or SIGKILL.
enum class SystemProcessTerminationMode { terminate, force };

}  // namespace tavrin
