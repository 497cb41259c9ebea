/*
 * Makes a self-signed certificate for the hall's addresses and keeps it on disk with its key. The
 * DER structures are put together by small nested helpers, each returning a finished element,
 * while OpenSSL supplies the key, the random serial and the signature. cert_files() is the entry:
 * it reuses the stored pair while the addresses match and the file is young enough, and otherwise
 * makes and writes a new one.
 */
#include "certificate.hpp"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <memory>
#include <stdexcept>

namespace zal {

namespace {

using Bytes = std::string;  // DER bytes

// DER: a tag, the shortest definite length, the content.
Bytes tlv(unsigned char tag, const Bytes& content) {
    Bytes out(1, static_cast<char>(tag));
    size_t n = content.size();
    if (n < 128) {
        out.push_back(static_cast<char>(n));
    } else {
        // Long form: the first byte is 0x80 plus the number of length bytes, which follow with the
        // highest first. A content of 300 bytes gets 82 01 2c.
        Bytes len;
        for (; n; n >>= 8) len.insert(len.begin(), static_cast<char>(n & 0xff));
        out.push_back(static_cast<char>(0x80 | len.size()));
        out += len;
    }
    return out + content;
}

Bytes seq(const Bytes& content) { return tlv(0x30, content); }

// A non-negative INTEGER from big-endian bytes, in its shortest two's-complement form.
Bytes integer(Bytes magnitude) {
    // Strips leading zeros but leaves the last byte, so zero itself stays one byte long.
    size_t zeros = 0;
    while (zeros + 1 < magnitude.size() && magnitude[zeros] == 0) ++zeros;
    magnitude.erase(0, zeros);
    if (magnitude.empty()) magnitude.push_back(0);
    // A set top bit would read as a negative number, so 0x80 is written as 00 80.
    if (static_cast<unsigned char>(magnitude[0]) & 0x80) magnitude.insert(magnitude.begin(), '\0');
    return tlv(0x02, magnitude);
}

Bytes small_integer(std::uint64_t v) {
    Bytes b;
    for (int i = 7; i >= 0; --i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return integer(b);
}

// Needs at least two arcs, which share the first byte: 1.2 becomes 42. Later arcs are written in
// base 128 with the top bit set on all but the last byte, so 840 (6 * 128 + 72) becomes 86 48.
Bytes oid(std::initializer_list<unsigned long> arcs) {
    auto it = arcs.begin();
    unsigned long first = *it++;
    unsigned long second = *it++;
    Bytes body(1, static_cast<char>(first * 40 + second));
    for (; it != arcs.end(); ++it) {
        Bytes part;
        unsigned long v = *it;
        part.insert(part.begin(), static_cast<char>(v & 0x7f));
        for (v >>= 7; v; v >>= 7) part.insert(part.begin(), static_cast<char>(0x80 | (v & 0x7f)));
        body += part;
    }
    return tlv(0x06, body);
}

// The leading zero byte is the count of unused bits in the last byte; whole bytes leave none.
Bytes bit_string(const Bytes& bits) { return tlv(0x03, Bytes(1, '\0') + bits); }

// UTCTime carries a two-digit year, which certificates read as 1950 to 2049. The text is always in
// UTC, as the closing Z says.
Bytes utc_time(std::time_t t) {
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &t);
#else
    gmtime_r(&t, &utc);
#endif
    char text[16];
    std::strftime(text, sizeof text, "%y%m%d%H%M%SZ", &utc);
    return tlv(0x17, text);
}

// Expects an address that dotted_ipv4() has accepted; stoi would throw on anything that doesn't
// start with a number.
std::vector<unsigned char> ipv4_bytes(const std::string& a) {
    std::vector<unsigned char> out;
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        size_t dot = a.find('.', pos);
        out.push_back(static_cast<unsigned char>(std::stoi(a.substr(pos, dot - pos))));
        pos = dot + 1;
    }
    return out;
}

bool dotted_ipv4(const std::string& a) {
    int groups = 0;
    size_t pos = 0;
    // The comparison includes the end position, so a trailing dot, as in "1.2.3.", yields an empty
    // last part and is refused.
    while (pos <= a.size()) {
        size_t dot = a.find('.', pos);
        auto part = a.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        // The length is checked before stoi, which therefore gets at most three digits and can't
        // overflow.
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), ::isdigit) ||
            std::stoi(part) > 255)
            return false;
        ++groups;
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    return groups == 4;
}

