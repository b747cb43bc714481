// The check of a TLS server's certificate on Windows, shared by the SSL connections (Schannel)
// and the HTTPS downloads (WinHTTP): the chain is built by Windows and must end at one of its
// trusted roots or at one of the extra trusted certificates the settings name, and the
// certificate must be the host's (a name against its names, an address against its addresses).
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <string>
#include <string_view>

namespace oralix {

// The extra trusted certificates of a PEM file, in a store of their own.
class ExtraRoots {
public:
    ExtraRoots() = default;
    ~ExtraRoots();
    ExtraRoots(const ExtraRoots&) = delete;
    ExtraRoots& operator=(const ExtraRoots&) = delete;

    // Reads every certificate of the file. False, with the reason in Portuguese, when the file
    // cannot be read or holds no certificate.
    bool load(const std::string& path, std::string& failure);
    // The store, or nullptr when nothing was loaded.
    HCERTSTORE store() const { return store_; }

private:
    HCERTSTORE store_ = nullptr;
};

// A Windows status code as its users see it written: "0x80090325".
std::string windowsCode(unsigned long code);
// Script text (bytes) as the wide text of the Windows calls, byte for byte, as host names are.
std::wstring wideBytes(std::string_view bytes);

// True when the host is an IPv4 or IPv6 address written out (checked against the certificate's
// address entries; no server name is sent for it).
bool isAddressLiteral(std::string_view host);

// Why the server's certificate is refused, in Portuguese, or empty when it is accepted. The
// certificate's own store holds the intermediates the server sent; extraRoots may be nullptr.
std::string serverCertificateFailure(PCCERT_CONTEXT certificate, std::string_view host, HCERTSTORE extraRoots);

}  // namespace oralix
