#include "net/http_download.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "net/download_receiver.h"

namespace oralix {

namespace {

using Clock = std::chrono::steady_clock;

// Room for what curl reads from the socket at once: large enough that a fast transfer costs few
// system calls.
constexpr long kReceiveBuffer = 256 * 1024;

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

CurlHandle newHandle() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return CurlHandle(curl_easy_init());
}

// The words the user hears for a transfer curl ended with an error.
std::string curlFailureText(CURLcode code) {
    switch (code) {
    case CURLE_TOO_MANY_REDIRECTS: return kDownloadTooManyRedirects;
    case CURLE_OPERATION_TIMEDOUT: return kDownloadTimedOut;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR: return kDownloadCertificateRefused;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR: return kDownloadCutShort;
    case CURLE_WRITE_ERROR: return kDownloadWriteFailed;
    default: return kDownloadConnectionFailed;
    }
}

// One download request and the response it is answered with.
class Transfer {
public:
    Transfer(const DownloadRequest& request, const DownloadHooks& hooks) : request_(request), hooks_(hooks), receiver_(request, hooks) {}

    DownloadResult run();

private:
    using Outcome = DownloadReceiver::Outcome;

    // Curl's callbacks. An exception (the console closing while a key is read or a message said)
    // must not cross curl's C frames: it is kept, the transfer aborted, and it is thrown again
    // once curl has returned.
    template <typename Body>
    auto guarded(Body body, decltype(body()) abortValue) -> decltype(body()) {
        try {
            return body();
        } catch (...) {
            pending_ = std::current_exception();
            return abortValue;
        }
    }
    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        return transfer->guarded([&] { return transfer->receiver_.header(std::string(data, size * count)) ? size * count : 0; }, size_t{0});
    }
    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        return transfer->guarded([&] { return transfer->receiver_.body(data, size * count) ? size * count : 0; }, size_t{0});
    }
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* transfer = static_cast<Transfer*>(self);
        return transfer->guarded([&] { return transfer->receiver_.progress(); }, 1);
    }

    // Curl's TLS set-up, after it loaded the system's certificates: the extra ones join them.
    static CURLcode onSslContext(CURL*, void* context, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        if (SSL_CTX_load_verify_locations(static_cast<SSL_CTX*>(context), transfer->request_.caFile.c_str(), nullptr) == 1)
            return CURLE_OK;
        ERR_clear_error();
        transfer->trustUnreadable_ = true;
        return CURLE_SSL_CACERT_BADFILE;
    }

    bool commonOptions(CURL* curl, const std::string& url);
    std::string failureText(CURLcode code) const { return trustUnreadable_ ? kDownloadTrustUnreadable : curlFailureText(code); }
    void fail(const std::string& message) { receiver_.fail(message); }
    DownloadResult fetchTextPage(const std::string& url);

    const DownloadRequest& request_;
    const DownloadHooks& hooks_;
    DownloadReceiver receiver_;
    bool trustUnreadable_ = false;  // the file of extra certificates could not be read
    std::exception_ptr pending_;  // thrown by a callback, thrown again after curl returns
};

// The options both requests of a download share: protocols, limits, certificates. False (and
// the failure spoken) when the extra certificates cannot be handed to curl's TLS library.
bool Transfer::commonOptions(CURL* curl, const std::string& url) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_DEFAULT_PROTOCOL, "http");
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request_.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, request_.agent.c_str());
    if (!request_.cookie.empty()) curl_easy_setopt(curl, CURLOPT_COOKIE, request_.cookie.c_str());
    if (!request_.systemCaFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request_.systemCaFile.c_str());
    if (request_.caFile.empty()) return true;
    // The extra certificates go into the OpenSSL store curl has filled with the system's own
    // (naming them as curl's CA file would replace the system's). A store kept between
    // connections would carry them over, so each connection builds its own.
    const curl_version_info_data* version = curl_version_info(CURLVERSION_NOW);
    if (version == nullptr || version->ssl_version == nullptr || !curlTlsIsOurOpenSsl(version->ssl_version) ||
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &Transfer::onSslContext) != CURLE_OK ||
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, this) != CURLE_OK) {
        fail(kDownloadTrustUnsupported);
        return false;
    }
    curl_easy_setopt(curl, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    return true;
}

