#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/viewmodels/command_list_model.h"

namespace tavrin {

// A drop of `idStrings` at `offset` between the rows of a table showing
// `shown`: moves the dragged command in the model's stored order to just
// before the shown row at the offset (just after the last shown row for the
// row count). Texts that name no stored command change nothing.
void dropIntoCommandTable(CommandListModel& model, const std::vector<SavedCommand>& shown,
                          const std::vector<std::string>& idStrings, std::int64_t offset);

}  // namespace tavrin
