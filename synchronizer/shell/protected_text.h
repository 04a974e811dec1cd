#pragma once
// The stored form of the two passwords of the settings file. The text is
// encrypted with a key that only this machine holds and carries a prefix that
// names its form, so a plain password written by hand is told apart.

#include <optional>
#include <string>

namespace shell {

// The protected form of `plain` (UTF-8), safe to write into the settings file;
// throws std::runtime_error when the system cannot protect it.
std::string protect_text(const std::string& plain);

// The password inside a protected form, or nothing when `stored` is not a
// protected form this machine can open (then it is a plain password).
std::optional<std::string> unprotect_text(const std::string& stored);

}  // namespace shell
