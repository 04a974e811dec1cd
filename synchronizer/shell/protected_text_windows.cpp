// Passwords are sealed with the data-protection service for the local machine
// (DPAPI, machine scope): the file can be copied, but it opens only here.

#include <windows.h>
#include <wincrypt.h>

#include <stdexcept>
#include <string>

#include "common/base64.h"
#include "synchronizer/shell/protected_text.h"

namespace shell {
namespace {

// Differs from the prefix of the POSIX form, so a value sealed there is not taken for one of this
// form.
constexpr const char* kPrefix = "DPAPI1:";

}  // namespace

std::string protect_text(const std::string& plain) {
    DATA_BLOB in{static_cast<DWORD>(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
    DATA_BLOB out{};
    // Machine scope lets any account on this computer open the result, not just the one that
    // sealed it; with UI forbidden the call fails instead of showing a prompt.
    if (!CryptProtectData(&in, L"QuilmoraAPI", nullptr, nullptr, nullptr,
                          CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        throw std::runtime_error("the password cannot be protected (error " + std::to_string(GetLastError()) + ")");
    }
    // The system allocates the output, so it is copied before LocalFree releases it.
    const std::string sealed(reinterpret_cast<const char*>(out.pbData), out.cbData);
    LocalFree(out.pbData);
    return kPrefix + zel::base64_encode(sealed);
}

// A missing prefix, undecodable base64 and a refusal by the system all give nullopt, without
// telling the caller which.
std::optional<std::string> unprotect_text(const std::string& stored) {
    const std::string prefix = kPrefix;
    if (stored.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    auto raw = zel::base64_decode(stored.substr(prefix.size()));
    if (!raw) return std::nullopt;
    DATA_BLOB in{static_cast<DWORD>(raw->size()), reinterpret_cast<BYTE*>(raw->data())};
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return std::nullopt;
    }
    std::string plain(reinterpret_cast<const char*>(out.pbData), out.cbData);
    // The system's buffer holds the plain password, so it is wiped before it goes back to the
    // heap.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return plain;
}

}  // namespace shell
