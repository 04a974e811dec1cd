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
// derived from the machine's identity, are still opened.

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
};

struct OpenedText {
    SealState state = SealState::Plain;
    std::string plain;  // the password; empty when SealedElsewhere
};

// The protected form of `plain` (UTF-8), safe to write into the settings file.
// `keyFolder` is the program folder, ending with the separator. Throws
// std::runtime_error when the system cannot protect it.
std::string protect_text(const std::string& plain, const std::string& keyFolder);

// What `stored` stands for on this computer.
OpenedText unprotect_text(const std::string& stored, const std::string& keyFolder);

// Whether `stored` is in one of the protected forms, of this system or the
// other: a folder may come from a Windows computer to a Linux one, or back.
bool is_protected_form(const std::string& stored);

}  // namespace quilmora::settings
