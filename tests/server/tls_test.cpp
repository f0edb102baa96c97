// The server over TLS with a certificate made for the test, which the client trusts.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <unistd.h>

#include "tests/server/server_fixture.h"

namespace {

// Tests run in parallel processes: each keeps its own files.
std::string path_of(const char* name) {
    // With process id 4242, "cert.pem" becomes "server-test-4242-cert.pem" in the build folder.
    return std::string(KV_BINARY_DIR) + "/server-test-" + std::to_string(getpid()) + "-" + name;
}

// A self-signed certificate for 127.0.0.1 and its key, as PEM files.
bool make_certificate(const std::string& cert_path, const std::string& key_path) {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* x = X509_new();
    bool ok = key && x;
    if (ok) {
        // X.509 counts versions from zero: 2 means version 3, the one that allows extensions.
        X509_set_version(x, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
        // Valid from a minute ago until an hour from now, so a small difference in clock readings
        // does not make it "not yet valid".
        X509_gmtime_adj(X509_getm_notBefore(x), -60);
        X509_gmtime_adj(X509_getm_notAfter(x), 3600);
        X509_set_pubkey(x, key);
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same, so the certificate can be its own trust anchor in the
        // client.
        X509_set_issuer_name(x, name);
        // The client checks the address against this entry, not against the common name.
        X509_EXTENSION* san =
            X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1");
        ok = san && X509_add_ext(x, san, -1) == 1;
        X509_EXTENSION_free(san);
        // Signed last, because the signature covers every field and extension set above.
        ok = ok && X509_sign(x, key, EVP_sha256()) > 0;
    }
    // Nothing is opened unless the certificate was built and signed.
    FILE* fc = ok ? std::fopen(cert_path.c_str(), "w") : nullptr;
    FILE* fk = ok ? std::fopen(key_path.c_str(), "w") : nullptr;
    ok = ok && fc && fk && PEM_write_X509(fc, x) == 1 &&
         PEM_write_PrivateKey(fk, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (fc) std::fclose(fc);
    if (fk) std::fclose(fk);
    // Both free functions accept null, so success and failure share this way out.
    X509_free(x);
    EVP_PKEY_free(key);
    return ok;
}

class TlsServerTest : public ServerTest {
    void configure(ServerConfig& c) override {
        // If this fails, the assertion leaves configure before the paths are set.
        ASSERT_TRUE(make_certificate(path_of("cert.pem"), path_of("key.pem")));
        c.tls_cert = path_of("cert.pem");
        c.tls_key = path_of("key.pem");
    }
    // No test control, no development sign-in and the clock left running.
    void SetUp() override { start_server(quiet_config()); }
    void TearDown() override {
        // The base class's teardown comes first, the files go after it. The "other" pair exists in
        // one test only; elsewhere removing it simply fails, unnoticed.
        ServerTest::TearDown();
        for (const char* f : {"cert.pem", "key.pem", "other.pem", "other-key.pem"})
            std::remove(path_of(f).c_str());
    }
};

} // namespace

TEST_F(TlsServerTest, HttpsAndWssWorkWithTheTrustedCertificate) {
    EXPECT_EQ(tls_get(port, "/api/korvane/leaderboard", path_of("cert.pem")), 200);
    Json w = tls_hello(port, path_of("cert.pem"));
    EXPECT_EQ(KvJson::get_text(w, "t"), "welcome");
    EXPECT_EQ(KvJson::get_text(w, "token").size(), 32u);
    // Plain HTTP on the TLS port gets nothing.
    EXPECT_EQ(http_call(port, "GET", "/api/korvane/leaderboard", "", {}, 2.0).status, 0);
}

TEST_F(TlsServerTest, AClientThatDoesNotTrustTheCertificateFails) {
    // Made for the same address but with another key, so the host would match and it is the
    // missing trust that gives 0.
    ASSERT_TRUE(make_certificate(path_of("other.pem"), path_of("other-key.pem")));
    EXPECT_EQ(tls_get(port, "/api/korvane/leaderboard", path_of("other.pem")), 0);
}
