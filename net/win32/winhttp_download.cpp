// Downloads on Windows over WinHTTP: the request and its redirects are WinHTTP's, the responses
// go through the same receiver as on Linux (status, headers, blocks, keys, text pages).
// Certificates are checked by Windows against its own store. With a file of extra trusted
// certificates, WinHTTP lets only an unknown root through, and the certificate of each server is
// checked here (the same check as the SSL connections') before the request goes out to it.
#include <windows.h>
#include <winhttp.h>

#include <memory>
#include <string>

#include "net/download_receiver.h"
#include "net/http_download.h"
#include "net/win32/server_certificate.h"
#include "platform/win32/wide_text.h"

namespace oralix {

namespace {

struct HandleCloser {
    void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Header text as WinHTTP gives it (ASCII; any other character kept as its low byte).
std::string narrow(const std::wstring& text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (wchar_t c : text) bytes += static_cast<char>(c & 0xFF);
    return bytes;
}

// The words the user hears for a request WinHTTP ended with an error.
const char* failureText(DWORD error) {
    switch (error) {
    case ERROR_WINHTTP_TIMEOUT: return kDownloadTimedOut;
    case ERROR_WINHTTP_REDIRECT_FAILED: return kDownloadTooManyRedirects;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:  // Wine's answer to a refused certificate
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED: return kDownloadCertificateRefused;
    case ERROR_WINHTTP_CONNECTION_ERROR: return kDownloadCutShort;
    default: return kDownloadConnectionFailed;
    }
}

// One GET with its redirects, up to the end of the response's headers.
class Request {
public:
    // extraRoots: the extra trusted certificates, or nullptr for Windows' roots alone.
    Request(const DownloadRequest& request, HCERTSTORE extraRoots) : request_(request), extraRoots_(extraRoots) {}

    // Sends the request with the extra header lines (each ending in CR LF). False with the
    // system's error in error() when the URL, the connection or the response fails.
    bool send(const std::string& url, const std::string& headers, DWORD receiveTimeoutMs);
    DWORD error() const { return error_; }
    // The response's status line and headers, lines ending in CR LF, and the empty line.
    std::string rawHeaders() const;
    // The URL the redirects ended at.
    std::string finalUrl() const;
    // Bytes of the body: the count read, 0 at its end, -1 when the transfer fails.
    int read(char* buffer, DWORD size);
    void setReceiveTimeout(DWORD ms) { WinHttpSetOption(request_handle_.get(), WINHTTP_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms); }

private:
    bool failed() {
        error_ = GetLastError();
        return false;
    }

    static void CALLBACK onStatus(HINTERNET handle, DWORD_PTR context, DWORD status, void* information, DWORD length);
    bool serverAccepted(HINTERNET handle) const;

