// Passwords are sealed with AES-256-GCM under a random key of this computer,
// kept in the key file of the program folder that only its owner (the user
// the synchronizer runs as) may read: the counterpart of Windows'
// machine-scope data protection. A key derived from the machine's identity
// (/etc/machine-id, which every local user can read) sealed the passwords of
// earlier versions; those are still opened, and sealed again with the key
// file at the next save. Whoever can write the folder could put a file of
// their own, or a link to one, in the key's place, and learn every password
// sealed after; so the key file is read only as a secret is
// (platform::read_secret_file), and one found wanting opens nothing.

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cerrno>
#include <cstring>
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
        throw std::runtime_error("o sistema não deu bytes aleatórios");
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

// The key file as read: its key, or why there is none to use.
struct KeyFile {
    std::optional<std::string> key;
    bool missing = false;
    std::string problem;  // for a person, when the file is there but cannot be used
};

// The system's reason for a refused read, in Portuguese where it is the usual one.
std::string refusal(int error) {
    if (error == EACCES || error == EPERM) return "sem permissão";
    return "erro " + std::to_string(error) + " do sistema: " + std::strerror(error);
}

// What is wrong with a key file found as `file`, for a person.
std::string problem_of(const platform::SecretFile& file) {
    using State = platform::SecretFile::State;
    const std::string name = kPasswordKeyFile;
    switch (file.state) {
        case State::Link: return name + " é um link simbólico e não é seguido";
        case State::NotAFile: return name + " não é um arquivo comum";
        case State::OtherOwner:
            return name + " é de outro usuário (uid " + std::to_string(file.owner) + ")";
        case State::WrongSize:
            if (file.size == 0) return name + " está vazia";
            return name + " danificada: " + std::to_string(file.size) + " bytes em vez de " +
                   std::to_string(kKeySize);
        case State::OpenToOthers: return name + " pode ser lida por outros usuários";
        case State::Unreadable: return name + " não pode ser lida (" + refusal(file.error) + ")";
        case State::Read:
        case State::Missing: break;
    }
    return {};
}

platform::SecretFile read_key_file(const std::string& keyFolder, bool make_private) {
    return platform::read_secret_file(keyFolder + kPasswordKeyFile, kKeySize, keyFolder + kSettingsFileName,
                                      make_private);
}

KeyFile stored_key(const std::string& keyFolder) {
    const platform::SecretFile file = read_key_file(keyFolder, false);
    KeyFile found;
    if (file.state == platform::SecretFile::State::Read) found.key = file.bytes;
    found.missing = file.state == platform::SecretFile::State::Missing;
    found.problem = problem_of(file);
    return found;
}

// The key of the key file, made at the first need. Its owner is the settings
// file's, so that a seal run by root for the service's folder leaves a key the
// service can read.
std::string key_for_sealing(const std::string& keyFolder) {
    KeyFile found = stored_key(keyFolder);
    if (found.missing) {
        // Of two processes making it at once one wins; both then use its key.
        platform::create_private_file(keyFolder + kPasswordKeyFile, random_bytes(kKeySize),
                                      keyFolder + kSettingsFileName);
        found = stored_key(keyFolder);
        if (found.missing) throw std::runtime_error(std::string(kPasswordKeyFile) + " não pôde ser criada");
    }
    if (!found.key) throw std::runtime_error(found.problem);
    return *found.key;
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
        throw std::runtime_error("a senha não pôde ser cifrada");
    }
    total += len;
    if (EVP_EncryptFinal_ex(ctx.get(), out + total, &len) != 1) {
        throw std::runtime_error("a senha não pôde ser cifrada");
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

std::string make_key_private(const std::string& keyFolder) {
    if (!read_key_file(keyFolder, true).made_private) return {};
    return std::string(kPasswordKeyFile) + " podia ser lida por outros usuários e foi tornada privada de novo";
}

OpenedText unprotect_text(const std::string& stored, const std::string& keyFolder) {
    if (stored.rfind(kKeyFileForm, 0) == 0) {
        const KeyFile found = stored_key(keyFolder);
        // No key file at all: the folder came without it, from another computer.
        if (!found.key && !found.missing) return {SealState::KeyUnusable, {}, found.problem};
        return opened(found.key ? open_sealed(after(stored, kKeyFileForm), *found.key) : std::nullopt,
                      SealState::Sealed);
    }
    if (stored.rfind(kMachineKeyForm, 0) == 0) {
        return opened(open_sealed(after(stored, kMachineKeyForm), machine_key()), SealState::SealedOldForm);
    }
    if (is_protected_form(stored)) return {SealState::SealedElsewhere, {}};
    return {SealState::Plain, stored};
}

}  // namespace quilmora::settings
