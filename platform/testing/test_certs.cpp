/*
 * Creates two P-256 keys, a self-signed CA and a server certificate signed by it, then writes them
 * as PEM files. The CA has to be complete before the server certificate, which copies its issuer
 * name and key identifier from it. A failure on the way returns with ok still false.
 */
#include "platform/testing/test_certs.h"

#include <cstdio>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

PKey new_key() {
    return PKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free);
}

// The context gives OpenSSL the certificates that values such as "hash" and "keyid" are computed
// from, so the public key must already be set. X509_add_ext stores a copy, hence the free here.
bool add_ext(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) return false;
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

Cert new_cert(const std::string& cn, EVP_PKEY* key, long serial) {
    Cert c(X509_new(), X509_free);
    // X.509 counts versions from zero: 2 means v3, which extensions require.
    X509_set_version(c.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c.get()), serial);
    // Starting an hour in the past tolerates small clock differences; the end is 7 days from now.
    X509_gmtime_adj(X509_getm_notBefore(c.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c.get()), 7L * 24 * 3600);
    X509_set_pubkey(c.get(), key);
    X509_NAME* name = X509_get_subject_name(c.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
    return c;
}

// Writes the certificate, or the unencrypted key when cert is null. The result of fclose counts
// too, as buffered data may fail to reach the disk only then.
bool write_pem(const std::string& path, X509* cert, EVP_PKEY* key) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = cert ? PEM_write_X509(f, cert) == 1
                   : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    return std::fclose(f) == 0 && ok;
}

} // namespace

TestCerts TestCerts::make(const std::string& dir, const std::vector<std::string>& dns_names,
                          const std::vector<std::string>& ip_addresses) {
    TestCerts out;
    PKey ca_key = new_key();
    PKey key = new_key();
    if (!ca_key || !key) return out;

    Cert ca = new_cert("Korvane test CA", ca_key.get(), 1);
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    if (!add_ext(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !add_ext(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign") ||
        !add_ext(ca.get(), ca.get(), NID_subject_key_identifier, "hash") ||
        X509_sign(ca.get(), ca_key.get(), EVP_sha256()) == 0)
        return out;

    Cert cert = new_cert("korvane test server", key.get(), 2);
    X509_set_issuer_name(cert.get(), X509_get_subject_name(ca.get()));
    std::string san;
    for (const auto& n : dns_names) san += (san.empty() ? "" : ",") + std::string("DNS:") + n;
    for (const auto& ip : ip_addresses) san += (san.empty() ? "" : ",") + std::string("IP:") + ip;
    if (!add_ext(cert.get(), ca.get(), NID_basic_constraints, "CA:FALSE") ||
        !add_ext(cert.get(), ca.get(), NID_ext_key_usage, "serverAuth") ||
        !add_ext(cert.get(), ca.get(), NID_authority_key_identifier, "keyid") ||
        (!san.empty() && !add_ext(cert.get(), ca.get(), NID_subject_alt_name, san)) ||
        X509_sign(cert.get(), ca_key.get(), EVP_sha256()) == 0)
        return out;

    out.ca_file = dir + "/ca.pem";
    out.cert_file = dir + "/cert.pem";
    out.key_file = dir + "/key.pem";
    out.ok = write_pem(out.ca_file, ca.get(), nullptr) &&
             write_pem(out.cert_file, cert.get(), nullptr) &&
             write_pem(out.key_file, nullptr, key.get());
    return out;
}
