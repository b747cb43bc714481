// A small HTTP server on 127.0.0.1 for the tests of downloads: every request it reads is kept,
// and a handler written by the test gives the raw bytes of each answer.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace oralix::testing {

struct LoopbackAnswer {
    std::string bytes;  // status line, headers and body, sent as they are
    bool hang = false;  // keep the connection open, silent, until the server stops
};

class LoopbackHttpServer {
public:
    using Handler = std::function<LoopbackAnswer(const std::string& request)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    std::vector<std::string> requests() const;

private:
    void serve();

    Handler handler_;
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
