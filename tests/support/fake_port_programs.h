#pragma once

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace tavrin::testing {

// Stand-ins for lsof and ps whose output and exit status a test sets, which
// count their runs, and whose lsof can be held until the test releases it.
class FakePortPrograms {
public:
    FakePortPrograms();

    std::filesystem::path lsof() const { return dir_ / "lsof"; }
    std::filesystem::path ps() const { return dir_ / "ps"; }

    void setLsof(const std::string& output, int status = 0, const std::string& error = "");
    void setPs(const std::string& output, int status = 0, const std::string& error = "");

    // While held, lsof waits (at most 30 s) before it prints.
    void holdLsof();
    void releaseLsof();

    int lsofRuns() const;

private:
    void write(const std::string& name, const std::string& text) const;

    TempDir dir_;
};

}  // namespace tavrin::testing
