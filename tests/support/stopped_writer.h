#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tavrin::testing {

// A writer process forked from the test that stops for good inside its save,
// once its temporary copy is complete and before the rename, so the test can
// kill it there (SIGKILL, as a crash or `kill -9` would).
class StoppedWriter {
public:
    using Hook = std::function<void()>;

    // The child runs `save` with the hook to install in the store it saves
    // through; the hook never returns.
    explicit StoppedWriter(const std::function<void(Hook)>& save);
    ~StoppedWriter();
    StoppedWriter(const StoppedWriter&) = delete;
    StoppedWriter& operator=(const StoppedWriter&) = delete;

    // True once the child has reached the hook; false when it ended or the
    // deadline passed first.
    bool waitUntilStopped(std::chrono::milliseconds limit = std::chrono::seconds(20));

    // Kills the child with SIGKILL and reaps it.
    void kill();

private:
    pid_t pid_ = -1;
    int signal_ = -1;  // read end: one byte when the child reached the hook
};

// Names in the folder of `file` that begin like its temporary copies
// (".<name>."), sorted.
std::vector<std::string> temporaryCopiesOf(const std::filesystem::path& file);

}  // namespace tavrin::testing
