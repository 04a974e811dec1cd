#pragma once
// quilmora-sync --protect-passwords: protects, in place, the passwords an
// installer wrote into configAPI.ini as plain text (or that an older version
// protected in a form it no longer writes), so they do not wait for a save of
// the settings form, which a server without a desktop never makes.

#include <ostream>
#include <string>

namespace quilmora::cli {

// Protects the plain or older-form SENHA and SENHABD of the settings file in
// `folder` (ending in the path separator), saying on `out` which it protected,
// and why it could not on `err`. A key file its group or others may read is
// made private first, and `err` says so. Returns the exit status: 0 when the file
// holds no password left to protect (none at all, or no file), 1 when one
// could not be protected or written.
int run_protect_passwords(const std::string& folder, std::ostream& out, std::ostream& err);

}  // namespace quilmora::cli
