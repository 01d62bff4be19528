// The one stylesheet as GTK reads it: a rule GTK cannot parse is silently
// dropped at run time, and an unclosed block swallows every rule after it,
// so any parsing error here is a fault.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "core/tmux_location.h"

namespace tavrin {
namespace {

TEST(ApplicationStyleTest, TheStylesheetParsesWithoutAnyError) {
    const auto resources = resourceDirectory();
    ASSERT_TRUE(resources);
    auto provider = Gtk::CssProvider::create();
    std::vector<std::string> errors;
    provider->signal_parsing_error().connect(
        [&](const Glib::RefPtr<const Gtk::CssSection>& section, const Glib::Error& failure) {
            errors.push_back("line " + std::to_string(section->get_start_location().get_lines() + 1) + ": " +
                             failure.what());
        });
    provider->load_from_path((*resources / "tavrin.css").string());
    EXPECT_EQ(errors, std::vector<std::string>{});
}

// A colour name neither the theme nor the sheet defines draws nothing at all,
// silently: every "@name" used must be defined by one of them.
TEST(ApplicationStyleTest, EveryNamedColourIsDefined) {
    const auto resources = resourceDirectory();
    ASSERT_TRUE(resources);
    std::ifstream file(*resources / "tavrin.css");
    std::stringstream sheet;
    sheet << file.rdbuf();
    auto theme = Gio::Resource::lookup_data_global("/org/gtk/libgtk/theme/Default/Default-light.css");
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(theme->get_data(size));
    const std::string defining = std::string(bytes, size) + sheet.str();

    const std::regex definition("@define-color ([a-z_]+)"), use("@([a-z_]+)");
    std::set<std::string> defined, missing;
    for (std::sregex_iterator it(defining.begin(), defining.end(), definition), end; it != end; ++it) {
        defined.insert((*it)[1]);
    }
    const std::string text = sheet.str();
    for (std::sregex_iterator it(text.begin(), text.end(), use), end; it != end; ++it) {
        const std::string name = (*it)[1];
        if (name != "define" && !defined.count(name)) missing.insert(name);
    }
    EXPECT_EQ(missing, std::set<std::string>{});
}

}  // namespace
}  // namespace tavrin
