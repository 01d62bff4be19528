// The monitoring loop over the real branch cache and a real private tmux
// server, with repositories whose HEAD no one can read to its end.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/services/tmux_client.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/command_list_model_fixture.h"
#include "core/command_runtime_process_runner.h"
#include "core/command_store.h"
#include "support/app/real_command_list_model.h"
#include "support/bounded_fifo_call.h"
#include "support/isolated_tmux.h"

namespace tavrin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using State = app::CommandRuntimeState;

TEST(CommandListModelHostileHead, AFifoOrDeviceHeadAboveAFolderHoldsUpNoPass) {
    IsolatedTmux world;
    ApplicationPaths paths(world.dataRoot());
    // A FIFO HEAD and one linked to /dev/zero, each in a parent of the
    // command's folder; and a sound repository beside them.
    const fs::path fifo = world.root() / "fifo parent" / ".git" / "HEAD";
    fs::create_directories(fifo.parent_path());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = world.root() / "zero parent" / ".git" / "HEAD";
    fs::create_directories(zero.parent_path());
    fs::create_symlink("/dev/zero", zero);
    const fs::path sound = world.root() / "sound";
    fs::create_directories(sound);
    ASSERT_EQ(CommandRuntimeProcessRunner::run("/usr/bin/git", {"init", "-q", "-b", "main", sound.string()}).status, 0);

    auto make = [&](const std::string& name, const fs::path& folder) {
        fs::create_directories(folder);
        return SavedCommand::make(Uuid::random(), name, folder.string(), "sleep 60", Timestamp::now());
    };
    auto underFifo = make("fifo", fifo.parent_path().parent_path() / "app" / "src");
    auto underZero = make("zero", zero.parent_path().parent_path() / "app");
    auto inSound = make("sound", sound);
    CommandStore(paths).save({underFifo, underZero, inSound}, 1);
    TmuxClient(std::nullopt, paths, fs::path("/bin/zsh"), CommandListModel::kOpenFileLimit).start(underFifo);

    auto runtime = std::make_shared<ManualMainLoopRuntime>();
    auto model = makeRealCommandListModel(paths, runtime, world.root() / "settings.json", std::make_shared<FakeClipboard>());
    Cancellation cancellation;
    model->monitor(cancellation, [] {});
    EXPECT_TRUE(runtime->runUntilIdle());
    EXPECT_EQ(model->runtimeState(underFifo), State::running);
    EXPECT_EQ(model->gitBranchesByCommandID().get(), (std::map<Uuid, std::string>{{inSound.id, "main"}}));

    // Stopped over tmux: idle within a few passes, each of which ends.
    world.tmux({"kill-session", "-t", underFifo.sessionName()});
    int passes = 0;
    while (model->runtimeState(underFifo) != State::idle && passes < 3) {
        EXPECT_TRUE(runtime->advance(1s)) << "pass " << passes + 1 << " did not end";
        ++passes;
    }
    EXPECT_EQ(model->runtimeState(underFifo), State::idle);
    EXPECT_EQ(model->gitBranchesByCommandID().get(), (std::map<Uuid, std::string>{{inSound.id, "main"}}));

    cancellation.cancel();
    // A lookup stuck in the FIFO would keep the runtime from ending.
    for (int attempt = 0; !runtime->runUntilIdle(1s); ++attempt) {
        ASSERT_LT(attempt, 30) << "a lookup never ended";
        releaseFifoReaders({fifo});
    }
}

}  // namespace
}  // namespace tavrin::testing
