#include "net/download_receiver.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "net/progress_report.h"

namespace oralix {

const char* const kDownloadNoOperands = "Erro: endere\xE7o ou arquivo vazio.";
const char* const kDownloadTimedOut = "Erro: tempo de espera esgotado.";
const char* const kDownloadTooManyRedirects = "Erro: redirecionamentos demais.";
const char* const kDownloadCertificateRefused = "Erro: certificado do servidor n\xE3o confirmado.";
const char* const kDownloadTrustUnsupported = "Erro: a biblioteca de rede n\xE3o aceita certificados confi\xE1veis extras.";
const char* const kDownloadTrustUnreadable = "Erro: arquivo de certificados confi\xE1veis ileg\xEDvel.";
const char* const kDownloadCutShort = "Erro: o download terminou antes do fim.";
const char* const kDownloadWriteFailed = "Erro ao gravar o arquivo.";
const char* const kDownloadConnectionFailed = "Erro de conexao";

namespace {

const char* const kBadRequest = "Erro http400:Requisi\xE7\xE3o http n\xE3o foi bem formulada.";
const char* const kNotFound = "Erro http404: P\xE1gina n\xE3o encontrada.";
const char* const kResuming = "Retomando download";
const char* const kAskStop = "Deseja parar o download?";
const char* const kStopped = "O download foi interrompido.";

// Room for the blocks written before they go to the file: large enough that a fast transfer costs
// few system calls. A report (Enter) and the end of the download flush the file.
constexpr size_t kFileBuffer = 256 * 1024;
// How long the body must bring nothing before keys are answered between its blocks' arrivals.
constexpr long kStalledKeyCheckMs = 250;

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

}  // namespace

DownloadReceiver::DownloadReceiver(const DownloadRequest& request, const DownloadHooks& hooks)
    : request_(request), hooks_(hooks), clicks_(request.clicks) {
    std::error_code error;
    resumable_ = !request.file.empty() && std::filesystem::is_regular_file(request.file, error);
    if (resumable_) {
        startOffset_ = static_cast<int64_t>(std::filesystem::file_size(request.file, error));
        if (error) startOffset_ = 0;
    }
}

void DownloadReceiver::fail(const std::string& message) {
    outcome_ = Outcome::Failed;
    failure_ = message;
    if (hooks_.sayLine) hooks_.sayLine(message);
}

size_t DownloadReceiver::nextBlockSize() const {
    return static_cast<size_t>(announced_ ? std::min(length_ - stored_, kDownloadBlock) : kDownloadBlock);
}

bool DownloadReceiver::header(std::string line) {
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
bool DownloadReceiver::headersEnded() {
    waitStart_ = Clock::now();
    if (status_ >= 100 && status_ < 200) return true;
    if (status_ >= 300 && status_ < 400 && location_) return true;  // the transfer follows it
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
        fail(kDownloadWriteFailed);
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
// written from the transfer's own buffer; only a block split between two pieces is gathered in block_,
// which therefore always holds less than a block.
bool DownloadReceiver::body(const char* data, size_t size) {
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
bool DownloadReceiver::writeBlock(const char* data, size_t size) {
    if (std::fwrite(data, 1, size, file_.get()) != size) {
        fail(kDownloadWriteFailed);
        return false;
    }
    stored_ += static_cast<int64_t>(size);
    if (clicks_ && hooks_.tick) hooks_.tick();
    if (!hooks_.nextKey) return true;
    const std::optional<int> key = hooks_.nextKey();
    return !key || answerKey(*key);
}

bool DownloadReceiver::answerKey(int key) {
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

// Called often while bytes flow and about once a second while none do. Before the
// body it keeps the time limit of the status and headers. While the body stalls, keys are
// answered as between blocks (Escape can stop a download that brings nothing), and a body that
// brings nothing for the stall limit ends the download.
int DownloadReceiver::progress() {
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

void DownloadReceiver::finish() {
    // The bytes that arrived after the last whole block are kept too, so that a transfer cut
    // short or stalled resumes from exactly what was stored.
    if ((outcome_ == Outcome::Body || outcome_ == Outcome::TimedOut) && !block_.empty() && file_) {
        if (std::fwrite(block_.data(), 1, block_.size(), file_.get()) != block_.size()) {
            file_.reset();
            fail(kDownloadWriteFailed);
        }
        block_.clear();
    }
    // Closing writes what the file's buffer still holds: a full disk shows only here.
    if (file_ && std::fclose(file_.release()) != 0 && outcome_ != Outcome::Failed) fail(kDownloadWriteFailed);
}

DownloadResult DownloadReceiver::storeTextPage(const std::string& page) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(request_.file.c_str(), "wb"));
    if (!file) {
        fail(kDownloadWriteFailed);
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
        fail(kDownloadWriteFailed);
        return {false, failure_};
    }
    return {true, ""};
}

}  // namespace oralix
