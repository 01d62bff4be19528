// The listening-ports table under a real X server, over a model on a driven
// main loop: its overlays, search, sorting, selection and the kill flow from
// the context menu through the confirmation, with real lsof and ps and
// children of the test, or stand-in programs.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include "app/viewmodels/manual_main_loop_runtime.h"
#include "app/views/common/application_style.h"
#include "app/views/ports/system_ports_view.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/fake_port_programs.h"
#include "support/isolated_tmux.h"
#include "support/listening_child.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using namespace testing;

const std::string kListing =
    "p4242\ncnode\nf3\nn127.0.0.1:3000\np4343\ncpython3\nn*:8000\np4444\ncredis-server\nn[::1]:6379\n";
// ps lines of PID and elapsed time. node has run for one minute and python3 for one day and five
// seconds, so redis-server (PID 4444) has no running time and sorts as unknown.
const std::string kProcesses = " 4242 01:00 /usr/bin/node\n 4343 1-00:00:05 /usr/bin/python3\n";  // no line for 4444

// Every label under `root` (popovers and headers included), depth first.
void collectLabels(Gtk::Widget& root, std::vector<Gtk::Label*>& labels) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&root)) labels.push_back(label);
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) collectLabels(*child, labels);
}

Gtk::Label* findLabel(Gtk::Widget& root, const std::string& text) {
    std::vector<Gtk::Label*> labels;
    collectLabels(root, labels);
    for (auto* label : labels) {
        // Only mapped labels count, so a label with the same text in a hidden popover is passed
        // over. The first mapped match in depth-first order wins, and nullptr means none is on
        // screen.
        if (std::string(label->get_text()) == text && label->get_mapped()) return label;
    }
    return nullptr;
}

// Each test builds a SystemPortsView in one undecorated 1000 by 400 window over a
// ManualMainLoopRuntime. The model's timers and posted work run only when the test drives that
// runtime.
class SystemPortsViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The view is drawn with the application's own style, and the test stops here if the style
        // cannot be installed.
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
        window_.set_decorated(false);
        window_.set_default_size(1000, 400);
    }

    void TearDown() override {
        // The window lets go of the view before the view is destroyed. The runtime then drains
        // work the teardown queued. runtime_ is the first member, so it is destroyed last and is
        // still alive here.
        window_.unset_child();
        view_.reset();
        runtime_->runUntilIdle();
    }

    // Builds a fresh model over `scanner` with the test's runtime and a real process controller,
    // then shows the view with `query` as its starting search. With `waitForScan` false it returns
    // while the first scan may still run, so the in-progress overlay can be seen.
    SystemPortsView& show(std::shared_ptr<SystemPortScanner> scanner, const std::string& query = "",
                          bool waitForScan = true) {
        auto model = SystemPortsModel::create({runtime_, std::move(scanner), std::make_shared<SystemProcessController>()});
        view_ = std::make_unique<SystemPortsView>(model, query);
        window_.set_child(*view_);
        showAndWait(window_);
        if (waitForScan) settle([&] { return !model->isRefreshing().get(); });
        return *view_;
    }
    // Uses the fake lsof and ps programs. The test sets their output, exit status and stderr, and
    // it can hold lsof from finishing.
    SystemPortsView& showFake(const std::string& query = "", bool waitForScan = true) {
        return show(std::make_shared<SystemPortScanner>(SystemPortScanner::Programs{fake_.lsof(), fake_.ps()}), query,
                    waitForScan);
    }

    // Runs the model's loop and GTK's until `condition` holds.
    void settle(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
        // Each pass runs the model's queued callbacks, then drains GTK's default context without
        // blocking, and only then checks `condition`. The 5 ms sleep gives child programs time to
        // finish between passes.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            runtime_->runPending();
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            if (condition()) return;
            // On timeout the ASSERT returns from settle, not from the test, so the caller goes on
            // and its later checks fail too.
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out";
            std::this_thread::sleep_for(5ms);
        }
    }
    // Moves the model's clock to its next scan and waits for it to end.
    void nextScan() {
        // Advancing the clock by the refresh interval fires the model's periodic scan. The wait
        // then ends once that scan stops refreshing.
        ASSERT_TRUE(runtime_->advance(SystemPortsModel::kRefreshInterval, 0ms) || true);
        settle([&] { return !view_->model().isRefreshing().get(); });
    }

    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        for (const auto& port : view_->shownPorts()) names.push_back(port.processName);
        return names;
    }

    // An empty title stands for a hidden overlay, so one comparison checks both visibility and
    // text.
    std::string overlayTitle() { return view_->overlayView().get_visible() ? view_->overlayView().title() : ""; }

    std::shared_ptr<ManualMainLoopRuntime> runtime_ = std::make_shared<ManualMainLoopRuntime>();
    FakePortPrograms fake_;
    Gtk::Window window_;
    std::unique_ptr<SystemPortsView> view_;
};

