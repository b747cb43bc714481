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

#include "net/progress_report.h"

namespace oralix {

namespace {

const char* const kBadRequest = "Erro http400:Requisi\xE7\xE3o http n\xE3o foi bem formulada.";
const char* const kNotFound = "Erro http404: P\xE1gina n\xE3o encontrada.";
const char* const kResuming = "Retomando download";
const char* const kAskStop = "Deseja parar o download?";
const char* const kStopped = "O download foi interrompido.";
const char* const kTrustUnreadable = "Erro: arquivo de certificados confi\xE1veis ileg\xEDvel.";
const char* const kTrustUnsupported = "Erro: a biblioteca de rede n\xE3o aceita certificados confi\xE1veis extras.";

using Clock = std::chrono::steady_clock;

// Room for what curl reads from the socket at once, and for the blocks written before they go to
// the file: large enough that a fast transfer costs few system calls. A report (Enter) and the
// end of the download flush the file.
constexpr long kReceiveBuffer = 256 * 1024;
constexpr size_t kFileBuffer = 256 * 1024;
// How long the body must bring nothing before keys are answered between its blocks' arrivals.
constexpr long kStalledKeyCheckMs = 250;

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

CurlHandle newHandle() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return CurlHandle(curl_easy_init());
}

bool startsWithUpper(const std::string& text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
}

std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

// The words the user hears for a transfer curl ended with an error.
std::string curlFailureText(CURLcode code) {
    switch (code) {
    case CURLE_TOO_MANY_REDIRECTS: return "Erro: redirecionamentos demais.";
    case CURLE_OPERATION_TIMEDOUT: return "Erro: tempo de espera esgotado.";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR: return "Erro: certificado do servidor n\xE3o confirmado.";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR: return "Erro: o download terminou antes do fim.";
    case CURLE_WRITE_ERROR: return "Erro ao gravar o arquivo.";
    default: return "Erro de conexao";
    }
}

// One download request and the response it is answered with.
class Transfer {
public:
    Transfer(const DownloadRequest& request, const DownloadHooks& hooks) : request_(request), hooks_(hooks) {
        clicks_ = request.clicks;
    }

    DownloadResult run();

private:
    enum class Outcome { Pending, Body, TextPage, Failed, Stopped, TimedOut };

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
        return transfer->guarded([&] { return transfer->header(std::string(data, size * count)) ? size * count : 0; }, size_t{0});
    }
    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        return transfer->guarded([&] { return transfer->body(data, size * count) ? size * count : 0; }, size_t{0});
    }
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* transfer = static_cast<Transfer*>(self);
        return transfer->guarded([&] { return transfer->progress(); }, 1);
    }
    int progress();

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
    std::string failureText(CURLcode code) const { return trustUnreadable_ ? kTrustUnreadable : curlFailureText(code); }
    bool header(std::string line);
    bool headersEnded();
    bool body(const char* data, size_t size);
    // A block is 4096 bytes, or what is left of an announced length.
    size_t nextBlockSize() const {
        return static_cast<size_t>(announced_ ? std::min(length_ - stored_, kDownloadBlock) : kDownloadBlock);
    }
    bool writeBlock(const char* data, size_t size);
    bool answerKey(int key);
    void fail(const std::string& message) {
        outcome_ = Outcome::Failed;
        failure_ = message;
        if (hooks_.sayLine) hooks_.sayLine(message);
    }
    DownloadResult fetchTextPage(const std::string& url);

    const DownloadRequest& request_;
    const DownloadHooks& hooks_;
    bool clicks_ = false;
    int64_t startOffset_ = 0;
    bool resumable_ = false;
    bool trustUnreadable_ = false;  // the file of extra certificates could not be read
    Clock::time_point waitStart_ = Clock::now();
    Clock::time_point lastData_ = Clock::now();  // when the body last brought bytes
    std::exception_ptr pending_;  // thrown by a callback, thrown again after curl returns

    // The response being read (reset by every status line, so a redirect starts afresh).
    long status_ = 0;
    std::string contentType_;
    int64_t length_ = 0;
    bool location_ = false;

    Outcome outcome_ = Outcome::Pending;
    std::string failure_;
    std::vector<char> fileBuffer_;  // the buffer of file_ (the C library would take only 4096 bytes)
    FileHandle file_;               // closed before its buffer goes
    std::string block_;
    bool announced_ = true;
    int64_t stored_ = 0;  // bytes of this response written to the file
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
        fail(kTrustUnsupported);
        return false;
    }
    curl_easy_setopt(curl, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    return true;
}

