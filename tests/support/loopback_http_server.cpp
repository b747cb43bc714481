/*
 * Serves one connection at a time on a loopback port from a background thread. The constructor
 * binds, reads back the port and starts the thread. serve accepts a client and, with TLS,
 * completes the handshake. It then reads until the blank line that ends the headers, records the
 * request under the mutex, writes the handler's bytes and closes. The destructor sets stopping_
 * and joins, so the 20 ms polls bound how long it waits. requestHeader and requestPath pick parts
 * out of a recorded request.
 */
#include "tests/support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

#include "tests/net/test_certificates.h"

namespace oralix::testing {

struct LoopbackHttpServer::Tls {
    SSL_CTX* context = nullptr;
};

void LoopbackHttpServer::TlsDeleter::operator()(Tls* tls) const {
    SSL_CTX_free(tls->context);
    delete tls;
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) { start(); }

LoopbackHttpServer::LoopbackHttpServer(Handler handler, const TestIdentity& identity)
    : handler_(std::move(handler)), tls_(new Tls) {
    // A client that hangs up mid-record must not end the test run.
    signal(SIGPIPE, SIG_IGN);
    // The context comes from the test identity; without one no HTTPS can be served, so
    // construction fails rather than leaving a plain server behind a TLS url.
    tls_->context = identity.newServerContext();
    if (tls_->context == nullptr)
        throw std::runtime_error("loopback server: no TLS context");
    start();
}

void LoopbackHttpServer::start() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves sin_port at 0, so the kernel picks a free port; getsockname then
    // reads the chosen one back into the same struct.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("loopback server: no socket");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // serve checks this flag between polls of at most 20 ms, so join returns shortly after, even
    // while a client is hanging or silent.
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

std::string LoopbackHttpServer::url(const std::string& path, const std::string& host) const {
    return (tls_ ? "https://" : "http://") + host + ":" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackHttpServer::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The short timeout only exists so the loop sees stopping_; no connection waiting just
        // means another pass.
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        SSL* ssl = nullptr;
        if (tls_) {
            // A client that stops in the middle of the handshake cannot hold the server.
            const timeval limit{5, 0};
            ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            ssl = SSL_new(tls_->context);
            if (ssl == nullptr || SSL_set_fd(ssl, client) != 1 || SSL_accept(ssl) != 1) {
                SSL_free(ssl);
                ::close(client);
                continue;
            }
        }
        std::string request;
        char buffer[4096];
        // Reading stops once the headers end, so a body is kept only insofar as it came in the
        // same reads.
        while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
            // Bytes OpenSSL has already decrypted into its own buffer no longer show on the
            // socket, so polling then could wait for data that is already here.
            if (ssl == nullptr || SSL_pending(ssl) == 0) {
                pollfd readable{client, POLLIN, 0};
                if (::poll(&readable, 1, 20) <= 0) continue;
            }
            const ssize_t got = ssl != nullptr ? SSL_read(ssl, buffer, static_cast<int>(sizeof buffer)) : ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
        }
        // A client that hung up without a word (as curl does after refusing the certificate
        // once the handshake is over) made no request.
        if (!request.empty()) {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        // An empty request gets a default answer: no bytes and no hang, so the connection closes
        // at once.
        const LoopbackAnswer answer = request.empty() ? LoopbackAnswer{} : handler_(request);
        size_t sent = 0;
        while (sent < answer.bytes.size()) {
            const char* from = answer.bytes.data() + sent;
            const size_t left = answer.bytes.size() - sent;
            // Plain sends use MSG_NOSIGNAL; TLS writes rely on SIGPIPE being ignored by the TLS
            // constructor.
            const ssize_t put = ssl != nullptr ? SSL_write(ssl, from, static_cast<int>(left)) : ::send(client, from, left, MSG_NOSIGNAL);
            if (put <= 0) break;
            sent += static_cast<size_t>(put);
        }
        while (answer.hang && !stopping_) ::poll(nullptr, 0, 20);
        if (ssl != nullptr) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::close(client);
    }
}

// Skips the request line and scans header lines up to the blank one, matching the name
// case-insensitively when a colon follows it directly; the first match wins. "Host:  a:80" asked
// for as "host" gives "a:80".
std::string requestHeader(const std::string& request, const std::string& name) {
    size_t start = request.find("\r\n");
    while (start != std::string::npos) {
        start += 2;
        const size_t end = request.find("\r\n", start);
        if (end == std::string::npos || end == start) break;
        const std::string line = request.substr(start, end - start);
        if (line.size() > name.size() && line[name.size()] == ':') {
            bool same = true;
            for (size_t i = 0; i < name.size(); ++i)
                same = same && std::tolower(static_cast<unsigned char>(line[i])) == std::tolower(static_cast<unsigned char>(name[i]));
            if (same) {
                size_t value = name.size() + 1;
                while (value < line.size() && line[value] == ' ') ++value;
                return line.substr(value);
            }
        }
        start = end;
    }
    return "";
}

// The text between the first two spaces: "GET /x?y HTTP/1.1" gives "/x?y"; with no second space,
// everything after the first.
std::string requestPath(const std::string& request) {
    const size_t first = request.find(' ');
    if (first == std::string::npos) return "";
    const size_t second = request.find(' ', first + 1);
    return request.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

}  // namespace oralix::testing
