/*
 * Puts two texts in turn through `GdkClipboard` and reads the display's clipboard back
 * asynchronously, pumping the default main context for up to 5 s. Only the second text, with its
 * newlines and non-ASCII character, must come back unchanged.
 */
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <gdkmm/display.h>
#include <glibmm/main.h>

#include <chrono>
#include <optional>

#include "platform/gdk_clipboard.h"
#include "support/display/test_display.h"

namespace tavrin {
namespace {

TEST(GdkClipboard, PutsPlainTextOnTheDisplaysClipboard) {
    // The display of this binary's test fixture, GTK started on it.
    auto gdkDisplay = Gdk::Display::get_default();
    ASSERT_TRUE(gdkDisplay);

    GdkClipboard clipboard;
    clipboard.setText("first");
    clipboard.setText("line one\nline two ’\n");

    std::optional<Glib::ustring> read;
    auto board = gdkDisplay->get_clipboard();
    board->read_text_async([&](Glib::RefPtr<Gio::AsyncResult>& result) { read = board->read_text_finish(result); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!read && std::chrono::steady_clock::now() < deadline) Glib::MainContext::get_default()->iteration(false);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->raw(), "line one\nline two ’\n");
}

}  // namespace
}  // namespace tavrin
