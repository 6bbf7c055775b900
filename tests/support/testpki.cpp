/*
 * Builds a small certificate hierarchy with OpenSSL and writes it as PEM files: a self-signed CA
 * and three leaves signed with its key, every one on a fresh P-256 key. Each certificate takes the
 * same path: its fields are filled in, its extensions added, then it is signed and written. The
 * CA's key is never written and is freed when the constructor returns, so no more leaves can be
 * signed afterwards.
 */
#include "support/testpki.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <string_view>

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

constexpr long kDay = 24 * 60 * 60;

void check(bool ok, std::string_view what)
{
    if (!ok) throw std::runtime_error("TestPki: " + std::string(what) + " failed");
}

Key newKey()
{
    Key key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    check(key != nullptr, "EVP_EC_gen");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Some values are computed from this context: "hash" from the subject's public key, "keyid"
    // from the issuer's subject key identifier. So the CA needs its own identifier before a leaf
    // asks for one.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "X509V3_EXT_conf_nid");
    // The certificate takes a copy, placed last by the -1, so the extension made here is still
    // ours to free.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// Issued by the issuer, or by itself when there is none (signed afterwards, once its extensions are in). Valid
// from notBefore to notAfter seconds from now.
Certificate newCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, long notBefore, long notAfter,
                           long serial)
{
    Certificate certificate(X509_new(), X509_free);
    // The field counts from zero: 2 means X.509 version 3, the one that can carry extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), notBefore);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), notAfter);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), issuer ? X509_get_subject_name(issuer) : name);
    return certificate;
}

void sign(X509* certificate, EVP_PKEY* key)
{
    // X509_sign returns the signature's size, or 0 on failure. The signature covers the
    // extensions, so one added later would make it invalid.
    check(X509_sign(certificate, key, EVP_sha256()) > 0, "X509_sign");
}

void writePem(const std::string& path, X509* certificate)
{
    FILE* file = fopen(path.c_str(), "w");
    check(file != nullptr, "opening " + path);
    // The result is kept until the file is closed, since check may throw.
    const bool ok = PEM_write_X509(file, certificate) == 1;
    fclose(file);
    check(ok, "PEM_write_X509");
}

void writePem(const std::string& path, EVP_PKEY* key)
{
    FILE* file = fopen(path.c_str(), "w");
    check(file != nullptr, "opening " + path);
    // With no cipher the key is stored unencrypted, so it loads without a password.
    const bool ok = PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    fclose(file);
    check(ok, "PEM_write_PrivateKey");
}

} // namespace

const TestPki& TestPki::instance()
{
    // If the constructor throws, the static stays uninitialised and the next call tries again.
    static const TestPki pki;
    return pki;
}

TestPki::TestPki()
{
    const Key caKey = newKey();
    const Certificate ca = newCertificate(caKey.get(), "marlwick test CA", nullptr, -kDay, 30 * kDay, 1);
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    sign(ca.get(), caKey.get());
    m_caFile = (m_dir / "ca.pem").string();
    writePem(m_caFile, ca.get());

    struct LeafPlan
    {
        // A reference to the member, so the loop fills m_loopback and its siblings directly, even
        // through a const plan.
        Leaf& leaf;
        const char* name;
        const char* altNames;
        long notBefore;
        long notAfter;
    };
    // Each bad leaf has a single fault: wronghost has good dates, and expired has matching names
    // but ran from 30 days ago to one day ago.
    const LeafPlan plans[] = {
        {m_loopback, "loopback", "IP:127.0.0.1,DNS:localhost", -kDay, 30 * kDay},
        {m_wrongHost, "wronghost", "DNS:wrong-host.invalid", -kDay, 30 * kDay},
        {m_expired, "expired", "IP:127.0.0.1,DNS:localhost", -30 * kDay, -kDay},
    };
    // The CA took 1; the leaves get 2, 3 and 4, as serials must differ under one issuer.
    long serial = 2;
    for (const LeafPlan& plan : plans) {
        const Key key = newKey();
        const Certificate leaf =
            newCertificate(key.get(), plan.name, ca.get(), plan.notBefore, plan.notAfter, serial++);
        addExtension(leaf.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
        addExtension(leaf.get(), ca.get(), NID_ext_key_usage, "serverAuth");
        addExtension(leaf.get(), ca.get(), NID_subject_alt_name, plan.altNames);
        addExtension(leaf.get(), ca.get(), NID_authority_key_identifier, "keyid");
        sign(leaf.get(), caKey.get());
        plan.leaf.certificateFile = (m_dir / (std::string(plan.name) + ".pem")).string();
        plan.leaf.keyFile = (m_dir / (std::string(plan.name) + ".key")).string();
        writePem(plan.leaf.certificateFile, leaf.get());
        writePem(plan.leaf.keyFile, key.get());
    }
}
