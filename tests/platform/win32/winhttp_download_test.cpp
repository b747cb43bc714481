// Downloads over WinHTTP from a small HTTP server on 127.0.0.1 that this test runs on the
// network's own sockets: the file stored in blocks with the request's headers, resuming, a
// redirect, error statuses, a body cut short, a page without length stored as text, and a
// server that is not there.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/http_download.h"
#include "net/tcp_net.h"
#include "tests/support/temp_home.h"

namespace oralix {
namespace {

// Answers every connection with what the handler gives for its request (status line, headers
// and body as raw bytes), then closes it.
class WinhttpTestServer {
public:
    using Handler = std::function<std::string(const std::string& request)>;
    // Port 0 lets the system pick a free port, which url reads back. listening_ is set before the
    // thread starts, so serve never sees -1 there.
    explicit WinhttpTestServer(Handler handler) : handler_(std::move(handler)) {
        listening_ = net_.tcpListen(0);
        thread_ = std::thread([this] { serve(); });
    }
    // stopping_ is set first because tcpAccept's callback polls it, which makes accept return a
    // negative value and serve return. The join comes before the close, so the thread never uses a
    // closed listener.
    ~WinhttpTestServer() {
        stopping_ = true;
        thread_.join();
        net_.tcpClose(listening_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(TcpNet::localPort(listening_)) + path; }
    // Returns a copy under the lock, because the server thread appends to the list while a
    // download runs.
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    // Serves one connection at a time. Header lines are read until the empty line or a failed
    // read, and any request body is left unread. The request is recorded before the handler runs,
    // so tests see it even when the answer is an error.
    void serve() {
        for (;;) {
            const int client = net_.tcpAccept(listening_, [this] { return stopping_.load(); });
            if (client < 0) return;
            auto reader = net_.readerCreate(client);
            std::string request, line;
            while (net_.readerReadLine(reader.get(), 5, line) && !line.empty()) request += line + "\r\n";
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
            }
            const std::string answer = handler_(request);
            net_.sendText(client, answer);
            net_.tcpClose(client);
        }
    }