bool Transfer::header(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (startsWithUpper(line, "HTTP/")) {
        status_ = 0;
        contentType_.clear();
        length_ = 0;
        location_ = false;
        const auto blank = line.find(' ');
        const std::string code = blank == std::string::npos ? "" : line.substr(blank + 1, 3);
        if (code.size() != 3 || !std::isdigit(static_cast<unsigned char>(code[0])) ||
            !std::isdigit(static_cast<unsigned char>(code[1])) || !std::isdigit(static_cast<unsigned char>(code[2]))) {
            fail("Erro: resposta http sem c\xF3" "digo.");
            return false;
        }
        status_ = std::stol(code);
        return true;
    }
    if (line.empty()) return headersEnded();
    if (startsWithUpper(line, "LOCATION:")) location_ = true;
    else if (startsWithUpper(line, "CONTENT-TYPE:")) contentType_ = trimmed(line.substr(13));
    else if (startsWithUpper(line, "CONTENT-LENGTH:")) {
        const std::string value = trimmed(line.substr(15));
        int64_t length = 0;
        bool number = !value.empty();
        for (char c : value) {
            if (!std::isdigit(static_cast<unsigned char>(c)) || length > (INT64_MAX - 9) / 10) { number = false; break; }
            length = length * 10 + (c - '0');
        }
        length_ = number ? length : 0;
    }
    return true;
}

// The status and headers of one response are in: follow it, take its body, or stop.
bool Transfer::headersEnded() {
    waitStart_ = Clock::now();
    if (status_ >= 100 && status_ < 200) return true;
    if (status_ >= 300 && status_ < 400 && location_) return true;  // curl follows it
    switch (status_) {
    case 200:
        startOffset_ = 0;
        file_.reset(std::fopen(request_.file.c_str(), "wb"));
        break;
    case 206:
        if (hooks_.sayLine) hooks_.sayLine(kResuming);
        file_.reset(std::fopen(request_.file.c_str(), resumable_ ? "ab" : "wb"));
        if (!resumable_) startOffset_ = 0;
        break;
    case 400: fail(kBadRequest); return false;
    case 404: fail(kNotFound); return false;
    default: fail("Erro http" + std::to_string(status_) + "."); return false;
    }
    if (!file_) {
        fail("Erro ao gravar o arquivo.");
        return false;
    }
    fileBuffer_.resize(kFileBuffer);
    std::setvbuf(file_.get(), fileBuffer_.data(), _IOFBF, fileBuffer_.size());
    if (length_ == 0 && !startsWithUpper(contentType_, "AUDIO")) {
        outcome_ = Outcome::TextPage;
        return false;
    }
    announced_ = length_ > 0;
    outcome_ = Outcome::Body;
    return true;
}

// Writes the whole blocks the bytes complete and keeps the rest for the next piece. Blocks are
// written from curl's own buffer; only a block split between two pieces is gathered in block_,
// which therefore always holds less than a block.
bool Transfer::body(const char* data, size_t size) {
    if (outcome_ != Outcome::Body) return false;
    lastData_ = Clock::now();
    for (size_t blockSize = nextBlockSize(); blockSize > 0 && block_.size() + size >= blockSize;
         blockSize = nextBlockSize()) {
        if (block_.empty()) {
            if (!writeBlock(data, blockSize)) return false;
            data += blockSize;
            size -= blockSize;
        } else {
            const size_t taken = blockSize - block_.size();
            block_.append(data, taken);
            data += taken;
            size -= taken;
            if (!writeBlock(block_.data(), blockSize)) return false;
            block_.clear();
        }
    }
    block_.append(data, size);
    return true;
}

// Writes one block, clicks, and answers a key the user pressed meanwhile.
bool Transfer::writeBlock(const char* data, size_t size) {
    if (std::fwrite(data, 1, size, file_.get()) != size) {
        fail("Erro ao gravar o arquivo.");
        return false;
    }
    stored_ += static_cast<int64_t>(size);
    if (clicks_ && hooks_.tick) hooks_.tick();
    if (!hooks_.nextKey) return true;
    const std::optional<int> key = hooks_.nextKey();
    return !key || answerKey(*key);
}

