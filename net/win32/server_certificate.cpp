// Sockets first: their headers must come before windows.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "net/win32/server_certificate.h"

#include <winhttp.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/files.h"

namespace oralix {

namespace {

// More than any bundle of trusted certificates holds.
constexpr size_t kMaxCertificateFile = 16u << 20;

// Deleter for the Chain pointer, so a chain built by CertGetCertificateChain is freed on every
// return of serverCertificateFailure after it is built.
struct ChainFree {
    void operator()(PCCERT_CHAIN_CONTEXT chain) const { CertFreeCertificateChain(chain); }
};
using Chain = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFree>;

// Deleter for the Store pointer. It closes with no flags, for the memory store filled by load and
// the collection store of each check.
struct StoreClose {
    void operator()(void* store) const { CertCloseStore(store, 0); }
};
using Store = std::unique_ptr<void, StoreClose>;

// The address in network order (4 or 16 bytes), or empty when the host is not one.
std::vector<BYTE> addressBytes(std::string_view host) {
    // inet_pton needs a NUL-terminated string, and a string_view need not end in one, so the host
    // is copied first.
    const std::string name(host);
    in_addr ipv4{};
    if (inet_pton(AF_INET, name.c_str(), &ipv4) == 1) {
        const auto* bytes = reinterpret_cast<const BYTE*>(&ipv4);
        return {bytes, bytes + 4};
    }
    in6_addr ipv6{};
    if (inet_pton(AF_INET6, name.c_str(), &ipv6) == 1) {
        const auto* bytes = reinterpret_cast<const BYTE*>(&ipv6);
        return {bytes, bytes + 16};
    }
    // A host name parses as neither family, so the result is empty, and callers read empty as "not
    // an address".
    return {};
}

// True when the certificate's alternative names hold the address.
bool certificateHasAddress(PCCERT_CONTEXT certificate, const std::vector<BYTE>& address) {
    const CERT_INFO* info = certificate->pCertInfo;
    // Only the subject alternative name extension is searched, so an address written only in the
    // subject's common name gives false.
    PCERT_EXTENSION extension = CertFindExtension(szOID_SUBJECT_ALT_NAME2, info->cExtension, info->rgExtension);
    if (extension == nullptr) return false;
    CERT_ALT_NAME_INFO* names = nullptr;
    DWORD size = 0;
    // CRYPT_DECODE_ALLOC_FLAG with no decode parameters makes the call allocate the structure with
    // LocalAlloc, which is why LocalFree releases it below.
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ALTERNATE_NAME, extension->Value.pbData, extension->Value.cbData,
                             CRYPT_DECODE_ALLOC_FLAG, nullptr, &names, &size))
        return false;
    bool found = false;
    for (DWORD i = 0; i < names->cAltEntry && !found; ++i) {
        const CERT_ALT_NAME_ENTRY& entry = names->rgAltEntry[i];
        // Sizes are compared first, so a 4-byte IPv4 host never matches a 16-byte IPv6 entry, even
        // one that holds the same address mapped into IPv6.
        found = entry.dwAltNameChoice == CERT_ALT_NAME_IP_ADDRESS && entry.IPAddress.cbData == address.size() &&
                std::memcmp(entry.IPAddress.pbData, address.data(), address.size()) == 0;
    }
    LocalFree(names);
    return found;
}

// Windows' SSL policy on the chain; ignoreUnknownRoot when the root is one of the extra ones.
DWORD policyError(PCCERT_CHAIN_CONTEXT chain, const std::wstring* serverName, bool ignoreUnknownRoot) {
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    // The unknown-CA flag is passed only after chainError has found that the untrusted root is one
    // of the extra certificates.
    ssl.fdwChecks = ignoreUnknownRoot ? SECURITY_FLAG_IGNORE_UNKNOWN_CA : 0;
    // With no server name the SSL policy does not check names at all. Addresses are checked by
    // certificateHasAddress instead.
    ssl.pwszServerName = serverName != nullptr ? const_cast<wchar_t*>(serverName->c_str()) : nullptr;
    CERT_CHAIN_POLICY_PARA para{};
    para.cbSize = sizeof para;
    para.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    // If the policy call itself fails, the result is CERT_E_CRITICAL. That code has no message of
    // its own, so it reaches the user as its hex code.
    if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &para, &status)) return static_cast<DWORD>(CERT_E_CRITICAL);
    return static_cast<DWORD>(status.dwError);
}

