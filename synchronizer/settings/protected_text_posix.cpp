// Passwords are sealed with AES-256-GCM under a random key of this computer,
// kept in the key file of the program folder that only its owner (the user
// the synchronizer runs as) may read: the counterpart of Windows'
// machine-scope data protection. A key derived from the machine's identity
// (/etc/machine-id, which every local user can read) sealed the passwords of
// earlier versions; those are still opened, and sealed again with the key
// file at the next save.

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/base64.h"
#include "common/files.h"
#include "common/platform/platform.h"
#include "synchronizer/settings/protected_text.h"
#include "synchronizer/settings/settings.h"

namespace quilmora::settings {
namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

std::string random_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the system gave no random bytes");
    }
    return bytes;
}

std::string machine_identity() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        const std::string text = common::read_file(path).value_or("");
        const std::string id = text.substr(0, text.find('\n'));
        if (!id.empty()) return id;
    }
    return {};
}

// The key of the older form.
std::string machine_key() {
    const std::string material = "QuilmoraAPI configAPI.ini password key\n" + machine_identity();
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(material.data()), material.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// The key of the key file; nothing when there is none (or none this user may
// read, or one of the wrong size).
std::optional<std::string> stored_key(const std::string& keyFolder) {
    auto key = common::read_file(keyFolder + kPasswordKeyFile);
    if (!key || key->size() != kKeySize) return std::nullopt;
    return key;
}

// The key of the key file, made at the first need. Its owner is the settings
// file's, so that a seal run by root for the service's folder leaves a key the
// service can read.
std::string key_for_sealing(const std::string& keyFolder) {
    if (auto key = stored_key(keyFolder)) return *key;
    const std::string path = keyFolder + kPasswordKeyFile;
    if (common::file_exists(path)) throw std::runtime_error(path + " cannot be read or is not a key");
    // Of two processes making it at once one wins; both then use its key.
    platform::create_private_file(path, random_bytes(kKeySize), keyFolder + kSettingsFileName);
    if (auto key = stored_key(keyFolder)) return *key;
    throw std::runtime_error(path + " cannot be made");
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string seal(const std::string& plain, const std::string& key) {
    const std::string nonce = random_bytes(kNonceSize);
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string sealed(plain.size() + kTagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    int len = 0;
    int total = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out, &len, bytes(plain), static_cast<int>(plain.size())) != 1) {
        throw std::runtime_error("the password cannot be encrypted");
    }
    total += len;
    if (EVP_EncryptFinal_ex(ctx.get(), out + total, &len) != 1) {
        throw std::runtime_error("the password cannot be encrypted");
    }
    total += len;
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), out + total);
    sealed.resize(static_cast<std::size_t>(total) + kTagSize);
    return common::base64_encode(nonce + sealed);
}

// The password inside `text` (what follows the form's prefix); nothing when
// `key` does not open it.
std::optional<std::string> open_sealed(const std::string& text, const std::string& key) {
    const auto raw = common::base64_decode(text);
    if (!raw || raw->size() < kNonceSize + kTagSize) return std::nullopt;
    const std::string nonce = raw->substr(0, kNonceSize);
    const std::string cipher = raw->substr(kNonceSize, raw->size() - kNonceSize - kTagSize);
    std::string tag = raw->substr(raw->size() - kTagSize);

    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string plain(cipher.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int len = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out, &len, bytes(cipher), static_cast<int>(cipher.size())) != 1) {
        return std::nullopt;
    }
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data());
    int final_len = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), out + len, &final_len) != 1) return std::nullopt;
    plain.resize(static_cast<std::size_t>(len + final_len));
    return plain;
}

OpenedText opened(std::optional<std::string> plain, SealState state) {
    if (!plain) return {SealState::SealedElsewhere, {}};
    return {state, std::move(*plain)};
}

std::string after(const std::string& stored, const char* prefix) { return stored.substr(std::string(prefix).size()); }

}  // namespace

std::string protect_text(const std::string& plain, const std::string& keyFolder) {
    return kKeyFileForm + seal(plain, key_for_sealing(keyFolder));
}

OpenedText unprotect_text(const std::string& stored, const std::string& keyFolder) {
    if (stored.rfind(kKeyFileForm, 0) == 0) {
        const auto key = stored_key(keyFolder);
        return opened(key ? open_sealed(after(stored, kKeyFileForm), *key) : std::nullopt, SealState::Sealed);
    }
    if (stored.rfind(kMachineKeyForm, 0) == 0) {
        return opened(open_sealed(after(stored, kMachineKeyForm), machine_key()), SealState::SealedOldForm);
    }
    if (is_protected_form(stored)) return {SealState::SealedElsewhere, {}};
    return {SealState::Plain, stored};
}

}  // namespace quilmora::settings
