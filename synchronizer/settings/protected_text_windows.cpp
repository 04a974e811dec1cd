// Passwords are sealed with the data-protection service for the local machine
// (DPAPI, machine scope): the file can be copied, but it opens only here. The
// key folder is not used: Windows keeps the key.

#include <windows.h>
#include <wincrypt.h>

#include <stdexcept>
#include <string>

#include "common/base64.h"
#include "synchronizer/settings/protected_text.h"

namespace quilmora::settings {

// DATA_BLOB holds a non-const pointer, hence the const_cast; CryptProtectData only reads its
// input.
std::string protect_text(const std::string& plain, const std::string&) {
    DATA_BLOB in{static_cast<DWORD>(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
    DATA_BLOB out{};
    // The machine flag lets every account of this computer open the result, not just the one that
    // sealed it. With UI forbidden the call fails instead of waiting on a prompt.
    if (!CryptProtectData(&in, L"QuilmoraAPI", nullptr, nullptr, nullptr,
                          CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        throw std::runtime_error("a senha não pôde ser protegida (erro " + std::to_string(GetLastError()) +
                                 " do sistema)");
    }
    // Windows allocates the output, so it is copied before LocalFree gives it back.
    const std::string sealed(reinterpret_cast<const char*>(out.pbData), out.cbData);
    LocalFree(out.pbData);
    return kDpapiForm + common::base64_encode(sealed);
}

std::string make_key_private(const std::string&) { return {}; }

OpenedText unprotect_text(const std::string& stored, const std::string&) {
    if (stored.rfind(kDpapiForm, 0) != 0) {
        // A text sealed on Linux must not pass for a plain password.
        if (is_protected_form(stored)) return {SealState::SealedElsewhere, {}};
        return {SealState::Plain, stored};
    }
    auto raw = common::base64_decode(stored.substr(std::string(kDpapiForm).size()));
    // Damaged base64 ends like a blob Windows refuses: the password reads as empty and nothing is
    // thrown.
    if (!raw) return {SealState::SealedElsewhere, {}};
    DATA_BLOB in{static_cast<DWORD>(raw->size()), reinterpret_cast<BYTE*>(raw->data())};
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return {SealState::SealedElsewhere, {}};
    }
    std::string plain(reinterpret_cast<const char*>(out.pbData), out.cbData);
    // Wipes the opened password from the system's buffer before that memory is freed.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return {SealState::Sealed, plain};
}

}  // namespace quilmora::settings
