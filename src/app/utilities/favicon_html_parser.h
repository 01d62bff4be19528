#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// Finds the icon URLs a web page names, with three regular expressions and no
// HTML parser: the `link` tags whose rel names an icon, or, when none does, any
// href or content value that looks like an icon image path. Stateless.
class FaviconHTMLParser {
public:
    // Absolute URLs in document order, repeats kept; relative values resolve
    // against `baseURL`, the root the page was requested from.
    static std::vector<std::string> iconURLs(std::string_view html, std::string_view baseURL);

    // One tag's attributes: lower-cased name to value as written (quotes
    // removed, no entity decoding); a later repeat of a name wins.
    static std::map<std::string, std::string> attributes(std::string_view tag);

    // The broad pattern alone.
    static std::vector<std::string> fallbackIconURLs(std::string_view html, std::string_view baseURL);
};

}  // namespace tavrin
