#pragma once

#include <string>
#include <string_view>

#include "core/json_writer.h"

namespace tavrin {

// The flat key/value frontmatter between the two "---" lines that head
// "SKILL.md", as a JSON object of scalars (text, boolean, 64-bit integer,
// double, null). Nothing else of YAML is understood. Requires "name" and
// "description" with text values. Throws MCPServerError::invalidSkill with the
// message an agent or the start-up line shows.
Json parseFrontmatter(std::string_view bytes);

// One frontmatter value: quoted text (quotes removed, no escapes), true/false,
// null/~, a signed 64-bit integer, a C-locale floating-point number, else the
// text itself.
Json parseScalar(std::string_view value);

}  // namespace tavrin
