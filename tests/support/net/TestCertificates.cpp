/*
 * Builds a small certificate chain in memory with OpenSSL: a self-signed authority, then a server
 * certificate issued under it. Both start as the same kind of unsigned certificate, get their
 * issuer and extensions, and are signed last with the authority's key, because the signature
 * covers everything set before it. A checked step that fails throws, and the owning pointers free
 * what was made so far.
 */
#include "support/net/TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>

namespace nuvek::test {
namespace {

void requireCertificateStep(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

PrivateKey makeKey() {
    PrivateKey key(EVP_EC_gen("P-256"));
    requireCertificateStep(key != nullptr, "key generation");
    return key;
}

// The context lets values be worked out from the certificates: "hash" from the subject's own
// public key, "keyid:always" from the issuer's key identifier. X509_add_ext adds a copy, so the
// extension is freed here.
void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    requireCertificateStep(extension != nullptr, "extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

Certificate makeCertificate(EVP_PKEY* key, const std::string& commonName) {
    // Shared by all calls, so certificates under the same issuer name get different serial
    // numbers.
    static std::atomic<long> serial{1};
    Certificate certificate(X509_new());
    requireCertificateStep(certificate != nullptr, "certificate");
    X509* x = certificate.get();
    // The field counts from zero: 2 means version 3, which extensions need.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial++);
    // Backdated by an hour, so it is already valid to a clock slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    return certificate;
}

}  // namespace

TestCertificates TestCertificates::make(const std::vector<std::string>& hostNames) {
    TestCertificates made;
    made.authorityKey = makeKey();
    made.authority = makeCertificate(made.authorityKey.get(), "nuvek test authority");
    X509* ca = made.authority.get();
    X509_set_issuer_name(ca, X509_get_subject_name(ca));
    addExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    // The server's authority key identifier is taken from this one, so it must be set first.
    addExtension(ca, ca, NID_subject_key_identifier, "hash");
    requireCertificateStep(X509_sign(ca, made.authorityKey.get(), EVP_sha256()) > 0,
                           "authority signature");

    made.serverKey = makeKey();
    made.server =
        makeCertificate(made.serverKey.get(), hostNames.empty() ? "localhost" : hostNames.front());
    X509* server = made.server.get();
    X509_set_issuer_name(server, X509_get_subject_name(ca));
    std::string names;
    // The hosts a.test and b.test become "DNS:a.test,DNS:b.test"; an empty list adds no such
    // extension.
    for (const auto& host : hostNames) names += (names.empty() ? "DNS:" : ",DNS:") + host;
    if (!names.empty()) addExtension(server, ca, NID_subject_alt_name, names);
    addExtension(server, ca, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server, ca, NID_ext_key_usage, "serverAuth");
    addExtension(server, ca, NID_authority_key_identifier, "keyid:always");
    requireCertificateStep(X509_sign(server, made.authorityKey.get(), EVP_sha256()) > 0,
                           "server signature");
    return made;
}

std::string TestCertificates::authorityPem() const {
    std::unique_ptr<BIO, decltype(&BIO_free)> memory(BIO_new(BIO_s_mem()), &BIO_free);
    requireCertificateStep(memory && PEM_write_bio_X509(memory.get(), authority.get()) == 1, "PEM");
    char* data = nullptr;
    // The bytes belong to the BIO, so they are copied into the string before it is freed.
    const long size = BIO_get_mem_data(memory.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace nuvek::test
