#pragma once
// The files the guardian leaves in its folder: the ping request it writes, the
// synchronizer's answer it looks for, the note of every restart (all
// Windows-1252 text with CR LF line ends, as the store's machines read them),
// and the lock file it holds while it runs with the request file of a second
// start.

#include <stdexcept>
#include <string>

#include "common/dates.h"
#include "common/ping_files.h"

namespace quilmora::guardian {

using common::kPingAnswerFile;
using common::kPingRequestFile;
inline constexpr char kPingRequestLine[] = "teste de sincronizador... ";
// The lock file a running guardian holds in its folder: one guardian per
// folder, since two would take each other's ping answers. A second start
// leaves the request file for the running guardian to show its window.
inline constexpr char kGuardianLockFile[] = "GuardianQuilmora.lock";
inline constexpr char kGuardianShowRequestFile[] = "GuardianQuilmora.show";

// A file the guardian could not write.
class GuardianError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the ping request into `folder` (ending in the separator), replacing
// an older one. Throws GuardianError.
void write_ping_request(const std::string& folder);

// True when the synchronizer's answer is in `folder`; the answer is deleted.
// Only its presence counts: an empty answer, or one that cannot be deleted,
// counts all the same.
bool take_ping_answer(const std::string& folder);

// "Restart_em_DDMMAAAA_HHMMSS.txt" for a restart at `when`.
std::string restart_note_name(const common::DateTime& when);

// Writes the note of a restart at `when` into `folder`, replacing a note of
// the same second. Throws GuardianError.
void write_restart_note(const std::string& folder, const common::DateTime& when);

}  // namespace quilmora::guardian
