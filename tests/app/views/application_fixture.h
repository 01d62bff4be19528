#pragma once

#include <gtkmm.h>

#include <memory>

#include "app/shell/application_event_monitor.h"
#include "support/display/test_display.h"

namespace tavrin::testing {

// A registered application on the test display (its windows get the
// application-wide monitors) under a window manager, so windows take focus
// and give it up as a user's would.
class ApplicationFixture {
public:
    ApplicationFixture() {
        TestDisplay::current().startWindowManager();
        // One per process: an application object exports itself on the bus once.
        static const Glib::RefPtr<Gtk::Application> application = [] {
            auto made = Gtk::Application::create("com.tavrin.tests.hotkeys", Gio::Application::Flags::NON_UNIQUE);
            made->register_application();
            return made;
        }();
        application_ = application;
        monitor_ = std::make_shared<ApplicationEventMonitor>(application_);
    }

    const Glib::RefPtr<Gtk::Application>& application() const { return application_; }
    const std::shared_ptr<ApplicationEventMonitor>& monitor() const { return monitor_; }

private:
    Glib::RefPtr<Gtk::Application> application_;
    std::shared_ptr<ApplicationEventMonitor> monitor_;
};

}  // namespace tavrin::testing
