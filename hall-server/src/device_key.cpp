/*
 * Derives a device identifier by hashing a fixed prefix followed by the key with SHA-256 and
 * keeping the first half-line of hexadecimal digits after a "d"; a failed hash gives an empty
 * text.
 */
#include "device_key.hpp"

#include <openssl/evp.h>

namespace zal {

std::string device_id_of_key(std::string_view key) {
    if (key.empty()) return "";
    static constexpr std::string_view kDomain = "kvarelt-device|";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    bool ok = md && EVP_DigestInit_ex(md, EVP_sha256(), nullptr) == 1 &&
              EVP_DigestUpdate(md, kDomain.data(), kDomain.size()) == 1 &&
              EVP_DigestUpdate(md, key.data(), key.size()) == 1 &&
              EVP_DigestFinal_ex(md, digest, &size) == 1;
    EVP_MD_CTX_free(md);
    if (!ok) return "";
    static const char* hex = "0123456789abcdef";
    std::string id = "d";
    // Twelve digest bytes give 24 digits, high half first: 0xa7 becomes "a7".
    for (unsigned i = 0; i < 12; ++i) {
        id.push_back(hex[digest[i] >> 4]);
        id.push_back(hex[digest[i] & 15]);
    }
    return id;
}

}  // namespace zal
