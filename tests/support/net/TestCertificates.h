#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

namespace nuvek::test {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using PrivateKey = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Certificate = std::unique_ptr<X509, CertificateDeleter>;

// A certificate authority made for one test run, and a server certificate it signed for the
// given host names: nothing on disk but what a test writes, nothing trusted beyond the run.
struct TestCertificates {
    PrivateKey authorityKey;
    Certificate authority;
    PrivateKey serverKey;
    Certificate server;

    static TestCertificates make(const std::vector<std::string>& hostNames);
    std::string authorityPem() const;
};

}  // namespace nuvek::test
