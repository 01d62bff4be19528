/*
 * Manages a run's files in the Completions folder. prepare writes a JSON record and an active-run
 * marker before the command is typed; the wrapped line makes the shell write the exit status and
 * rename it into place. markInterrupted drops an interruption file for the run the marker names,
 * and exitStatus and shouldNotify read these files back to decide whether a finished run deserves
 * a notice. Files are named by run ID, except the marker, named by command ID, so each new run
 * overwrites it.
 */
#include "core/command_completion.h"

#include "core/command_runtime_shell_escaping.h"
#include "core/decimal_integer.h"
#include "core/file_system.h"
#include "core/json_decoding.h"
#include "core/text.h"

namespace tavrin {
namespace {

// Example: run ID U and "exit" give Completions/U.exit.
std::filesystem::path runFile(const Uuid& runID, const ApplicationPaths& paths, const char* extension) {
    return CommandCompletion::directory(paths) / (runID.string() + "." + extension);
}

}  // namespace

std::filesystem::path CommandCompletion::directory(const ApplicationPaths& paths) {
    return paths.completionsDirectory();
}

std::filesystem::path CommandCompletion::recordFile(const ApplicationPaths& paths) const {
    return runFile(runID, paths, "json");
}
std::filesystem::path CommandCompletion::temporaryExitFile(const ApplicationPaths& paths) const {
    return runFile(runID, paths, "tmp");
}
std::filesystem::path CommandCompletion::exitFile(const ApplicationPaths& paths) const {
    return runFile(runID, paths, "exit");
}
std::filesystem::path CommandCompletion::interruptionFile(const ApplicationPaths& paths) const {
    return runFile(runID, paths, "interrupted");
}
std::filesystem::path CommandCompletion::activeMarkerFile(const Uuid& commandID, const ApplicationPaths& paths) {
    return runFile(commandID, paths, "active");
}

std::string CommandCompletion::wrappedCommandLine(const std::string& commandText,
                                                  const std::filesystem::path& temporaryExitFile,
                                                  const std::filesystem::path& exitFile) {
    using Q = CommandRuntimeShellEscaping;
    // The command and every path are shell-quoted. eval runs the command in the current shell, and
    // "$?" is expanded right after it ends, before printf changes it.
    return "eval " + Q::quote(commandText) + "; printf '%s\\n' \"$?\" > " + Q::quote(temporaryExitFile.string()) +
           "; /bin/mv " + Q::quote(temporaryExitFile.string()) + " " + Q::quote(exitFile.string());
}

std::string CommandCompletion::prepare(const SavedCommand& command, const ApplicationPaths& paths) {
    // A fresh random run ID per start keeps repeated runs of one command in separate files.
    CommandCompletion record{Uuid::random(), command.id, command.displayTitle(), Timestamp::now()};
    createDirectories(directory(paths));
    writeFileAtomically(record.recordFile(paths), writeCompactJson(record.toJson()));
    // Written after the record, so the marker names only a run whose record was written; if the
    // record's write throws, no marker is written.
    writeFileAtomically(activeMarkerFile(command.id, paths), record.runID.string());
    return wrappedCommandLine(command.command, record.temporaryExitFile(paths), record.exitFile(paths));
}

void CommandCompletion::markInterrupted(const SavedCommand& command, const ApplicationPaths& paths) {
    std::string marker;
    try {
        marker = readFile(activeMarkerFile(command.id, paths));
    } catch (const std::exception&) {
        return;  // no current run
    }
    auto runID = Uuid::parse(marker);
    if (!runID) return;
    // The file is empty: its existence alone is the mark, which shouldNotify checks through
    // interruptionFile, the same name.
    writeFileAtomically(runFile(*runID, paths, "interrupted"), "");
}

std::optional<std::int64_t> CommandCompletion::exitStatus(const ApplicationPaths& paths) const {
    std::string text;
    try {
        text = readFile(exitFile(paths));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Lenient decoding and trimming drop the newline printf wrote, so "0\n" parses to 0.
    return parseDecimalInt64(trimmed(decodeUtf8Lenient(text)));
}

bool CommandCompletion::shouldNotify(std::int64_t exitStatus, const ApplicationPaths& paths) const {
    // Each is 128 plus the signal number: 2, 9 and 15.
    if (exitStatus == 130 || exitStatus == 137 || exitStatus == 143) return false;
    // Any other status notifies unless the run was marked interrupted, as a stop does before
    // signalling, whatever status the process then ends with.
    return !fileExists(interruptionFile(paths));
}

Json CommandCompletion::toJson() const {
    // startedAt is stored as seconds since the Timestamp reference, which requireTimestamp reads
    // back.
    return {{"runID", runID.string()},
            {"commandID", commandID.string()},
            {"title", title},
            {"startedAt", startedAt.secondsSinceReference()}};
}

CommandCompletion CommandCompletion::fromJson(const Json& json) {
    requireObject(json, "a run record");
    return {requireUuid(json, "runID"), requireUuid(json, "commandID"), requireString(json, "title"),
            requireTimestamp(json, "startedAt")};
}

}  // namespace tavrin
