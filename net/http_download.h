// Downloading a URL over HTTP or HTTPS into a file: resuming from the file's size, redirects,
// blocks of 4096 bytes with a click and the keys of a running download, and the fetch of a
// page as text when a response announces no length and is not audio.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace oralix {

struct DownloadRequest {
    std::string url;
    std::string file;
    std::string spokenName;  // the file's name in the progress report; `file` when empty
    std::string agent;   // the User-Agent text
    std::string cookie;  // sent only when not empty
    bool clicks = false; // a click after every block written
    // A file of certificates (PEM) trusted for HTTPS besides the system's own; empty for none.
    // A file that cannot be read fails every HTTPS request of the download.
    std::string caFile;
    // The system's own trusted certificates (PEM); empty for the ones curl was built to use.
    std::string systemCaFile;
    long maxRedirects = 20;
    // Limits for connecting and for the status and header lines of each response.
    long connectTimeoutMs = 30000;
    long headerTimeoutMs = 60000;
    // A body that brings nothing for this long ends the download (failed; what came is kept).
    long stallTimeoutMs = 60000;
};

// What a download does with the console and the keyboard, injected by its caller.
struct DownloadHooks {
    std::function<void(const std::string&)> sayLine;  // written as a line and spoken
    std::function<void(const std::string&)> speak;    // spoken only
    std::function<void()> tick;                       // the click after a block
    std::function<std::optional<int>()> nextKey;      // a waiting key, taken; none when no key waits
    std::function<std::string()> readKeyEcho;         // waits for a key, writes it and ends the line
    std::string_view decimalSeparator = ",";  // of the progress report
};

// The keys a running download answers.
constexpr int kDownloadKeyEnter = 13;
constexpr int kDownloadKeyEscape = 27;
constexpr int kDownloadKeySpace = 32;
constexpr int64_t kDownloadBlock = 4096;

struct DownloadResult {
    bool ok = false;
    std::string failure;  // why it failed (curl's words or the HTTP status), empty on success
};

DownloadResult download(const DownloadRequest& request, const DownloadHooks& hooks);

// Whether the TLS library curl uses, as curl names it ("OpenSSL/3.0.11"), hands its set-up over
// as a context of the OpenSSL this program is built with: extra certificates need that.
bool curlTlsIsOurOpenSsl(std::string_view curlSslVersion);

}  // namespace oralix