// True when the chain ends at one of the extra trusted certificates.
bool endsAtExtraRoot(PCCERT_CHAIN_CONTEXT chain, HCERTSTORE extraRoots) {
    // With no extra store, or an empty chain, an untrusted root remains a fault.
    if (extraRoots == nullptr || chain->cChain == 0) return false;
    const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
    if (simple->cElement == 0) return false;
    // Only the first simple chain is looked at. Its last element is the certificate the chain ends
    // at.
    PCCERT_CONTEXT root = simple->rgpElement[simple->cElement - 1]->pCertContext;
    // CERT_FIND_EXISTING matches an identical certificate. The returned context holds a reference,
    // so it is freed before returning.
    PCCERT_CONTEXT found = CertFindCertificateInStore(extraRoots, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, root, nullptr);
    if (found == nullptr) return false;
    CertFreeCertificateContext(found);
    return true;
}

// The chain's own faults as the policy's error, 0 when it has none. The policy is not trusted
// alone with them (not every implementation of it refuses a chain that stops short of a root).
DWORD chainError(PCCERT_CHAIN_CONTEXT chain, HCERTSTORE extraRoots) {
    const DWORD status = chain->TrustStatus.dwErrorStatus;
    // The tests run in this order, so the first one that applies wins. For example, a chain that
    // is both expired and untrusted is reported as CERT_E_EXPIRED.
    if (status & (CERT_TRUST_IS_PARTIAL_CHAIN | CERT_TRUST_IS_CYCLIC)) return static_cast<DWORD>(CERT_E_CHAINING);
    if (status & CERT_TRUST_IS_NOT_SIGNATURE_VALID) return static_cast<DWORD>(TRUST_E_CERT_SIGNATURE);
    if (status & CERT_TRUST_IS_NOT_TIME_VALID) return static_cast<DWORD>(CERT_E_EXPIRED);
    if (status & CERT_TRUST_IS_REVOKED) return static_cast<DWORD>(CRYPT_E_REVOKED);
    if (status & CERT_TRUST_IS_NOT_VALID_FOR_USAGE) return static_cast<DWORD>(CERT_E_WRONG_USAGE);
    // An untrusted root is accepted only when the chain ends at a certificate found in extraRoots.
    if ((status & CERT_TRUST_IS_UNTRUSTED_ROOT) && !endsAtExtraRoot(chain, extraRoots)) return static_cast<DWORD>(CERT_E_UNTRUSTEDROOT);
    // Revocation is not asked for: its "unknown" is no fault.
    const DWORD others = status & ~static_cast<DWORD>(CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_REVOCATION_STATUS_UNKNOWN |
                                                      CERT_TRUST_IS_OFFLINE_REVOCATION);
    // Any status bit left after these exclusions, and not tested above, is reported as a chaining
    // error.
    return others != 0 ? static_cast<DWORD>(CERT_E_CHAINING) : 0;
}

// Maps an error code to its message. An untrusted root, a broken chain and a bad signature share
// one message. For a name mismatch, address picks the wording for an address or for a name.
std::string policyFailureText(DWORD error, bool address) {
    switch (error) {
    case static_cast<DWORD>(CERT_E_UNTRUSTEDROOT):
    case static_cast<DWORD>(CERT_E_CHAINING):
    case static_cast<DWORD>(TRUST_E_CERT_SIGNATURE):
        return "certificado sem autoridade confi\xE1vel";
    case static_cast<DWORD>(CERT_E_CN_NO_MATCH):
        return address ? "o certificado n\xE3o \xE9 deste endere\xE7o" : "o certificado n\xE3o \xE9 deste nome";
    case static_cast<DWORD>(CERT_E_EXPIRED):
        return "certificado vencido ou ainda n\xE3o v\xE1lido";
    case static_cast<DWORD>(CERT_E_WRONG_USAGE):
        return "certificado que n\xE3o serve a um servidor";
    case static_cast<DWORD>(CRYPT_E_REVOKED):
        return "certificado revogado";
    default:
        return "certificado recusado (" + windowsCode(error) + ")";
    }
}

}  // namespace

// store_ is set only by a successful load, so a default-constructed object closes nothing.
ExtraRoots::~ExtraRoots() {
    if (store_ != nullptr) CertCloseStore(store_, 0);
}

