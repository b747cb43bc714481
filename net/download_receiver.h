// What a download does with the responses it is answered with, whatever brings them (libcurl on
// Linux, WinHTTP on Windows): their status and header lines, the body stored in blocks of 4096
// bytes with a click and the keys of a running download, the limits on a silent server, and the
// page stored as text when a response announces no length and is not audio.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "net/http_download.h"

namespace oralix {

class DownloadReceiver {
public:
    enum class Outcome { Pending, Body, TextPage, Failed, Stopped, TimedOut };

    DownloadReceiver(const DownloadRequest& request, const DownloadHooks& hooks);

    // Whether the file exists and is resumed; its size is the offset asked for (the Range).
    bool resumable() const { return resumable_; }
    int64_t startOffset() const { return startOffset_; }

    // One status or header line of a response (its CR LF may be there); the empty line ends the
    // headers. False when the transfer must stop (a failure said, or a text page to fetch).
    bool header(std::string line);
    // Bytes of the body as they arrive. False when the transfer must stop.
    bool body(const char* data, size_t size);
    // Called often while the transfer waits: 0 to go on, 1 to stop (a silent server's limits,
    // a key that stops the download).
    int progress();
    // After the transfer: keeps the bytes after the last whole block and closes the file
    // (a full disk shows only here).
    void finish();
    // Stores a page fetched as text, line by line with CR LF, and one more empty line.
    DownloadResult storeTextPage(const std::string& page);

    void fail(const std::string& message);
    Outcome outcome() const { return outcome_; }
    const std::string& failure() const { return failure_; }
    bool announced() const { return announced_; }
    // Whether the body brought all its announced length (any body when none was announced).
    bool bodyComplete() const { return !announced_ || stored_ + static_cast<int64_t>(block_.size()) >= length_; }
    // The status of the last response read, 0 before one.
    long status() const { return status_; }
    // Closes the file at once (the console closing mid-download: what was stored stays).
    void abandon() { file_.reset(); }
    void startWaiting() { waitStart_ = Clock::now(); }

private:
    using Clock = std::chrono::steady_clock;
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    bool headersEnded();
    // A block is 4096 bytes, or what is left of an announced length.
    size_t nextBlockSize() const;
    bool writeBlock(const char* data, size_t size);
    bool answerKey(int key);

    const DownloadRequest& request_;
    const DownloadHooks& hooks_;
    bool clicks_ = false;
    int64_t startOffset_ = 0;
    bool resumable_ = false;
    Clock::time_point waitStart_ = Clock::now();
    Clock::time_point lastData_ = Clock::now();  // when the body last brought bytes

    // The response being read (reset by every status line, so a redirect starts afresh).
    long status_ = 0;
    std::string contentType_;
    int64_t length_ = 0;
    bool location_ = false;

    Outcome outcome_ = Outcome::Pending;
    std::string failure_;
    std::vector<char> fileBuffer_;  // the buffer of file_ (the C library would take only 4096 bytes)
    std::unique_ptr<std::FILE, FileCloser> file_;  // closed before its buffer goes
    std::string block_;
    bool announced_ = true;
    int64_t stored_ = 0;  // bytes of this response written to the file
};

// The words the user hears for the common ways a transfer ends badly.
extern const char* const kDownloadNoOperands;
extern const char* const kDownloadTimedOut;
extern const char* const kDownloadTooManyRedirects;
extern const char* const kDownloadCertificateRefused;
extern const char* const kDownloadTrustUnsupported;
extern const char* const kDownloadTrustUnreadable;
extern const char* const kDownloadCutShort;
extern const char* const kDownloadWriteFailed;
extern const char* const kDownloadConnectionFailed;

}  // namespace oralix
