// The self-made certificate of the secure port: for this computer's addresses, renewed when they
// change or when it grows old.
#pragma once

#include "files.hpp"

#include <chrono>
#include <string>
#include <vector>

namespace zal {

inline constexpr int kCertRenewDays = 330;
inline constexpr int kCertLifeDays = 390;

struct PemPair {
    std::string cert;
    std::string key;
};

// A new P-256 key and a certificate for "localhost", the given IPv4 addresses and 127.0.0.1.
PemPair make_cert(const std::vector<std::string>& addresses);

// The text kept in adresa.txt for a list of addresses: dotted IPv4 ones, sorted, space-separated.
std::string addresses_text(const std::vector<std::string>& addresses);

struct CertFiles {
    fs::path cert, key;
};

// Makes sure the folder holds a valid certificate for the addresses; throws on file errors.
CertFiles cert_files(const fs::path& folder, const std::vector<std::string>& addresses);

}  // namespace zal
