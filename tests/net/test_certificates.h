// Certificates made by a test for a local TLS server: a certificate authority and server
// certificates it signs, with the names the server answers for, as PEM files in a folder.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace oralix::testing {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free {
    void operator()(X509* cert) const { X509_free(cert); }
};
using TestKey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using TestCert = std::unique_ptr<X509, X509Free>;

// A key and its certificate; issuer null makes it a self-signed authority.
struct TestIdentity {
    TestKey key;
    TestCert cert;

    // A certificate authority called `commonName`.
    static TestIdentity authority(const std::string& commonName) { return make(commonName, "", nullptr); }
    // A server certificate signed by `issuer`, for the names in `altNames` ("DNS:localhost,IP:127.0.0.1").
    static TestIdentity server(const std::string& commonName, const std::string& altNames, const TestIdentity& issuer) {
        return make(commonName, altNames, &issuer);
    }

    // A server's TLS context presenting this certificate and key, for the caller to free; null
    // when OpenSSL refuses them.
    SSL_CTX* newServerContext() const {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        if (context != nullptr && (SSL_CTX_use_certificate(context, cert.get()) != 1 || SSL_CTX_use_PrivateKey(context, key.get()) != 1)) {
            SSL_CTX_free(context);
            return nullptr;
        }
        return context;
    }

    void writeCertificate(const std::filesystem::path& file) const {
        FILE* out = std::fopen(file.c_str(), "w");
        if (out == nullptr || PEM_write_X509(out, cert.get()) != 1) throw std::runtime_error("cannot write certificate");
        std::fclose(out);
    }

private:
    static void addExtension(X509* cert, X509V3_CTX& context, int nid, const std::string& value) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        if (extension == nullptr) throw std::runtime_error("bad certificate extension");
        X509_add_ext(cert, extension, -1);
        X509_EXTENSION_free(extension);
    }

    static TestIdentity make(const std::string& commonName, const std::string& altNames, const TestIdentity* issuer) {
        static long serial = 1;
        TestIdentity made;
        made.key.reset(EVP_EC_gen("P-256"));
        made.cert.reset(X509_new());
        X509* cert = made.cert.get();
        if (!made.key || !cert) throw std::runtime_error("cannot make a key");
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, made.key.get());
        X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
        X509* issuerCert = issuer != nullptr ? issuer->cert.get() : cert;
        X509_set_issuer_name(cert, X509_get_subject_name(issuerCert));
        X509V3_CTX context;
        X509V3_set_ctx(&context, issuerCert, cert, nullptr, nullptr, 0);
        addExtension(cert, context, NID_subject_key_identifier, "hash");
        if (issuer == nullptr) {
            addExtension(cert, context, NID_basic_constraints, "critical,CA:TRUE");
            addExtension(cert, context, NID_key_usage, "critical,keyCertSign,cRLSign");
        } else {
            addExtension(cert, context, NID_basic_constraints, "critical,CA:FALSE");
            addExtension(cert, context, NID_authority_key_identifier, "keyid");
            addExtension(cert, context, NID_ext_key_usage, "serverAuth");
            addExtension(cert, context, NID_subject_alt_name, altNames);
        }
        EVP_PKEY* signer = issuer != nullptr ? issuer->key.get() : made.key.get();
        if (X509_sign(cert, signer, EVP_sha256()) <= 0) throw std::runtime_error("cannot sign");
        return made;
    }
};

}  // namespace oralix::testing
