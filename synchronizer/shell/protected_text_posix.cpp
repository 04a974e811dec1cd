// Passwords are sealed with AES-256-GCM under a key derived from the machine's
// identity (/etc/machine-id), the counterpart of Windows' machine-scope data
// protection: the file can be copied, but it opens only on this machine.

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <memory>
#include <string>

#include "common/base64.h"
#include "common/files.h"
#include "synchronizer/shell/protected_text.h"

namespace shell {
namespace {

constexpr const char* kPrefix = "AESGCM1:";
// Twelve bytes is the default nonce length of GCM in OpenSSL, which is why neither function sets a
// length; another size would need an explicit call in both.
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

// Takes the first line of the first file that yields a non-empty one; an unreadable file counts as
// empty and the next path is tried.
std::string machine_identity() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        const std::string text = zel::read_file(path).value_or("");
        const std::string id = text.substr(0, text.find('\n'));
        if (!id.empty()) return id;
    }
    return {};
}

// SHA-256 turns text of any length into the 32 bytes AES-256 needs. Changing the fixed text or the
// identity changes the key, and passwords already stored no longer open.
std::string machine_key() {
    const std::string material = "QuilmoraAPI configAPI.ini password key\n" + machine_identity();
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(material.data()), material.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

// The stored form is the prefix followed by the base64 of nonce, ciphertext and tag in that order;
// unprotect_text cuts it apart by the same sizes. The nonce is drawn anew on each call, so sealing
// the same password twice gives different texts.
std::string protect_text(const std::string& plain) {
    const std::string key = machine_key();
    std::string nonce(kNonceSize, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), static_cast<int>(kNonceSize));

    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // GCM ciphertext is as long as its plaintext, so only the tag needs extra room: an 8-byte
    // password gives 24 bytes here and 36 with the nonce.
    std::string sealed(plain.size() + kTagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    int len = 0;
    int total = 0;
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce));
    EVP_EncryptUpdate(ctx.get(), out, &len, bytes(plain), static_cast<int>(plain.size()));
    total += len;
    EVP_EncryptFinal_ex(ctx.get(), out + total, &len);
    total += len;
    // The tag exists only after the final step, and is written directly behind the ciphertext.
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), out + total);
    sealed.resize(static_cast<std::size_t>(total) + kTagSize);
    return kPrefix + zel::base64_encode(nonce + sealed);
}

std::optional<std::string> unprotect_text(const std::string& stored) {
    const std::string prefix = kPrefix;
    if (stored.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const auto raw = zel::base64_decode(stored.substr(prefix.size()));
    // An empty password seals to exactly 28 bytes, nonce and tag alone; anything shorter is turned
    // away, which keeps the length subtraction below from wrapping around.
    if (!raw || raw->size() < kNonceSize + kTagSize) return std::nullopt;

    const std::string key = machine_key();
    const std::string nonce = raw->substr(0, kNonceSize);
    const std::string cipher = raw->substr(kNonceSize, raw->size() - kNonceSize - kTagSize);
    std::string tag = raw->substr(raw->size() - kTagSize);

    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string plain(cipher.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int len = 0;
    EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce));
    EVP_DecryptUpdate(ctx.get(), out, &len, bytes(cipher), static_cast<int>(cipher.size()));
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data());
    int final_len = 0;
    // The final step compares the tag, so the tag must be set before it. A different key or an
    // altered byte fails here, and the text decrypted so far is dropped.
    if (EVP_DecryptFinal_ex(ctx.get(), out + len, &final_len) != 1) return std::nullopt;
    plain.resize(static_cast<std::size_t>(len + final_len));
    return plain;
}

}  // namespace shell
