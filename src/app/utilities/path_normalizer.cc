/*
 * Trims the input, then hands it to standardizedAbsolutePath for the rest.
 */
#include "app/utilities/path_normalizer.h"

#include "core/standardized_path.h"
#include "core/text.h"

namespace tavrin {

std::string PathNormalizer::normalize(std::string_view path) { return standardizedAbsolutePath(trimmed(path)); }

}  // namespace tavrin
