#pragma once

#include <filesystem>
#include <string>

#include <gtkmm.h>

namespace tavrin::testing {

// A point on the X screen, in root-window pixels.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// Presents the window and waits until it is mapped, sized and has drawn.
void showAndWait(Gtk::Window& window);

// Resizes the window through the X server and waits until GTK has laid it out
// at that size.
void resizeAndWait(Gtk::Window& window, int width, int height);

// Where a point of the widget (in its own coordinates) lies on the screen.
ScreenPoint screenPoint(Gtk::Widget& widget, double x, double y);
ScreenPoint centreOf(Gtk::Widget& widget);

// Real input through the X server (xdotool); each returns once the server has
// the event. Run the main loop afterwards for GTK to see it.
void movePointer(ScreenPoint point);
void click(ScreenPoint point, int button = 1);
void pressButton(ScreenPoint point, int button = 1);
void releaseButton(int button = 1);
void pressKey(const std::string& keys);  // xdotool key names, e.g. "Escape"

// The text on the widget's clipboard, read back through GDK ("" when none can
// be read).
std::string clipboardText(Gtk::Widget& widget);

// The whole screen as a PNG under the artifacts folder, named after the
// running test and `label`; returns its path.
std::filesystem::path screenshot(const std::string& label);

}  // namespace tavrin::testing