// A failed load leaves store_ unchanged, so any store loaded earlier stays in use.
bool ExtraRoots::load(const std::string& path, std::string& failure) {
    std::string text;
    if (readFileAtMost(path, kMaxCertificateFile, text) != 0) {
        failure = "certificados confi\xE1veis ileg\xEDveis: " + path;
        return false;
    }
    Store store(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
    if (!store) {
        failure = "certificados confi\xE1veis ileg\xEDveis: " + windowsCode(GetLastError());
        return false;
    }
    // Each "-----BEGIN CERTIFICATE-----" block in turn; anything else in the file is skipped.
    static constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
    static constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
    int count = 0;
    // Each search for an end marker starts at the begin marker just found. A begin marker with no
    // end marker after it stops the loop.
    for (size_t at = text.find(kBegin); at != std::string::npos; at = text.find(kBegin, at + kBegin.size())) {
        const size_t end = text.find(kEnd, at);
        if (end == std::string::npos) break;
        const std::string block = text.substr(at, end + kEnd.size() - at);
        // This first call, with no buffer, only asks for the decoded size. The second call fills
        // the buffer.
        DWORD size = 0;
        if (!CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
            continue;
        std::vector<BYTE> der(size);
        if (!CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr,
                                  nullptr))
            continue;
        // REPLACE_EXISTING means a certificate repeated in the file does not fail. Each successful
        // add is counted, so a repeated certificate is counted again.
        if (CertAddEncodedCertificateToStore(store.get(), X509_ASN_ENCODING, der.data(), size, CERT_STORE_ADD_REPLACE_EXISTING, nullptr)) ++count;
    }
    // A readable file with no certificate that decodes is refused, the same as an unreadable one.
    if (count == 0) {
        failure = "certificados confi\xE1veis ileg\xEDveis: nenhum certificado em " + path;
        return false;
    }
    // The old store is closed only once the new one holds at least one certificate.
    if (store_ != nullptr) CertCloseStore(store_, 0);
    store_ = store.release();
    return true;
}

std::string windowsCode(unsigned long code) {
    char text[16];
    // The buffer has room for "0x", eight hex digits and the NUL. For example, 0x80090325 prints
    // as "0x80090325".
    std::snprintf(text, sizeof text, "0x%08lX", code);
    return text;
}

std::wstring wideBytes(std::string_view bytes) {
    std::wstring text;
    // Each byte becomes one wide character with the same value. No UTF-8 decoding is done, so a
    // two-byte UTF-8 character becomes two wide characters.
    for (char c : bytes) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return text;
}

bool isAddressLiteral(std::string_view host) { return !addressBytes(host).empty(); }

std::string serverCertificateFailure(PCCERT_CONTEXT certificate, std::string_view host, HCERTSTORE extraRoots) {
    if (certificate == nullptr) return "o servidor n\xE3o mostrou certificado";
    // The intermediates the server sent and the extra trusted certificates, for the chain's building.
    Store others(CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr));
    if (!others) return "certificado n\xE3o verificado (" + windowsCode(GetLastError()) + ")";
    if (certificate->hCertStore != nullptr) CertAddStoreToCollection(others.get(), certificate->hCertStore, 0, 0);
    if (extraRoots != nullptr) CertAddStoreToCollection(others.get(), extraRoots, 0, 0);
    // Asking for server authentication usage makes the chain flag
    // CERT_TRUST_IS_NOT_VALID_FOR_USAGE when a certificate's usages exclude it. chainError then
    // reports CERT_E_WRONG_USAGE.
    LPSTR serverUse = const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH);
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    para.RequestedUsage.Usage.cUsageIdentifier = 1;
    para.RequestedUsage.Usage.rgpszUsageIdentifier = &serverUse;
    PCCERT_CHAIN_CONTEXT built = nullptr;
    // The default chain engine is used, and flags 0 requests no revocation checking.
    if (!CertGetCertificateChain(nullptr, certificate, nullptr, others.get(), &para, 0, nullptr, &built))
        return "certificado n\xE3o verificado (" + windowsCode(GetLastError()) + ")";
    Chain chain(built);
    // A name is checked by Windows' policy; an address against the certificate's addresses here,
    // the policy then checking the rest without a name.
    const std::vector<BYTE> address = addressBytes(host);
    const std::wstring name = wideBytes(host);
    const std::wstring* serverName = address.empty() ? &name : nullptr;
    DWORD error = chainError(chain.get(), extraRoots);
    if (error == 0) {
        // If the untrusted-root bit is set here, chainError has already confirmed that the chain
        // ends at an extra certificate.
        const bool extraRoot = (chain->TrustStatus.dwErrorStatus & CERT_TRUST_IS_UNTRUSTED_ROOT) != 0;
        error = policyError(chain.get(), serverName, extraRoot);
    }
    if (error != 0) return policyFailureText(error, !address.empty());
    // The address is compared only after the chain and the policy pass, so chain faults are
    // reported before an address mismatch.
    if (!address.empty() && !certificateHasAddress(certificate, address)) return policyFailureText(static_cast<DWORD>(CERT_E_CN_NO_MATCH), true);
    return {};
}

}  // namespace oralix
