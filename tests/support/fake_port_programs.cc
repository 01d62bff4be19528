/*
 * Provides fake lsof and ps shell scripts in a folder and controls them through files beside them.
 * Each run appends a line to <name>.runs, prints <name>.out and <name>.err, and exits with the
 * number in <name>.status; lsof also waits while lsof.hold exists. The setters only rewrite those
 * files, so a change applies from the next run on, without rewriting the scripts.
 */
#include "support/fake_port_programs.h"

#include <algorithm>
#include <sys/stat.h>

namespace tavrin::testing {
namespace {

// A program that prints its files and exits with the stored status. The
// folder's name holds a quote, so the script finds its files beside itself.
std::string script(const std::string& name, bool holdable) {
    // The folder is taken from $0 and every path is quoted, so quotes or spaces in the folder's
    // name do no harm.
    std::string body = "#!/bin/sh\nhere=\"$(dirname \"$0\")\"\necho run >> \"$here/" + name + ".runs\"\n";
    if (holdable) {
        // Waits in 20 ms steps up to 1500 times, about 30 s, then carries on even if the hold file
        // is still there.
        body += "n=0\nwhile [ -e \"$here/" + name + ".hold\" ] && [ $n -lt 1500 ]; do sleep 0.02; n=$((n+1)); done\n";
    }
    // The exit status is read from its file at run time.
    body += "cat \"$here/" + name + ".out\"\ncat \"$here/" + name + ".err\" >&2\nexit \"$(cat \"$here/" + name +
            ".status\")\"\n";
    return body;
}

}  // namespace

FakePortPrograms::FakePortPrograms() {
    write("lsof", script("lsof", true));
    write("ps", script("ps", false));
    ::chmod(lsof().c_str(), 0755);
    ::chmod(ps().c_str(), 0755);
    // By default lsof prints nothing and exits with 1; ps prints nothing and exits with setPs's
    // default status.
    setLsof("", 1);
    setPs("");
}

void FakePortPrograms::setLsof(const std::string& output, int status, const std::string& error) {
    write("lsof.out", output);
    write("lsof.err", error);
    write("lsof.status", std::to_string(status));
}

void FakePortPrograms::setPs(const std::string& output, int status, const std::string& error) {
    write("ps.out", output);
    write("ps.err", error);
    write("ps.status", std::to_string(status));
}

void FakePortPrograms::holdLsof() { write("lsof.hold", ""); }

// Removing the file lets a waiting lsof go on within about 20 ms.
void FakePortPrograms::releaseLsof() { std::filesystem::remove(dir_ / "lsof.hold"); }

int FakePortPrograms::lsofRuns() const {
    std::error_code error;
    // No file yet means no runs; the error-code form also turns a failed check into 0.
    if (!std::filesystem::exists(dir_ / "lsof.runs", error)) return 0;
    const std::string runs = readTextFile(dir_ / "lsof.runs");
    // One line per run: "run\nrun\n" counts 2.
    return static_cast<int>(std::count(runs.begin(), runs.end(), '\n'));
}

void FakePortPrograms::write(const std::string& name, const std::string& text) const { writeTextFile(dir_ / name, text); }

}  // namespace tavrin::testing
