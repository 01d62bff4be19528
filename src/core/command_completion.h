#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/application_paths.h"
#include "core/json_writer.h"
#include "core/saved_command.h"
#include "core/timestamp.h"
#include "core/uuid.h"

namespace tavrin {

// One start of a saved command. Its files live in "Completions", shared by both
// programs and the shells in the sessions; every file is written whole, and the
// exit file appears by a rename, so no lock is needed.
struct CommandCompletion {
    Uuid runID;
    Uuid commandID;
    std::string title;
    Timestamp startedAt;

    // "Completions" under the data root; creates nothing.
    static std::filesystem::path directory(const ApplicationPaths& paths);

    // Writes the run record and the command's active-run marker, and returns
    // the wrapped command line to type in place of the bare command. Throws the
    // file-system error of the first step that fails; removes nothing then.
    static std::string prepare(const SavedCommand& command, const ApplicationPaths& paths);

    // Marks the command's current run (named by its active-run marker) as
    // interrupted. A missing, unreadable or malformed marker is no run and no
    // error; only a failed write of the interruption marker throws.
    static void markInterrupted(const SavedCommand& command, const ApplicationPaths& paths);

    // "eval q(command); printf '%s\n' "$?" > q(tmp); /bin/mv q(tmp) q(exit)":
    // the shell records the command's status, whatever it was, and the exit
    // file is never seen half-written.
    static std::string wrappedCommandLine(const std::string& commandText, const std::filesystem::path& temporaryExitFile,
                                          const std::filesystem::path& exitFile);

    // The exit status once the run has ended; absent while it runs or when the
    // exit file does not read as a decimal integer.
    std::optional<std::int64_t> exitStatus(const ApplicationPaths& paths) const;

    // False for 130, 137 and 143 (ended by SIGINT, SIGKILL, SIGTERM) and for an
    // interrupted run; true otherwise.
    bool shouldNotify(std::int64_t exitStatus, const ApplicationPaths& paths) const;

    // The run's files in "Completions".
    std::filesystem::path recordFile(const ApplicationPaths& paths) const;
    std::filesystem::path temporaryExitFile(const ApplicationPaths& paths) const;
    std::filesystem::path exitFile(const ApplicationPaths& paths) const;
    std::filesystem::path interruptionFile(const ApplicationPaths& paths) const;
    static std::filesystem::path activeMarkerFile(const Uuid& commandID, const ApplicationPaths& paths);

    Json toJson() const;
    static CommandCompletion fromJson(const Json& json);  // throws JsonDecodingError

    friend bool operator==(const CommandCompletion&, const CommandCompletion&) = default;
};

}  // namespace tavrin
