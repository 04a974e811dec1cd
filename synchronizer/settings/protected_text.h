#pragma once
// The stored form of the two passwords of the settings file. The text is
// encrypted with a key that only this computer holds and carries a prefix that
// names its form, so a plain password written by hand is told apart, and so is
// a password sealed on another computer (a program folder copied to a new
// computer): that one cannot be used and must be typed again.
//
// Windows seals with the data-protection service for the local machine
// (DPAPI). Linux seals with AES-256-GCM under a random key kept in the file
// kPasswordKeyFile of the program folder, readable by its owner alone and
// made at the first seal; passwords of an older Linux form, sealed under a key
// derived from the machine's identity, are still opened. The key file is
// taken only as a secret is: a regular file of the key's size, not a link,
// owned by the settings file's owner (or this program's user) and private.

#include <string>

namespace quilmora::settings {

// The Linux key file, beside configAPI.ini.
inline constexpr const char* kPasswordKeyFile = "configAPI.key";

// The prefixes of the protected forms: Windows' (DPAPI), Linux's under the
// key derived from the machine's identity (older), and Linux's under the key
// file.
inline constexpr const char* kDpapiForm = "DPAPI1:";
inline constexpr const char* kMachineKeyForm = "AESGCM1:";
inline constexpr const char* kKeyFileForm = "AESGCM2:";

// How a stored password reads on this computer.
enum class SealState {
    Plain,            // in no protected form: the text is the password itself
    Sealed,           // opened; in the form protect_text writes
    SealedOldForm,    // opened; in an older form, to be sealed again
    SealedElsewhere,  // in a protected form this computer cannot open
    KeyUnusable,      // sealed under the key file, which cannot be used as it is
};

struct OpenedText {
    SealState state = SealState::Plain;
    std::string plain;  // the password; empty when SealedElsewhere or KeyUnusable
    // KeyUnusable: what is wrong with the key file, for a person
    // ("configAPI.key está vazia").
    std::string key_problem = {};
};

// The protected form of `plain` (UTF-8), safe to write into the settings file.
// `keyFolder` is the program folder, ending with the separator. Throws
// std::runtime_error, its message in Portuguese, when the system cannot
// protect it (on Linux also when the key file cannot be used).
std::string protect_text(const std::string& plain, const std::string& keyFolder);

// Linux: a key file of `keyFolder` that its group or others may read, and that
// is otherwise fit, is made private again when this program may change it;
// returns the sentence that says so, to be recorded, or nothing when nothing
// was changed. Windows keeps no key file: nothing.
std::string make_key_private(const std::string& keyFolder);

// What `stored` stands for on this computer.
OpenedText unprotect_text(const std::string& stored, const std::string& keyFolder);

// Whether `stored` is in one of the protected forms, of this system or the
// other: a folder may come from a Windows computer to a Linux one, or back.
bool is_protected_form(const std::string& stored);

}  // namespace quilmora::settings
