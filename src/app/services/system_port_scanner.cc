/*
 * Lists listening TCP ports by running lsof and then ps, and hands both outputs to the parser.
 */
#include "app/services/system_port_scanner.h"

#include "app/services/process_runner.h"
#include "app/utilities/system_port_output_parser.h"

namespace tavrin {

SystemPortScanner::Programs SystemPortScanner::systemPrograms() {
    std::error_code error;
    const std::filesystem::path preferred = "/usr/sbin/lsof";
    // The error_code form of exists does not throw; when /usr/sbin/lsof cannot be checked, the
    // path falls back to /usr/bin/lsof.
    return {std::filesystem::exists(preferred, error) ? preferred : std::filesystem::path("/usr/bin/lsof"), "/bin/ps"};
}

SystemPortScanner::SystemPortScanner(Programs programs) : programs_(std::move(programs)) {}

std::vector<SystemListeningPort> SystemPortScanner::scan() {
    // The mutex lets only one scan run at a time on this scanner.
    std::lock_guard lock(mutex_);
    const ProcessOutput lsof = ProcessRunner::run(programs_.lsof, {"-nP", "-iTCP", "-sTCP:LISTEN", "-Fpcn"});
    if (lsof.terminationStatus != 0) {
        // lsof exits 1 when nothing listens.
        if (lsof.standardOutput.empty()) return {};
        throw SystemPortScannerError::commandFailed(lsof.standardError);
    }
    // ps runs only once lsof has exited with status 0; its headerless columns give each process's
    // pid, elapsed time and executable.
    const ProcessOutput ps = ProcessRunner::run(programs_.ps, {"-axo", "pid=,etime=,exe="});
    if (ps.terminationStatus != 0) throw SystemPortScannerError::commandFailed(ps.standardError);
    return SystemPortOutputParser::parse(lsof.standardOutput, ps.standardOutput);
}

}  // namespace tavrin
