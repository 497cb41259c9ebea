#include "certificate.hpp"

#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

using namespace zal;

TEST(Certificate, AddressesTextIsSortedDottedIpv4) {
    EXPECT_EQ(addresses_text({"192.168.1.3", "10.0.0.5", "192.168.1.25", "fe80::1", "1.2.3"}),
              "10.0.0.5 192.168.1.25 192.168.1.3");
    EXPECT_EQ(addresses_text({}), "");
}

TEST(Certificate, ParsesAndNamesTheAddressesInOrder) {
    auto pem = make_cert({"192.168.1.25", "10.0.0.5"});
    BIO* bio = BIO_new_mem_buf(pem.cert.data(), static_cast<int>(pem.cert.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_NE(cert, nullptr);
    EXPECT_EQ(X509_get_version(cert), 2);
    auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(sk_GENERAL_NAME_num(names), 4);
    EXPECT_EQ(sk_GENERAL_NAME_value(names, 0)->type, GEN_DNS);
    const unsigned char expected[3][4] = {{192, 168, 1, 25}, {10, 0, 0, 5}, {127, 0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        auto* n = sk_GENERAL_NAME_value(names, i + 1);
        ASSERT_EQ(n->type, GEN_IPADD);
        ASSERT_EQ(n->d.iPAddress->length, 4);
        EXPECT_EQ(0, memcmp(n->d.iPAddress->data, expected[i], 4));
    }
    GENERAL_NAMES_free(names);
    EVP_PKEY* pub = X509_get_pubkey(cert);
    EXPECT_EQ(X509_verify(cert, pub), 1);  // signed by its own key

    bio = BIO_new_mem_buf(pem.key.data(), static_cast<int>(pem.key.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(EVP_PKEY_eq(key, pub), 1);
    EXPECT_TRUE(pem.key.starts_with("-----BEGIN EC PRIVATE KEY-----\n"));
    EVP_PKEY_free(key);
    EVP_PKEY_free(pub);
    X509_free(cert);
}