std::string base64(const Bytes& data) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(data[i]) << 16) |
                     (static_cast<unsigned char>(data[i + 1]) << 8) | static_cast<unsigned char>(data[i + 2]);
        out += abc[v >> 18];
        out += abc[(v >> 12) & 63];
        out += abc[(v >> 6) & 63];
        out += abc[v & 63];
    }
    // One byte left over gives two characters and two signs of padding ("M" becomes "TQ=="), two
    // bytes give three characters and one.
    if (i < data.size()) {
        unsigned v = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < data.size()) v |= static_cast<unsigned char>(data[i + 1]) << 8;
        out += abc[v >> 18];
        out += abc[(v >> 12) & 63];
        out += i + 1 < data.size() ? abc[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string pem(const char* label, const Bytes& der) {
    std::string b64 = base64(der);
    std::string out = std::string("-----BEGIN ") + label + "-----\n";
    for (size_t i = 0; i < b64.size(); i += 64) out += b64.substr(i, 64) + "\n";
    return out + "-----END " + label + "-----\n";
}

[[noreturn]] void crypto_failed(const char* what) {
    throw std::runtime_error(std::string("OpenSSL: ") + what);
}

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

// Sorted, so the same addresses in another order give the same text and do not cause a new
// certificate.
std::string addresses_text(const std::vector<std::string>& addresses) {
    std::vector<std::string> dotted;
    for (const auto& a : addresses) {
        if (dotted_ipv4(a)) dotted.push_back(a);
    }
    std::sort(dotted.begin(), dotted.end());
    std::string out;
    for (const auto& a : dotted) {
        if (!out.empty()) out += ' ';
        out += a;
    }
    return out;
}

PemPair make_cert(const std::vector<std::string>& addresses) {
    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key) crypto_failed("key");
    // Left null so that OpenSSL allocates the number; it is then ours to free, and BN_clear_free
    // wipes it first.
    BIGNUM* d = nullptr;
    if (!EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_PRIV_KEY, &d)) crypto_failed("private key");
    Bytes d_bytes(32, '\0');
    // Padded to the full 32 bytes of the curve: a key with leading zero bytes would otherwise come
    // out too short.
    BN_bn2binpad(d, reinterpret_cast<unsigned char*>(d_bytes.data()), 32);
    BN_clear_free(d);
    unsigned char q[65];
    size_t q_len = 0;
    // An uncompressed point is expected: the byte 04, then 32 bytes each for x and y, 65 in all.
    if (!EVP_PKEY_get_octet_string_param(key.get(), OSSL_PKEY_PARAM_PUB_KEY, q, sizeof q, &q_len) ||
        q_len != 65 || q[0] != 0x04)
        crypto_failed("public key");
    Bytes point(reinterpret_cast<char*>(q), q_len);

    // Stands both inside the signed part and next to the signature; X.509 requires the two to be
    // equal.
    const Bytes ec_sha256 = seq(oid({1, 2, 840, 10045, 4, 3, 2}));
    const Bytes prime256v1 = oid({1, 2, 840, 10045, 3, 1, 7});
    const Bytes name = seq(tlv(0x31, seq(oid({2, 5, 4, 3}) + tlv(0x0c, "Kvarelt zala"))));
    // Validity starts a day back, so a device whose clock runs some hours behind still accepts the
    // certificate.
    std::time_t now = std::time(nullptr);
    const Bytes validity = seq(utc_time(now - 86400) + utc_time(now + kCertLifeDays * 86400LL));

    // Alternative names, which browsers check instead of the common name: tag 82 marks a DNS name,
    // 87 an IP address as raw bytes.
    Bytes names = tlv(0x82, "localhost");
    for (const auto& a : addresses) {
        if (!dotted_ipv4(a)) continue;
        auto ip = ipv4_bytes(a);
        names += tlv(0x87, Bytes(ip.begin(), ip.end()));
    }
    names += tlv(0x87, Bytes("\x7f\x00\x00\x01", 4));
    const Bytes extensions = tlv(0xa3, seq(seq(oid({2, 5, 29, 17}) + tlv(0x04, seq(names)))));
    const Bytes spki = seq(seq(oid({1, 2, 840, 10045, 2, 1}) + prime256v1) + bit_string(point));

    std::uint64_t serial = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial) != 1) crypto_failed("random");
    // Clears the top bit and adds one, so the serial lies between 1 and 2^63 and is never zero or
    // negative.
    serial = (serial & 0x7fffffffffffffffull) + 1;

    // The version value 2 means X.509 v3, the one that allows extensions. The same name stands as
    // issuer and subject, since the certificate signs itself.
    const Bytes tbs = seq(tlv(0xa0, small_integer(2)) + small_integer(serial) + ec_sha256 + name +
                          validity + name + spki + extensions);

    // ECDSA over SHA-256 of the to-be-signed part; the library gives the DER SEQUENCE of r and s.
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> md(EVP_MD_CTX_new());
    size_t sig_len = 0;
    // The first EVP_DigestSign has no output buffer and only reports the largest size the
    // signature can have.
    if (!md || EVP_DigestSignInit(md.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestSign(md.get(), nullptr, &sig_len, reinterpret_cast<const unsigned char*>(tbs.data()),
                       tbs.size()) != 1)
        crypto_failed("sign");
    Bytes sig(sig_len, '\0');
    if (EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(sig.data()), &sig_len,
                       reinterpret_cast<const unsigned char*>(tbs.data()), tbs.size()) != 1)
        crypto_failed("sign");
    // The DER form of r and s varies by a few bytes, so the buffer is cut to the length really
    // written.
    sig.resize(sig_len);

    const Bytes cert = seq(tbs + ec_sha256 + bit_string(sig));
    const Bytes key_der = seq(small_integer(1) + tlv(0x04, d_bytes) + tlv(0xa0, prime256v1) +
                              tlv(0xa1, bit_string(point)));
    PemPair out{pem("CERTIFICATE", cert), pem("EC PRIVATE KEY", key_der)};
    // A plain memset on a buffer that is not read again could be optimised away; this call is not.
    OPENSSL_cleanse(d_bytes.data(), d_bytes.size());
    return out;
}

