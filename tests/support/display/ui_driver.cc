/*
 * Drives GTK widgets through the real X server in tests. It shows and resizes windows and waits
 * until GTK agrees, maps widget coordinates to root-window pixels, sends pointer and key input
 * with xdotool, captures the screen with import, and reads the clipboard back. External tools go
 * through run, which throws on a non-zero status, so a failing tool fails the test. The waits
 * iterate the default main context, so these helpers belong on the thread that runs it.
 */
#include "support/display/ui_driver.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "app/services/process_runner.h"
#include "support/display/test_display.h"
#include "support/display/x11_windows.h"

namespace tavrin::testing {
namespace {

void run(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    const ProcessOutput output = ProcessRunner::run(program, arguments);
    if (output.terminationStatus != 0) {
        // The tool's standard error goes into the message.
        throw std::runtime_error(program.string() + " failed: " + output.standardError);
    }
}

void xdotool(const std::vector<std::string>& arguments) { run("/usr/bin/xdotool", arguments); }

}  // namespace

void showAndWait(Gtk::Window& window) {
    window.present();
    const bool shown = iterateUntil([&] {
        // GTK's view (mapped with a non-zero size) and the server's view (viewable, which needs
        // mapped parents) must both hold.
        return window.get_mapped() && window.get_width() > 0 && window.get_height() > 0 && isViewable(window);
    });
    if (!shown) throw std::runtime_error("the window was not shown");
    // One more frame, so what tests measure and photograph is laid out.
    iterateFor(std::chrono::milliseconds(100));
}

void resizeAndWait(Gtk::Window& window, int width, int height) {
    resizeSurface(window, width, height);
    // Sizes must match exactly; any size change by the window manager or by size constraints ends
    // in a timeout and a throw.
    const bool resized = iterateUntil([&] { return window.get_width() == width && window.get_height() == height; });
    if (!resized) throw std::runtime_error("the window kept its size");
    iterateFor(std::chrono::milliseconds(100));
}

ScreenPoint screenPoint(Gtk::Widget& widget, double x, double y) {
    // Through the widget's own surface: a popover has one of its own.
    auto* native = widget.get_native();
    if (!native) throw std::runtime_error("the widget is not in a window");
    auto* nativeWidget = dynamic_cast<Gtk::Widget*>(native);
    double inNativeX = 0, inNativeY = 0;
    // The point goes first into the native widget's coordinates, then the surface transform, then
    // the X origin of the surface. For example, (10, 5) lying at (20, 30) in the native, a
    // transform of (0, 0) and an origin of (100, 200) give (130, 235). The fractional parts are
    // truncated.
    gtk_widget_translate_coordinates(widget.gobj(), nativeWidget->gobj(), x, y, &inNativeX, &inNativeY);
    double surfaceX = 0, surfaceY = 0;
    native->get_surface_transform(surfaceX, surfaceY);
    const ScreenPoint origin = surfaceOrigin(*native);
    return {origin.x + static_cast<int>(surfaceX + inNativeX), origin.y + static_cast<int>(surfaceY + inNativeY)};
}

ScreenPoint centreOf(Gtk::Widget& widget) {
    // Odd sizes give a half pixel here, which screenPoint truncates.
    return screenPoint(widget, widget.get_width() / 2.0, widget.get_height() / 2.0);
}

void movePointer(ScreenPoint point) {
    // No --sync: it can wait long when the pointer is there already. xdotool
    // closes its connection on exit, which waits for the server to take the move.
    xdotool({"mousemove", std::to_string(point.x), std::to_string(point.y)});
}

void click(ScreenPoint point, int button) {
    movePointer(point);
    // xdotool clicks wherever the pointer is, so the move comes first.
    xdotool({"click", std::to_string(button)});
}

void pressButton(ScreenPoint point, int button) {
    movePointer(point);
    xdotool({"mousedown", std::to_string(button)});
}

// No move: the button is released wherever the pointer is now, as at the end of a drag.
void releaseButton(int button) { xdotool({"mouseup", std::to_string(button)}); }

void pressKey(const std::string& keys) { xdotool({"key", keys}); }

std::filesystem::path screenshot(const std::string& label) {
    // Let GTK draw what the test just changed.
    iterateFor(std::chrono::milliseconds(150));
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test the name starts with "display". For example, label "open" in
    // Suite.Case gives "Suite.Case-open.png", and the same label overwrites an earlier file.
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("display");
    name += "-" + label + ".png";
    const auto folder = TestDisplay::artifactsDirectory();
    std::filesystem::create_directories(folder);
    const auto file = folder / name;
    // "-window root" captures the whole screen of the test display.
    run("/usr/bin/import", {"-display", TestDisplay::current().name(), "-window", "root", file.string()});
    return file;
}

std::string clipboardText(Gtk::Widget& widget) {
    std::optional<std::string> text;
    auto clipboard = widget.get_clipboard();
    // A read error also sets text, to "", so the wait below ends either way.
    clipboard->read_text_async([&](const Glib::RefPtr<Gio::AsyncResult>& result) {
        try {
            text = clipboard->read_text_finish(result);
        } catch (const Glib::Error&) {
            text = "";
        }
    });
    // On timeout the expectation fails and "" is returned.
    EXPECT_TRUE(iterateUntil([&] { return text.has_value(); }));
    return text.value_or("");
}

}  // namespace tavrin::testing
