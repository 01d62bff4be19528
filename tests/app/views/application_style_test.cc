// The one stylesheet as GTK reads it: a rule GTK cannot parse is silently
// dropped at run time, and an unclosed block swallows every rule after it,
// so any parsing error here is a fault.
#include <gtest/gtest.h>

#include <gtkmm.h>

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

}  // namespace
}  // namespace tavrin