DownloadResult Transfer::run() {
    if (request_.url.empty() || request_.file.empty()) {
        fail(kDownloadNoOperands);
        return {false, receiver_.failure()};
    }
    CurlHandle curl = newHandle();
    if (!curl) return {false, "curl"};
    if (!commonOptions(curl.get(), request_.url)) return {false, receiver_.failure()};

    std::string range;
    if (receiver_.resumable()) {
        range = std::to_string(receiver_.startOffset()) + "-";
        curl_easy_setopt(curl.get(), CURLOPT_RANGE, range.c_str());
    }
    HeaderList headers;
    for (const char* line : {"Accept: */*", "Accept-Encoding: identity", "Connection: Close"})
        headers.reset(curl_slist_append(headers.release(), line));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, request_.maxRedirects);
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl.get(), CURLOPT_BUFFERSIZE, kReceiveBuffer);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);

    receiver_.startWaiting();
    const CURLcode code = curl_easy_perform(curl.get());
    if (pending_) {
        // The console closed during the download: what was stored stays, the program ends.
        receiver_.abandon();
        std::rethrow_exception(pending_);
    }
    receiver_.finish();

    switch (receiver_.outcome()) {
    case Outcome::TextPage: {
        char* effective = nullptr;
        curl_easy_getinfo(curl.get(), CURLINFO_EFFECTIVE_URL, &effective);
        return fetchTextPage(effective ? effective : request_.url);
    }
    case Outcome::Stopped: return {!receiver_.announced(), receiver_.announced() ? "stopped" : ""};
    case Outcome::Failed: return {false, receiver_.failure()};
    case Outcome::TimedOut: fail(curlFailureText(CURLE_OPERATION_TIMEDOUT)); return {false, receiver_.failure()};
    default: break;
    }
    if (code != CURLE_OK) {
        fail(failureText(code));
        return {false, curl_easy_strerror(code)};
    }
    if (receiver_.outcome() != Outcome::Body) {
        fail(kDownloadConnectionFailed);
        return {false, receiver_.failure()};
    }
    return {true, ""};
}

size_t collectText(char* data, size_t size, size_t count, void* text) {
    static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

// Fetches the page again with a browser's headers and stores it as text, line by line with
// CR LF, and one more empty line. It counts as done whatever it stores.
DownloadResult Transfer::fetchTextPage(const std::string& url) {
    CurlHandle curl = newHandle();
    if (!curl) return {true, ""};
    if (!commonOptions(curl.get(), url)) return {false, receiver_.failure()};
    HeaderList headers;
    for (const char* line : {"Connection: close", "Accept-Language: pt-br", "UA-CPU: x86"})
        headers.reset(curl_slist_append(headers.release(), line));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    // A page that stops coming ends the fetch rather than holding the script forever.
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, std::max(1L, (request_.stallTimeoutMs + 999) / 1000));
    std::string page;
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &collectText);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &page);
    const CURLcode code = curl_easy_perform(curl.get());
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status == 0) {
        if (hooks_.sayLine) hooks_.sayLine(failureText(code));
        return {true, ""};
    }
    return receiver_.storeTextPage(page);
}

}  // namespace

bool curlTlsIsOurOpenSsl(std::string_view curlSslVersion) {
    // Several TLS libraries are listed with the inactive ones in parentheses.
    size_t start = 0;
    while (start < curlSslVersion.size()) {
        size_t end = curlSslVersion.find(' ', start);
        if (end == std::string_view::npos) end = curlSslVersion.size();
        const std::string_view name = curlSslVersion.substr(start, end - start);
        if (!name.empty() && name[0] != '(') return name.starts_with("OpenSSL/" + std::to_string(OPENSSL_VERSION_MAJOR) + ".");
        start = end + 1;
    }
    return false;
}

DownloadResult download(const DownloadRequest& request, const DownloadHooks& hooks) {
    Transfer transfer(request, hooks);
    return transfer.run();
}

}  // namespace oralix