bool Transfer::answerKey(int key) {
    if (key == kDownloadKeyEnter) {
        std::fflush(file_.get());
        const int64_t total = announced_ ? length_ + startOffset_ : 0;
        if (hooks_.speak) hooks_.speak(progressReport(startOffset_ + stored_, total, request_.spokenName.empty() ? request_.file : request_.spokenName, hooks_.decimalSeparator));
    } else if (key == kDownloadKeySpace) {
        clicks_ = !clicks_;
    } else if (key == kDownloadKeyEscape) {
        if (hooks_.sayLine) hooks_.sayLine(kAskStop);
        const std::string answer = hooks_.readKeyEcho ? hooks_.readKeyEcho() : "";
        if (answer.size() == 1 && std::toupper(static_cast<unsigned char>(answer[0])) == 'S') {
            if (hooks_.sayLine) hooks_.sayLine(kStopped);
            outcome_ = Outcome::Stopped;
            return false;
        }
    }
    return true;
}

// Called by curl often while bytes flow and about once a second while none do. Before the
// body it keeps the time limit of the status and headers. While the body stalls, keys are
// answered as between blocks (Escape can stop a download that brings nothing), and a body that
// brings nothing for the stall limit ends the download.
int Transfer::progress() {
    const auto now = Clock::now();
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    if (outcome_ == Outcome::Pending) {
        if (duration_cast<milliseconds>(now - waitStart_).count() <= request_.headerTimeoutMs) return 0;
        outcome_ = Outcome::TimedOut;
        return 1;
    }
    if (outcome_ != Outcome::Body) return 0;
    const auto idle = duration_cast<milliseconds>(now - lastData_).count();
    if (idle >= request_.stallTimeoutMs) {
        outcome_ = Outcome::TimedOut;
        return 1;
    }
    if (idle < kStalledKeyCheckMs || !hooks_.nextKey) return 0;
    const std::optional<int> key = hooks_.nextKey();
    return !key || answerKey(*key) ? 0 : 1;
}

DownloadResult Transfer::run() {
    if (request_.url.empty() || request_.file.empty()) {
        fail("Erro: endere\xE7o ou arquivo vazio.");
        return {false, failure_};
    }
    CurlHandle curl = newHandle();
    if (!curl) return {false, "curl"};
    if (!commonOptions(curl.get(), request_.url)) return {false, failure_};

    std::error_code error;
    resumable_ = std::filesystem::is_regular_file(request_.file, error);
    std::string range;
    if (resumable_) {
        startOffset_ = static_cast<int64_t>(std::filesystem::file_size(request_.file, error));
        if (error) startOffset_ = 0;
        range = std::to_string(startOffset_) + "-";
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

    waitStart_ = Clock::now();
    const CURLcode code = curl_easy_perform(curl.get());
    if (pending_) {
        // The console closed during the download: what was stored stays, the program ends.
        if (file_) std::fclose(file_.release());
        std::rethrow_exception(pending_);
    }

    // The bytes that arrived after the last whole block are kept too, so that a transfer cut
    // short or stalled resumes from exactly what was stored.
    if ((outcome_ == Outcome::Body || outcome_ == Outcome::TimedOut) && !block_.empty() && file_) {
        if (std::fwrite(block_.data(), 1, block_.size(), file_.get()) != block_.size()) {
            file_.reset();
            fail("Erro ao gravar o arquivo.");
        }
        block_.clear();
    }
    // Closing writes what the file's buffer still holds: a full disk shows only here.
    if (file_ && std::fclose(file_.release()) != 0 && outcome_ != Outcome::Failed) fail("Erro ao gravar o arquivo.");

    switch (outcome_) {
    case Outcome::TextPage: {
        char* effective = nullptr;
        curl_easy_getinfo(curl.get(), CURLINFO_EFFECTIVE_URL, &effective);
        return fetchTextPage(effective ? effective : request_.url);
    }
    case Outcome::Stopped: return {!announced_, announced_ ? "stopped" : ""};
    case Outcome::Failed: return {false, failure_};
    case Outcome::TimedOut: fail(curlFailureText(CURLE_OPERATION_TIMEDOUT)); return {false, failure_};
    default: break;
    }
    if (code != CURLE_OK) {
        fail(failureText(code));
        return {false, curl_easy_strerror(code)};
    }
    if (outcome_ != Outcome::Body) {
        fail("Erro de conexao");
        return {false, failure_};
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
    if (!commonOptions(curl.get(), url)) return {false, failure_};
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
    FileHandle file(std::fopen(request_.file.c_str(), "wb"));
    if (!file) {
        fail("Erro ao gravar o arquivo.");
        return {false, failure_};
    }
    std::string text;
    size_t start = 0;
    while (start < page.size()) {
        size_t end = page.find('\n', start);
        if (end == std::string::npos) end = page.size();
        std::string line = page.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += line + "\r\n";
        start = end + 1;
    }
    text += "\r\n";
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) {
        fail("Erro ao gravar o arquivo.");
        return {false, failure_};
    }
    return {true, ""};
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