    const DownloadRequest& request_;
    HCERTSTORE extraRoots_;
    Handle session_, connection_, request_handle_;
    DWORD error_ = 0;
    bool refused_ = false;  // a server's certificate was refused before the request went to it
    std::wstring currentUrl_;  // where the request goes now: its URL, then each redirect's
};

// Before the request goes out on a connection: the server's certificate, when the connection is
// https's, checked against Windows' roots and the extra ones. A refused one ends the request.
// The URL of each redirect is kept for the check (WinHTTP's URL option is not in every version).
void CALLBACK Request::onStatus(HINTERNET handle, DWORD_PTR context, DWORD status, void* information, DWORD) {
    auto* self = reinterpret_cast<Request*>(context);
    if (self == nullptr || self->refused_) return;
    if (status == WINHTTP_CALLBACK_STATUS_REDIRECT && information != nullptr) self->currentUrl_ = static_cast<const wchar_t*>(information);
    if (status != WINHTTP_CALLBACK_STATUS_SENDING_REQUEST || self->serverAccepted(handle)) return;
    self->refused_ = true;
    WinHttpCloseHandle(handle);
}

bool Request::serverAccepted(HINTERNET handle) const {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(currentUrl_.c_str(), 0, 0, &parts)) return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTPS) return true;
    PCCERT_CONTEXT certificate = nullptr;
    DWORD size = sizeof certificate;
    if (!WinHttpQueryOption(handle, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &certificate, &size) || certificate == nullptr) return false;
    const std::string host = narrow(std::wstring(parts.lpszHostName, parts.dwHostNameLength));
    const bool accepted = serverCertificateFailure(certificate, host, extraRoots_).empty();
    CertFreeCertificateContext(certificate);
    return accepted;
}

bool Request::send(const std::string& url, const std::string& headers, DWORD receiveTimeoutMs) {
    // A URL without a scheme is http's, as a browser takes it.
    std::wstring target = wideFromUtf8(url.find("://") == std::string::npos ? "http://" + url : url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(target.c_str(), 0, 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) || parts.dwHostNameLength == 0) {
        error_ = ERROR_WINHTTP_INVALID_URL;
        return false;
    }
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    session_.reset(WinHttpOpen(wideFromUtf8(request_.agent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session_) return failed();
    const int connectMs = static_cast<int>(request_.connectTimeoutMs);
    WinHttpSetTimeouts(session_.get(), connectMs, connectMs, static_cast<int>(request_.headerTimeoutMs), static_cast<int>(receiveTimeoutMs));
    connection_.reset(WinHttpConnect(session_.get(), host.c_str(), parts.nPort, 0));
    if (!connection_) return failed();
    request_handle_.reset(WinHttpOpenRequest(connection_.get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                             WINHTTP_DEFAULT_ACCEPT_TYPES, parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
    if (!request_handle_) return failed();
    HINTERNET handle = request_handle_.get();
    // Redirects are followed between http and https both ways, up to the request's limit; the
    // only cookie sent is the request's own.
    DWORD redirects = static_cast<DWORD>(request_.maxRedirects);
    WinHttpSetOption(handle, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects, sizeof redirects);
    DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_ALWAYS;
    WinHttpSetOption(handle, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
    DWORD noCookies = WINHTTP_DISABLE_COOKIES;
    WinHttpSetOption(handle, WINHTTP_OPTION_DISABLE_FEATURE, &noCookies, sizeof noCookies);
    if (extraRoots_ != nullptr) {
        // WinHTTP lets an unknown root through (nothing else: names, dates and the rest it still
        // checks); onStatus then decides.
        DWORD ignoreUnknownRoot = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
        Request* self = this;
        if (!WinHttpSetOption(handle, WINHTTP_OPTION_SECURITY_FLAGS, &ignoreUnknownRoot, sizeof ignoreUnknownRoot) ||
            !WinHttpSetOption(handle, WINHTTP_OPTION_CONTEXT_VALUE, &self, sizeof self) ||
            WinHttpSetStatusCallback(handle, &Request::onStatus, WINHTTP_CALLBACK_FLAG_SEND_REQUEST | WINHTTP_CALLBACK_FLAG_REDIRECT, 0) ==
                WINHTTP_INVALID_STATUS_CALLBACK)
            return failed();
    }
    currentUrl_ = target;
    std::string lines = headers;
    if (!request_.cookie.empty()) lines += "Cookie: " + request_.cookie + "\r\n";
    const std::wstring wideLines = wideBytes(lines);
    const bool sent = WinHttpSendRequest(handle, wideLines.c_str(), static_cast<DWORD>(wideLines.size()), WINHTTP_NO_REQUEST_DATA, 0, 0, 0);
    if (refused_) {
        // The callback closed the request's handle.
        request_handle_.release();
        error_ = ERROR_WINHTTP_SECURE_INVALID_CA;
        return false;
    }
    if (!sent || !WinHttpReceiveResponse(handle, nullptr)) return failed();
    return true;
}

std::string Request::rawHeaders() const {
    DWORD size = 0;
    WinHttpQueryHeaders(request_handle_.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                        WINHTTP_NO_HEADER_INDEX);
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (!WinHttpQueryHeaders(request_handle_.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                             WINHTTP_NO_HEADER_INDEX))
        return {};
    text.resize(size / sizeof(wchar_t));
    return narrow(text);
}

std::string Request::finalUrl() const {
    DWORD size = 0;
    WinHttpQueryOption(request_handle_.get(), WINHTTP_OPTION_URL, nullptr, &size);
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (!WinHttpQueryOption(request_handle_.get(), WINHTTP_OPTION_URL, text.data(), &size)) return {};
    text.resize(size / sizeof(wchar_t));
    return utf8FromWide(text);
}

int Request::read(char* buffer, DWORD size) {
    DWORD got = 0;
    if (!WinHttpReadData(request_handle_.get(), buffer, size, &got)) {
        error_ = GetLastError();
        return -1;
    }
    return static_cast<int>(got);
}

// Hands the status and header lines to the receiver; false when it stops the transfer.
bool passHeaders(const std::string& raw, DownloadReceiver& receiver) {
    size_t start = 0;
    while (start < raw.size()) {
        size_t end = raw.find("\r\n", start);
        if (end == std::string::npos) end = raw.size();
        const std::string line = raw.substr(start, end - start);
        start = end + 2;
        if (line.empty()) break;
        if (!receiver.header(line)) return false;
    }
    return receiver.header("");
}

constexpr DWORD kReadSize = 64 * 1024;

// Fetches the page again with a browser's headers and stores it as text. It counts as done
// whatever it stores.
DownloadResult fetchTextPage(const DownloadRequest& request, const DownloadHooks& hooks, DownloadReceiver& receiver,
                             const std::string& url, HCERTSTORE extraRoots) {
    Request page(request, extraRoots);
    if (!page.send(url, "Connection: close\r\nAccept-Language: pt-br\r\nUA-CPU: x86\r\n", static_cast<DWORD>(request.stallTimeoutMs))) {
        if (hooks.sayLine) hooks.sayLine(failureText(page.error()));
        return {true, ""};
    }
    std::string text;
    std::string buffer(kReadSize, '\0');
    for (int n; (n = page.read(buffer.data(), kReadSize)) > 0;) text.append(buffer.data(), static_cast<size_t>(n));
    return receiver.storeTextPage(text);
}

DownloadResult run(const DownloadRequest& request, const DownloadHooks& hooks, DownloadReceiver& receiver) {
    if (request.url.empty() || request.file.empty()) {
        receiver.fail(kDownloadNoOperands);
        return {false, receiver.failure()};
    }
    // A named file that cannot be read fails the download, never a quiet fall-back to Windows'
    // roots alone.
    ExtraRoots extraRoots;
    std::string unreadable;
    if (!request.caFile.empty() && !extraRoots.load(request.caFile, unreadable)) {
        receiver.fail(kDownloadTrustUnreadable);
        return {false, receiver.failure()};
    }
    std::string headers = "Accept: */*\r\nAccept-Encoding: identity\r\nConnection: Close\r\n";
    if (receiver.resumable()) headers += "Range: bytes=" + std::to_string(receiver.startOffset()) + "-\r\n";
    Request transfer(request, extraRoots.store());
    receiver.startWaiting();
    if (!transfer.send(request.url, headers, static_cast<DWORD>(request.headerTimeoutMs))) {
        receiver.fail(failureText(transfer.error()));
        return {false, receiver.failure()};
    }
    bool cutShort = false;
    if (passHeaders(transfer.rawHeaders(), receiver)) {
        // A body that brings nothing for the stall limit ends in WinHTTP's receive timeout.
        transfer.setReceiveTimeout(static_cast<DWORD>(request.stallTimeoutMs));
        std::string buffer(kReadSize, '\0');
        for (;;) {
            const int n = transfer.read(buffer.data(), kReadSize);
            if (n < 0) {
                cutShort = true;
                break;
            }
            if (n == 0 || !receiver.body(buffer.data(), static_cast<size_t>(n)) || receiver.progress() != 0) break;
        }
    }
    receiver.finish();

    using Outcome = DownloadReceiver::Outcome;
    switch (receiver.outcome()) {
    case Outcome::TextPage: {
        const std::string effective = transfer.finalUrl();
        return fetchTextPage(request, hooks, receiver, effective.empty() ? request.url : effective, extraRoots.store());
    }
    case Outcome::Stopped: return {!receiver.announced(), receiver.announced() ? "stopped" : ""};
    case Outcome::Failed: return {false, receiver.failure()};
    case Outcome::TimedOut: receiver.fail(kDownloadTimedOut); return {false, receiver.failure()};
    case Outcome::Pending:
        // A redirect WinHTTP did not follow further: the limit was reached.
        receiver.fail(receiver.status() >= 300 && receiver.status() < 400 ? kDownloadTooManyRedirects : kDownloadConnectionFailed);
        return {false, receiver.failure()};
    case Outcome::Body: break;
    }
    if (cutShort || !receiver.bodyComplete()) {
        receiver.fail(cutShort && transfer.error() == ERROR_WINHTTP_TIMEOUT ? kDownloadTimedOut : kDownloadCutShort);
        return {false, receiver.failure()};
    }
    return {true, ""};
}

}  // namespace

DownloadResult download(const DownloadRequest& request, const DownloadHooks& hooks) {
    DownloadReceiver receiver(request, hooks);
    try {
        return run(request, hooks, receiver);
    } catch (...) {
        // The console closed during the download: what was stored stays, the program ends.
        receiver.abandon();
        throw;
    }
}

bool curlTlsIsOurOpenSsl(std::string_view) { return false; }

}  // namespace oralix