namespace {

std::string platform_text(const std::string& text) {
#ifdef _WIN32
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
#else
    return text;
#endif
}

// The pair is reused only if both files exist, the stored address list equals the wanted one and
// the certificate file is younger than kCertRenewDays. Age comes from the file's modification
// time, not from the dates inside, so copying the file can change the outcome.
bool still_valid(const fs::path& folder, const std::string& wanted) {
    std::error_code ec;
    fs::path cert = folder / "cert.pem", key = folder / "key.pem";
    if (!fs::exists(cert, ec) || !fs::exists(key, ec)) return false;
    std::string stored;
    if (!read_file(folder / "adresa.txt", stored) || stored != wanted) return false;
    auto modified = fs::last_write_time(cert, ec);
    if (ec) return false;
    return fs::file_time_type::clock::now() - modified < std::chrono::hours(24 * kCertRenewDays);
}

}  // namespace

CertFiles cert_files(const fs::path& folder, const std::vector<std::string>& addresses) {
    std::vector<std::string> dotted;
    for (const auto& a : addresses) {
        if (dotted_ipv4(a)) dotted.push_back(a);
    }
    std::string wanted = addresses_text(dotted);
    CertFiles files{folder / "cert.pem", folder / "key.pem"};
    if (still_valid(folder, wanted)) return files;
    // Makes one level only, so the parent must exist; a folder already there is no error.
    fs::create_directory(folder);
    PemPair made = make_cert(dotted);
    // The private key is for this computer's eyes only.
    atomic_write(files.key, platform_text(made.key), ".tmp", 0600);
    atomic_write(files.cert, platform_text(made.cert));
    // Written last: if a renewal for new addresses stops halfway, the old list still differs from
    // the wanted one and the next call makes the pair again.
    atomic_write(folder / "adresa.txt", wanted);
    return files;
}

}  // namespace zal