    Handler handler_;
    // The hooks really sleep when asked and otherwise do nothing or return fixed values.
    TcpNet net_{NetHooks{[](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }, [] {}, [](const std::string&) {},
                         [] { return std::optional<std::string>("20000"); }, [] { return std::string(); }}};
    int listening_ = -1;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// Content-Length is always the body's size. The default type is binary.
std::string winhttpWithLength(const std::string& status, const std::string& body, const std::string& type = "application/octet-stream") {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Searching for "\r\nName: " skips the request line and only matches a name at the start of a
// line, case-sensitively. Given "...\r\nRange: bytes=4-\r\n" it returns "bytes=4-"; a missing
// header gives "". serve ends every line with CRLF, so the search for the end always succeeds.
std::string winhttpHeader(const std::string& request, const std::string& name) {
    const std::string key = "\r\n" + name + ": ";
    const size_t at = request.find(key);
    if (at == std::string::npos) return {};
    const size_t start = at + key.size();
    return request.substr(start, request.find("\r\n", start) - start);
}

// request is a member, so a test can change it after fetch and call download directly. lines
// collects what is spoken and ticks counts progress calls.
struct WinhttpDownload : ::testing::Test {
    DownloadResult fetch(const std::string& url) {
        request.url = url;
        request.file = (home.dir() / "baixado.bin").string();
        request.agent = "Agente/1.0";
        request.cookie = "sessao=42";
        request.clicks = true;
        request.connectTimeoutMs = 5000;
        request.headerTimeoutMs = 5000;
        request.stallTimeoutMs = 5000;
        DownloadHooks hooks;
        hooks.sayLine = [this](const std::string& line) { lines.push_back(line); };
        hooks.tick = [this] { ++ticks; };
        return download(request, hooks);
    }
    std::string stored() const { return testing::TempHome::read(home.dir() / "baixado.bin"); }

    testing::TempHome home;
    DownloadRequest request;
    std::vector<std::string> lines;
    int ticks = 0;
};

TEST_F(WinhttpDownload, FileWithLengthIsStoredInBlocksWithTheRequestHeaders) {
    std::string body(10000, '\0');
    // i*7 wraps modulo 256 and includes zero bytes, so a block that is dropped, repeated or
    // misplaced changes the comparison.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
    WinhttpTestServer server([&](const std::string&) { return winhttpWithLength("200 OK", body); });
    const DownloadResult result = fetch(server.url("/dir/f.bin?x=1"));
    ASSERT_TRUE(result.ok) << result.failure;
    EXPECT_EQ(stored(), body);
    EXPECT_EQ(ticks, 3);  // 4096 + 4096 + 1808
    const std::string sent = server.requests().at(0);
    EXPECT_EQ(sent.substr(0, sent.find("\r\n")), "GET /dir/f.bin?x=1 HTTP/1.1");
    EXPECT_EQ(winhttpHeader(sent, "User-Agent"), "Agente/1.0");
    EXPECT_EQ(winhttpHeader(sent, "Accept-Encoding"), "identity");
    EXPECT_EQ(winhttpHeader(sent, "Cookie"), "sessao=42");
    // An empty value means the header is absent: a fresh file is asked for whole.
    EXPECT_EQ(winhttpHeader(sent, "Range"), "");
}

TEST_F(WinhttpDownload, AnExistingFileIsResumedAfterARedirect) {
    testing::TempHome::write(home.dir() / "baixado.bin", "abcd");
    WinhttpTestServer server([&](const std::string& sent) {
        // rfind at position 0 is a starts-with test.
        if (sent.rfind("GET /velho", 0) == 0) return std::string("HTTP/1.1 302 Found\r\nLocation: /novo\r\nContent-Length: 0\r\n\r\n");
        // The existing file holds 4 bytes, so the request after the redirect must carry Range
        // bytes=4-, and this body is appended to it.
        return winhttpWithLength("206 Partial Content", "efgh");
    });
    const DownloadResult result = fetch(server.url("/velho"));
    ASSERT_TRUE(result.ok) << result.failure;
    EXPECT_EQ(stored(), "abcdefgh");
    EXPECT_EQ(lines, std::vector<std::string>{"Retomando download"});
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].substr(0, sent[1].find("\r\n")), "GET /novo HTTP/1.1");
    EXPECT_EQ(winhttpHeader(sent[1], "Range"), "bytes=4-");
}

TEST_F(WinhttpDownload, FailuresAreSpokenAndNeverSuccesses) {
    struct Case {
        std::string answer;
        std::string said;
    };
    const Case cases[] = {
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", "Erro http404: P\xE1gina n\xE3o encontrada."},
        {"HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n", "Erro http500."},
        {"HTTP/1.1 200 OK\r\nContent-Type: audio/wav\r\nContent-Length: 100\r\n\r\n0123456789", "Erro: o download terminou antes do fim."},
    };
    // Each case gets its own server. The third promises 100 bytes, sends 10 and closes.
    for (const Case& c : cases) {
        lines.clear();
        WinhttpTestServer server([&](const std::string&) { return c.answer; });
        const DownloadResult result = fetch(server.url("/f"));
        EXPECT_FALSE(result.ok) << c.said;
        EXPECT_EQ(lines, std::vector<std::string>{c.said});
    }
    EXPECT_EQ(stored(), "0123456789");  // the part that came is kept for the next run

    // A port nobody listens on: a fresh listener's, closed again.
    TcpNet probe{NetHooks{}};
    const int free = probe.tcpListen(0);
    const int freePort = TcpNet::localPort(free);
    probe.tcpClose(free);
    lines.clear();
    EXPECT_FALSE(fetch("http://127.0.0.1:" + std::to_string(freePort) + "/f").ok);
    EXPECT_EQ(lines, std::vector<std::string>{"Erro de conexao"});
    lines.clear();
    // With an empty URL the download fails. The empty hooks have no sayLine, so nothing is checked
    // about what is said.
    request.url.clear();
    EXPECT_FALSE(download(request, DownloadHooks{}).ok);
}

TEST_F(WinhttpDownload, APageWithoutLengthIsFetchedAgainAndStoredLineByLine) {
    WinhttpTestServer server([](const std::string&) {
        return std::string("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\nlinha 1\nlinha 2\r\n");
    });
    // Two requests reach the server: the page is fetched twice, and only the second carries
    // Accept-Language.
    const DownloadResult result = fetch(server.url("/pagina"));
    ASSERT_TRUE(result.ok) << result.failure;
    // Both the LF and the CRLF line ends come out as CRLF, and one more CRLF follows the last
    // line.
    EXPECT_EQ(stored(), "linha 1\r\nlinha 2\r\n\r\n");
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(winhttpHeader(sent[1], "Accept-Language"), "pt-br");
}

}  // namespace
}  // namespace oralix
