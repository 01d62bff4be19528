#include <gtest/gtest.h>

#include "app/viewmodels/update_controller.h"

namespace tavrin {
namespace {

// An updater the test drives: it records what the controller asks and hands
// the test the callbacks.
class FakeUpdater : public SoftwareUpdater {
public:
    void start(Callbacks given) override {
        ++starts;
        callbacks = std::move(given);
    }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void checkForUpdatesInBackground() override { ++backgroundChecks; }
    bool canCheckForUpdates() const override { return checkAllowed; }
    void checkForUpdates() override { ++userChecks; }

    // The framework found and downloaded `version`; returns the install count.
    bool offer(const std::string& version) {
        return callbacks.willInstallUpdateOnQuit(UpdateItem{version}, [this] { ++installs; });
    }

    Callbacks callbacks;
    bool automatic = true;
    bool checkAllowed = true;
    int starts = 0, backgroundChecks = 0, userChecks = 0, installs = 0;
};

struct State {
    bool ready;
    bool installing;
    std::optional<std::string> version;
};

void expectState(const UpdateController& controller, const State& state, const char* where) {
    EXPECT_EQ(controller.isReadyToInstall().get(), state.ready) << where;
    EXPECT_EQ(controller.isInstalling().get(), state.installing) << where;
    EXPECT_EQ(controller.readyVersion().get(), state.version) << where;
}

TEST(UpdateControllerTest, StartsTheUpdaterAndChecksInTheBackgroundOnlyWhenAutomatic) {
    for (bool automatic : {true, false}) {
        auto updater = std::make_shared<FakeUpdater>();
        updater->automatic = automatic;
        UpdateController controller(updater);
        EXPECT_EQ(updater->starts, 1);
        EXPECT_EQ(updater->backgroundChecks, automatic ? 1 : 0);
        EXPECT_EQ(updater->userChecks, 0);
        expectState(controller, {false, false, std::nullopt}, "fresh");
    }
}

TEST(UpdateControllerTest, FollowsTheUpdatersCallbacksThroughItsStates) {
    auto updater = std::make_shared<FakeUpdater>();
    UpdateController controller(updater);

    // Idle: a check starts only when the updater allows one.
    updater->checkAllowed = false;
    controller.checkForUpdates();
    EXPECT_EQ(updater->userChecks, 0);
    updater->checkAllowed = true;
    controller.checkForUpdates();
    EXPECT_EQ(updater->userChecks, 1);
    controller.installAndRelaunch();  // no handler: nothing
    expectState(controller, {false, false, std::nullopt}, "idle");

    // Ready, and a second offer replaces version and handler.
    EXPECT_TRUE(updater->offer("1.4.2"));
    expectState(controller, {true, false, "1.4.2"}, "ready");
    EXPECT_TRUE(updater->offer("2.0"));
    expectState(controller, {true, false, "2.0"}, "ready again");

    // "Check for Updates" while ready installs instead of checking.
    controller.checkForUpdates();
    EXPECT_EQ(updater->installs, 1);
    EXPECT_EQ(updater->userChecks, 1);
    expectState(controller, {true, true, "2.0"}, "installing");

    // The framework's own will-install changes only the installing flag.
    updater->callbacks.willInstallUpdate(UpdateItem{"2.0"});
    expectState(controller, {true, true, "2.0"}, "will install");

    // An abort clears everything, and the old handler is gone.
    updater->callbacks.didAbort("network");
    expectState(controller, {false, false, std::nullopt}, "aborted");
    controller.installAndRelaunch();
    EXPECT_EQ(updater->installs, 1);

    // Will-install arriving in Idle: installing without a button.
    updater->callbacks.willInstallUpdate(UpdateItem{"3.0"});
    expectState(controller, {false, true, std::nullopt}, "will install from idle");
}

TEST(UpdateControllerTest, InstallingRunsTheHandlerEachTimeItIsAskedAndNotifiesOnce) {
    auto updater = std::make_shared<FakeUpdater>();
    UpdateController controller(updater);
    int installingChanges = 0;
    controller.isInstalling().signalChanged().connect([&] { ++installingChanges; });
    updater->offer("2.0");
    controller.installAndRelaunch();
    EXPECT_EQ(updater->installs, 1);
    EXPECT_EQ(installingChanges, 1);
    EXPECT_TRUE(controller.isInstalling());
}

TEST(UpdateControllerTest, CallbacksAfterTheControllerIsGoneDoNothing) {
    auto updater = std::make_shared<FakeUpdater>();
    { UpdateController controller(updater); }
    EXPECT_FALSE(updater->offer("2.0"));
    updater->callbacks.willInstallUpdate(UpdateItem{"2.0"});
    updater->callbacks.didAbort("late");
}

}  // namespace
}  // namespace tavrin
