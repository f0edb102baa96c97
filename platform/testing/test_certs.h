// TestCerts: a throw-away certificate authority and one server certificate it signed.
//
// Tests of the TLS paths make a CA, a server certificate for the given DNS names
// and IP addresses, and write both (and the server key) as PEM files into a
// folder, so a client can be told to trust the CA and a scripted server can
// present the certificate. Nothing here is secret beyond the test.
#pragma once

#include <string>
#include <vector>

struct TestCerts {
    std::string ca_file;   // the CA certificate (what a client trusts)
    std::string cert_file; // the server certificate
    std::string key_file;  // the server key
    bool ok = false;

    // Writes ca.pem, cert.pem and key.pem into dir.
    static TestCerts make(const std::string& dir, const std::vector<std::string>& dns_names,
                          const std::vector<std::string>& ip_addresses);
};
