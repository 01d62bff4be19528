/*
 * Delegates to readLogWindow, asking it to read to the end of the file, and keeps only its text.
 */
#include "app/utilities/log_tail_reader.h"

#include "core/log_window.h"

namespace tavrin {

std::string LogTailReader::read(const std::filesystem::path& file, std::uint64_t startingAt,
                                std::uint64_t maximumBytes) {
    return readLogWindow(file, startingAt, maximumBytes, LogWindowExtent::endOfFile).text;
}

}  // namespace tavrin