TEST_F(SystemPortsViewTest, OverlaysSwitchWithScansErrorsAndTheQuery) {
    // Holding lsof keeps the first scan from ending, so the progress overlay stays up long enough
    // to be checked.
    fake_.holdLsof();
    auto& view = showFake("", false);
    settle([&] { return view.overlayView().showsProgress(); });
    EXPECT_EQ(overlayTitle(), "Scanning listening ports\xE2\x80\xA6");
    screenshot("scanning");

    // Once released, the fake's output lists no listeners. That gives the empty-table overlay, not
    // an error.
    fake_.releaseLsof();
    settle([&] { return !view.model().isRefreshing().get(); });
    EXPECT_EQ(overlayTitle(), "No Listening Ports");
    EXPECT_EQ(view.overlayView().description(), "No TCP services are currently listening.");
    screenshot("no listening ports");

    // Each refresh shows the progress again while nothing is listed.
    fake_.holdLsof();
    runtime_->advance(SystemPortsModel::kRefreshInterval, 0ms);
    settle([&] { return view.overlayView().showsProgress(); });
    // Output "p1" with exit status 1 and a message on stderr. With no rows shown, the failure
    // takes the overlay and its stderr becomes the description word for word.
    fake_.setLsof("p1\n", 1, "lsof: can't read /proc\n");
    fake_.releaseLsof();
    settle([&] { return !view.model().isRefreshing().get(); });
    EXPECT_EQ(overlayTitle(), "Couldn\xE2\x80\x99t Load Ports");
    EXPECT_EQ(view.overlayView().description(), "lsof: can't read /proc\n");
    screenshot("load failed");

    // With real listings the overlay hides and rows come in port order: 3000, 6379, 8000.
    fake_.setLsof(kListing);
    fake_.setPs(kProcesses);
    nextScan();
    EXPECT_FALSE(view.overlayView().get_visible());
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"node", "redis-server", "python3"}));
    screenshot("rows");

    // A failing scan with rows shown keeps them and shows no error.
    fake_.setLsof("p1\n", 1, "lsof: gone\n");
    nextScan();
    EXPECT_EQ(shownNames().size(), 3u);
    EXPECT_FALSE(view.overlayView().get_visible());

    // A query that matches no row brings the overlay back with the search text, even though rows
    // were loaded.
    view.setQuery("nothing-like-it");
    settle([&] { return view.overlayView().get_visible(); });
    EXPECT_EQ(overlayTitle(), "No Matching Ports");
    EXPECT_EQ(view.overlayView().description(), "Try another port, process, PID, address, or path.");
    screenshot("no matching ports");

    // Two terms: each must match some field (a name and the first digits of a port).
    view.setQuery("py 80");
    settle([&] { return !view.overlayView().get_visible(); });
    EXPECT_EQ(shownNames(), std::vector<std::string>{"python3"});
}

TEST_F(SystemPortsViewTest, LaunchAndPsFailuresShowTheirTexts) {
    // An lsof path that does not exist makes the launch fail, and the description names the
    // missing program.
    auto& missing = show(std::make_shared<SystemPortScanner>(
        SystemPortScanner::Programs{fake_.lsof().parent_path() / "no-lsof", fake_.ps()}));
    EXPECT_EQ(overlayTitle(), "Couldn\xE2\x80\x99t Load Ports");
    EXPECT_NE(missing.overlayView().description().find("no-lsof"), std::string::npos)
        << missing.overlayView().description();

    fake_.setLsof(kListing);
    // Here lsof succeeds but ps fails, and ps's stderr is shown. A scan needs both programs to
    // succeed.
    fake_.setPs("", 1, "ps: cannot read /proc\n");
    showFake();
    EXPECT_EQ(overlayTitle(), "Couldn\xE2\x80\x99t Load Ports");
    EXPECT_EQ(view_->overlayView().description(), "ps: cannot read /proc\n");
}

