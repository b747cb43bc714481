// A small HTTP server on 127.0.0.1 for the tests of downloads: every request it reads is kept,
// and a handler written by the test gives the raw bytes of each answer. Given a certificate and
// its key, it speaks HTTPS: a client that refuses the certificate leaves no request.
#pragma once

#include <atomic>
#include <memory>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace oralix::testing {

struct TestIdentity;

struct LoopbackAnswer {
    std::string bytes;  // status line, headers and body, sent as they are
    bool hang = false;  // keep the connection open, silent, until the server stops
};

class LoopbackHttpServer {
public:
    using Handler = std::function<LoopbackAnswer(const std::string& request)>;

    explicit LoopbackHttpServer(Handler handler);
    LoopbackHttpServer(Handler handler, const TestIdentity& tls);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:port/path", or https and the host given (one that reaches 127.0.0.1).
    std::string url(const std::string& path, const std::string& host = "127.0.0.1") const;
    std::vector<std::string> requests() const;

private:
    struct Tls;
    struct TlsDeleter {
        void operator()(Tls* tls) const;
    };

    void start();
    void serve();

    Handler handler_;
    std::unique_ptr<Tls, TlsDeleter> tls_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// The value of the named header in a request, empty when it has none.
std::string requestHeader(const std::string& request, const std::string& name);
// The path of a request's first line.
std::string requestPath(const std::string& request);

}  // namespace oralix::testing