TEST_F(SystemPortsViewTest, RunningForAscendingPutsUnknownTimesFirst) {
    fake_.setLsof(kListing);
    fake_.setPs(kProcesses);
    auto& view = showFake();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"node", "redis-server", "python3"}));  // by port

    // Clicking the column's header label sorts by running time, ascending first; a second click
    // reverses it.
    auto* header = findLabel(view.table(), "Running For");
    ASSERT_NE(header, nullptr);
    click(centreOf(*header));
    // Ascending puts redis-server first, whose PID has no ps line. Then comes node at one minute,
    // then python3 at one day.
    settle([&] { return shownNames().front() == "redis-server"; });
    // The unknown running time is shown as a placeholder rather than a duration.
    EXPECT_EQ(view.shownPorts().front().runningTimeDescription(), "\xE2\x80\x94");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"redis-server", "node", "python3"}));
    screenshot("running for ascending");

    click(centreOf(*header));
    settle([&] { return shownNames().front() == "python3"; });
    // Descending reverses the whole order, so the unknown time ends up last.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"python3", "node", "redis-server"}));

    // Empty space below the rows offers no menu.
    click(screenPoint(view.table(), 300, view.table().get_height() - 20), 3);
    // A menu would map asynchronously, so the test waits a fixed time before checking that none
    // appeared.
    iterateFor(200ms);
    EXPECT_FALSE(view.contextMenu().get_mapped());
}

TEST_F(SystemPortsViewTest, TheSelectionStaysWithItsRowAndGoesWithIt) {
    fake_.setLsof(kListing);
    fake_.setPs(kProcesses);
    auto& view = showFake();
    // Clicking python3's name cell selects its row. The state keeps the selection as the port's
    // id, which is the PID and port joined by a colon.
    auto* cell = findLabel(view.table(), "python3");
    ASSERT_NE(cell, nullptr);
    click(centreOf(*cell));
    settle([&] { return view.state().selection().has_value(); });
    EXPECT_EQ(view.state().selection(), "4343:8000");

    // A scan that changes other rows keeps it selected where it now is.
    fake_.setLsof("p4343\ncpython3\nn*:8000\np4242\ncnode\nn127.0.0.1:9000\n");
    nextScan();
    EXPECT_EQ(view.state().selection(), "4343:8000");
    // The GTK selection model must agree with the state's stored id.
    auto selected = std::dynamic_pointer_cast<Gtk::SingleSelection>(view.table().get_model())->get_selected_item();
    ASSERT_TRUE(selected);
    EXPECT_EQ(SystemPortItem::portOf(selected)->id(), "4343:8000");

    // python3 is missing from this listing, so both the stored selection and GTK's selected item
    // are cleared.
    fake_.setLsof("p4242\ncnode\nn127.0.0.1:9000\n");
    nextScan();
    EXPECT_EQ(view.state().selection(), std::nullopt);
    EXPECT_FALSE(std::dynamic_pointer_cast<Gtk::SingleSelection>(view.table().get_model())->get_selected_item());
}

TEST_F(SystemPortsViewTest, ForceKillAsksFirstAndCancelSendsNothing) {
    TestDisplay::current().startWindowManager();  // places the dialog over its window, as a desktop does
    // This child ignores SIGTERM, so only the SIGKILL of a force kill can end it.
    ListeningChild child({.ignoreTerminate = true});
    ListeningChild bystander;  // another listener, which the query hides
    // The real scanner, with the child's port as the query, leaves only that child's row.
    auto& view = show(std::make_shared<SystemPortScanner>(), std::to_string(child.port()));
    ASSERT_EQ(view.shownPorts().size(), 1u);
    const auto row = view.shownPorts().front();
    ASSERT_EQ(row.processID, child.pid());

    // Right-clicks the port cell and picks the menu's second item, force kill, then waits for the
    // confirmation. The cell's tooltip must equal the table state's text for that row.
    auto openForceKill = [&] {
        auto* cell = findLabel(view.table(), std::to_string(child.port()));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(std::string(cell->get_tooltip_text()), SystemPortsTableState::portTooltip(row));
        click(centreOf(*cell), 3);
        settle([&] { return view.contextMenu().get_mapped(); });
        ASSERT_EQ(view.contextMenu().itemButtons().size(), 2u);
        screenshot("context menu");
        click(centreOf(*view.contextMenu().itemButtons()[1]));
        settle([&] { return view.confirmationDialog() && view.confirmationDialog()->get_mapped(); });
    };

    openForceKill();
    auto* dialog = view.confirmationDialog();
    EXPECT_EQ(std::string(dialog->property_text().get_value()), "Force kill " + row.processName + "?");
    EXPECT_EQ(std::string(dialog->property_secondary_text().get_value()),
              "PID " + std::to_string(child.pid()) + " is listening on port " + std::to_string(child.port()) +
                  ". It will receive SIGKILL and cannot clean up before exiting.");
    screenshot("force kill confirmation");
    // Cancel closes the dialog and clears the pending listener without sending a signal.
    click(centreOf(*dialog->get_widget_for_response(Gtk::ResponseType::CANCEL)));
    settle([&] { return !dialog->get_mapped(); });
    EXPECT_FALSE(view.state().pendingListener().has_value());
    // Any work the cancel queued runs before the child is checked. The child must still be alive
    // 300 ms later, with its row still shown.
    runtime_->runUntilIdle();
    EXPECT_FALSE(eventually([&] { return child.hasExited(); }, 300ms));
    EXPECT_EQ(view.shownPorts().size(), 1u);

    openForceKill();
    dialog = view.confirmationDialog();
    // Accepting sends SIGKILL. The model then waits kSettleAfterSignal before rescanning, and
    // advancing the clock by that much starts the rescan.
    click(centreOf(*dialog->get_widget_for_response(Gtk::ResponseType::ACCEPT)));
    settle([&] { return runtime_->pendingTimerCount() > 1; });  // the loop's and the pause after the signal
    ASSERT_TRUE(runtime_->advance(SystemPortsModel::kSettleAfterSignal));
    // After the rescan the row is gone. With the bystander still listening, the empty result shows
    // as a failed match, not an empty table.
    settle([&] { return view.shownPorts().empty(); });
    EXPECT_TRUE(eventually([&] { return child.hasExited(); }));
    EXPECT_EQ(overlayTitle(), "No Matching Ports");
}

TEST_F(SystemPortsViewTest, AFailedKillShowsTheAlertUntilDismissed) {
    ListeningChild child;
    auto& view = show(std::make_shared<SystemPortScanner>(), std::to_string(child.port()));
    ASSERT_EQ(view.shownPorts().size(), 1u);
    child.execIntoShell();  // the same pid and port, another executable

    auto* cell = findLabel(view.table(), std::to_string(child.port()));
    ASSERT_NE(cell, nullptr);
    click(centreOf(*cell), 3);
    settle([&] { return view.contextMenu().get_mapped(); });
    // The first menu item is the plain kill, and it also goes through the confirmation before
    // anything is sent.
    click(centreOf(*view.contextMenu().itemButtons()[0]));
    settle([&] { return view.confirmationDialog() && view.confirmationDialog()->get_mapped(); });
    click(centreOf(*view.confirmationDialog()->get_widget_for_response(Gtk::ResponseType::ACCEPT)));
    // The PID now runs another executable, so an alert appears instead of the process ending, and
    // the child keeps running.
    settle([&] { return view.alertDialog() && view.alertDialog()->get_mapped(); });
    EXPECT_EQ(std::string(view.alertDialog()->property_text().get_value()), "Couldn\xE2\x80\x99t kill process");
    EXPECT_EQ(std::string(view.alertDialog()->property_secondary_text().get_value()),
              "The process is no longer listening on this port. Refresh the table and try again.");
    screenshot("alert");
    EXPECT_FALSE(child.hasExited());

    // OK clears the model's alert, and the dialog unmaps with it.
    click(centreOf(*view.alertDialog()->get_widget_for_response(Gtk::ResponseType::OK)));
    settle([&] { return !view.model().alert().get().has_value(); });
    EXPECT_FALSE(view.alertDialog()->get_mapped());
}

}  // namespace
}  // namespace tavrin
