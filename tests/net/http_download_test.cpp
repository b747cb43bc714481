// Downloads from a server the test starts on loopback: lengths, resuming, statuses, redirects,
// chunked and cut bodies, bodies of unknown length, keys and the time limit for headers; over
// HTTPS, the certificates trusted and refused.
#include "net/http_download.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <deque>

#include "tests/net/test_certificates.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/temp_home.h"

namespace oralix {
namespace {

using testing::LoopbackAnswer;
using testing::LoopbackHttpServer;
using testing::requestHeader;
using testing::requestPath;
using testing::TempHome;
using testing::TestIdentity;

// Bytes that depend on their position: i*7 alone would repeat every 256 bytes, and the i/251 term
// shifts it so a misplaced or repeated block shows. With from, the result is the same slice of a
// longer run, so netdlBytes(n, k) equals netdlBytes(k + n).substr(k).
std::string netdlBytes(size_t count, size_t from = 0) {
    std::string bytes;
    for (size_t i = from; i < from + count; ++i) bytes += static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Builds a raw HTTP answer. Each header in headers must end in CRLF; every answer closes the
// connection and ends its head with the empty line before the body.
std::string netdlAnswer(const std::string& status, const std::string& headers, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\n" + headers + "Connection: close\r\n\r\n" + body;
}

// Content-Length is taken from the body's size. Cutting the answer afterwards (as the cut-body
// test does) makes the server send fewer bytes than it announced.
std::string netdlWithLength(const std::string& status, const std::string& body, const std::string& type = "application/octet-stream") {
    return netdlAnswer(status, "Content-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n", body);
}

// The agent, cookie and clicks set here are what the first test finds in the request headers and
// in the tick count.
DownloadRequest netdlRequest() {
    DownloadRequest request;
    request.agent = "Agente/1.0";
    request.cookie = "sessao=42";
    request.clicks = true;
    return request;
}

// fetch wires every hook to a recorder in the fixture. The recorded lines, reports, ticks, key
// tests, queued keys and the request all persist across the fetch calls of one test, so a test
// that fetches twice clears or resets what it needs in between.
class NetDownload : public ::testing::Test {
protected:
    DownloadResult fetch(const std::string& url) {
        request.url = url;
        // The file is filled in only when empty, so a test that points request.file elsewhere
        // (such as /dev/full) keeps its choice.
        if (request.file.empty()) request.file = file().string();
        DownloadHooks hooks;
        hooks.sayLine = [this](const std::string& line) { lines.push_back(line); };
        // Each report also records the file's size on disk at that moment. The error_code overload
        // of file_size does not throw when the file is absent; it then yields uintmax_t(-1).
        hooks.speak = [this](const std::string& text) {
            spoken.push_back(text);
            std::error_code error;
            sizesWhenSpoken.push_back(std::filesystem::file_size(request.file, error));
        };
        hooks.tick = [this] { ++ticks; };
        // Each call counts as one key test. At the test numbered closeAtKeyTest it throws,
        // standing for the console closing; otherwise it hands out queued keys one per call and
        // returns nullopt once the queue is empty.
        hooks.nextKey = [this]() -> std::optional<int> {
            ++keyTests;
            if (closeAtKeyTest == keyTests) throw std::runtime_error("console closed");
            if (keys.empty()) return std::nullopt;
            const int key = keys.front();
            keys.pop_front();
            return key;
        };
        // The echoed answer to the stop question; "s" stops the download and "n" lets it go on.
        hooks.readKeyEcho = [this] { return answer; };
        return download(request, hooks);
    }
    std::filesystem::path file() const { return home.dir() / "baixado.bin"; }
    std::string stored() const { return TempHome::read(file()); }
    bool said(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    TempHome home;
    DownloadRequest request = netdlRequest();
    std::vector<std::string> lines, spoken;
    std::vector<uintmax_t> sizesWhenSpoken;  // the file's size on disk at each report
    int ticks = 0;
    int keyTests = 0;
    int closeAtKeyTest = 0;  // the key test at which the console closes (0: never)
    std::deque<int> keys;
    std::string answer;
};

// 10000 bytes with a length arrive as three blocks. No file existed before, so no Range is sent,
// and a download without trouble says nothing.
TEST_F(NetDownload, FileWithLengthIsStoredInBlocksWithTheRequestHeaders) {
    const std::string body = netdlBytes(10000);
    LoopbackHttpServer server([&](const std::string&) { return LoopbackAnswer{netdlWithLength("200 OK", body)}; });
    const DownloadResult result = fetch(server.url("/dir/f.bin"));
    ASSERT_TRUE(result.ok) << result.failure;
    EXPECT_EQ(stored(), body);
    EXPECT_EQ(ticks, 3);  // 4096 + 4096 + 1808
    const std::string sent = server.requests().at(0);
    EXPECT_EQ(sent.substr(0, sent.find("\r\n")), "GET /dir/f.bin HTTP/1.1");
    EXPECT_EQ(requestHeader(sent, "User-Agent"), "Agente/1.0");
    EXPECT_EQ(requestHeader(sent, "Accept"), "*/*");
    EXPECT_EQ(requestHeader(sent, "Accept-Encoding"), "identity");
    EXPECT_EQ(requestHeader(sent, "Cookie"), "sessao=42");
    EXPECT_EQ(requestHeader(sent, "Range"), "");
    EXPECT_TRUE(lines.empty());
}

// An empty cookie sends no Cookie header, and with clicks off no block ticks.
TEST_F(NetDownload, EmptyCookieIsNotSentAndClicksCanBeOff) {
    request.cookie.clear();
    request.clicks = false;
    LoopbackHttpServer server([&](const std::string&) { return LoopbackAnswer{netdlWithLength("200 OK", netdlBytes(9000))}; });
    ASSERT_TRUE(fetch(server.url("/f")).ok);
    EXPECT_EQ(requestHeader(server.requests().at(0), "Cookie"), "");
    EXPECT_EQ(ticks, 0);
}

// First run: 1000 bytes are already on disk, so Range asks from byte 1000 and the 206 body is
// appended. Second run: the file now holds all 9000 bytes, so Range asks from 9000; the server's
// 200 with the whole body replaces the file rather than extending it, since stored() stays 9000
// bytes, and no resume is announced.
TEST_F(NetDownload, ExistingFileIsResumedWith206OrRewrittenWith200) {
    const std::string body = netdlBytes(9000);
    TempHome::write(file(), body.substr(0, 1000));
    bool partial = true;
    LoopbackHttpServer server([&](const std::string& sent) {
        if (!partial) return LoopbackAnswer{netdlWithLength("200 OK", body)};
        EXPECT_EQ(requestHeader(sent, "Range"), "bytes=1000-");
        return LoopbackAnswer{netdlWithLength("206 Partial Content", body.substr(1000))};
    });
    ASSERT_TRUE(fetch(server.url("/f")).ok);
    EXPECT_EQ(stored(), body);
    EXPECT_TRUE(said("Retomando download"));

    lines.clear();
    partial = false;
    ASSERT_TRUE(fetch(server.url("/f")).ok);
    EXPECT_EQ(requestHeader(server.requests().at(1), "Range"), "bytes=9000-");
    EXPECT_EQ(stored(), body);
    EXPECT_FALSE(said("Retomando download"));
}

// Each status gives exactly one spoken line (404 and 400 with a text, 500 with the number only),
// and no file is created.
TEST_F(NetDownload, ErrorStatusesAreSpokenAndFail) {
    struct Case { const char* status; const char* line; };
    const Case cases[] = {
        {"404 Not Found", "Erro http404: P\xE1gina n\xE3o encontrada."},
        {"400 Bad Request", "Erro http400:Requisi\xE7\xE3o http n\xE3o foi bem formulada."},
        {"500 Internal Server Error", "Erro http500."},
    };
    for (const Case& c : cases) {
        lines.clear();
        LoopbackHttpServer server([&](const std::string&) { return LoopbackAnswer{netdlWithLength(c.status, "nada aqui")}; });
        EXPECT_FALSE(fetch(server.url("/f")).ok) << c.status;
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
        EXPECT_FALSE(std::filesystem::exists(file())) << c.status;
    }
}

// The first server answers 302 with an absolute URL on the target. The target's 301 to "c" is
// resolved against /dir/b into /dir/c. The target thus sees two requests, and the agent header is
// still sent after both redirects.
TEST_F(NetDownload, RedirectChainAbsoluteAndRelativeIsFollowed) {
    const std::string body = netdlBytes(5000);
    LoopbackHttpServer target([&](const std::string& sent) {
        if (requestPath(sent) == "/dir/b") return LoopbackAnswer{netdlAnswer("301 Moved", "Location: c\r\nContent-Length: 0\r\n", "")};
        if (requestPath(sent) == "/dir/c") return LoopbackAnswer{netdlWithLength("200 OK", body)};
        return LoopbackAnswer{netdlWithLength("404 Not Found", "")};
    });
    LoopbackHttpServer first([&](const std::string&) {
        return LoopbackAnswer{netdlAnswer("302 Found", "Location: " + target.url("/dir/b") + "\r\nContent-Length: 0\r\n", "")};
    });
    const DownloadResult result = fetch(first.url("/a"));
    ASSERT_TRUE(result.ok) << result.failure;
    EXPECT_EQ(stored(), body);
    ASSERT_EQ(target.requests().size(), 2u);
    EXPECT_EQ(requestPath(target.requests()[1]), "/dir/c");
    EXPECT_EQ(requestHeader(target.requests()[1], "User-Agent"), "Agente/1.0");
}

// A server that always redirects to itself: the first request plus five followed redirects makes
// six requests, then the download fails.
TEST_F(NetDownload, RedirectLoopIsStoppedWithAMessage) {
    request.maxRedirects = 5;
    LoopbackHttpServer server([&](const std::string&) {
        return LoopbackAnswer{netdlAnswer("302 Found", "Location: /volta\r\nContent-Length: 0\r\n", "")};
    });
    EXPECT_FALSE(fetch(server.url("/volta")).ok);
    EXPECT_TRUE(said("Erro: redirecionamentos demais."));
    EXPECT_EQ(server.requests().size(), 6u);
}

// Four chunks of 1500 bytes (hex 5dc), each a size line, its data and CRLF, ended by the zero-size
// chunk; the stored file must hold the decoded bytes only.
TEST_F(NetDownload, ChunkedAudioIsStoredDecoded) {
    const std::string body = netdlBytes(6000);
    std::string chunked;
    for (size_t at = 0; at < body.size(); at += 1500) {
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", std::min<size_t>(1500, body.size() - at));
        chunked += size + body.substr(at, 1500) + "\r\n";
    }
    chunked += "0\r\n\r\n";
    LoopbackHttpServer server([&](const std::string&) {
        return LoopbackAnswer{netdlAnswer("200 OK", "Content-Type: audio/mpeg\r\nTransfer-Encoding: chunked\r\n", chunked)};
    });
    ASSERT_TRUE(fetch(server.url("/radio")).ok);
    EXPECT_EQ(stored(), body);
}

// curl hands over each chunk of a chunked body on its own, so chunks of odd sizes give pieces
// that split blocks, fill several at once, or fall short of one.
TEST_F(NetDownload, PiecesOfAnySizeAreWrittenAsWholeBlocksWithAKeyTestEach) {
    const std::string body = netdlBytes(20200);  // four blocks and 3816 bytes
    std::string chunked;
    size_t at = 0;
    // Traced in blocks of 4096: 1 + 4095 completes block 1; 4097 completes block 2 and leaves 1;
    // 3000 leaves 3001; 9000 completes blocks 3 and 4 and leaves 3809; 7 makes the final 3816,
    // written without a tick or key test. That gives four ticks and four key tests.
    for (size_t size : {1, 4095, 4097, 3000, 9000, 7}) {
        char line[16];
        std::snprintf(line, sizeof line, "%zx\r\n", size);
        chunked += line + body.substr(at, size) + "\r\n";
        at += size;
    }
    chunked += "0\r\n\r\n";
    LoopbackHttpServer server([&](const std::string&) {
        return LoopbackAnswer{netdlAnswer("200 OK", "Content-Type: audio/mpeg\r\nTransfer-Encoding: chunked\r\n", chunked)};
    });
    // The keys go one per key test, so Enter is read after the third block, while the fourth key
    // test finds the queue empty.
    keys = {'x', 'x', kDownloadKeyEnter};
    ASSERT_TRUE(fetch(server.url("/radio")).ok);
    EXPECT_EQ(stored(), body);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(keyTests, 4);
    // The report after the third block tells what is on disk by then.
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0].substr(0, spoken[0].find('.')), "12288 bytes escritos em disco");
    EXPECT_EQ(sizesWhenSpoken, std::vector<uintmax_t>{3 * 4096});
}

// The announced length is 10000, but 4000 bytes are cut from the end, so 6000 body bytes arrive.
// All of them are kept, including the 1904 past the last whole block, and the next run asks for
// the rest from byte 6000.
TEST_F(NetDownload, BodyCutShortFailsKeepsThePartAndIsResumedByTheNextRun) {
    const std::string body = netdlBytes(10000);
    LoopbackHttpServer server([&](const std::string& sent) {
        if (requestHeader(sent, "Range").empty()) {
            std::string cut = netdlWithLength("200 OK", body);
            cut.resize(cut.size() - 4000);
            return LoopbackAnswer{cut};
        }
        EXPECT_EQ(requestHeader(sent, "Range"), "bytes=6000-");
        return LoopbackAnswer{netdlWithLength("206 Partial Content", body.substr(6000))};
    });
    EXPECT_FALSE(fetch(server.url("/f")).ok);
    EXPECT_TRUE(said("Erro: o download terminou antes do fim."));
    EXPECT_EQ(stored(), body.substr(0, 6000));
    ASSERT_TRUE(fetch(server.url("/f")).ok);
    EXPECT_EQ(stored(), body);
}

// The type is matched regardless of case. Without a length, an audio body is read until the server
// closes, in a single request.
TEST_F(NetDownload, AudioWithoutLengthIsStoredToTheEnd) {
    const std::string body = netdlBytes(5000);
    LoopbackHttpServer server([&](const std::string&) {
        return LoopbackAnswer{netdlAnswer("200 OK", "Content-Type: Audio/MPEG\r\n", body)};
    });
    ASSERT_TRUE(fetch(server.url("/radio")).ok);
    EXPECT_EQ(stored(), body);
    EXPECT_EQ(server.requests().size(), 1u);
}

// A text page without a length makes a second request with Accept-Language and UA-CPU added, the
// cookie kept and no Range. Traced: "um\n" and "Dois\r\n" both end in CRLF, the empty line becomes
// CRLF, the unterminated last line gets one, and one more CRLF follows.
TEST_F(NetDownload, TextPageWithoutLengthIsFetchedAgainAndStoredLineByLine) {
    LoopbackHttpServer server([&](const std::string&) {
        return LoopbackAnswer{netdlAnswer("200 OK", "Content-Type: text/html\r\n", "um\nDois\r\n\ntr\xEAs")};
    });
    ASSERT_TRUE(fetch(server.url("/pagina")).ok);
    EXPECT_EQ(stored(), "um\r\nDois\r\n\r\ntr\xEAs\r\n\r\n");
    ASSERT_EQ(server.requests().size(), 2u);
    const std::string again = server.requests()[1];
    EXPECT_EQ(requestPath(again), "/pagina");
    EXPECT_EQ(requestHeader(again, "Accept-Language"), "pt-br");
    EXPECT_EQ(requestHeader(again, "UA-CPU"), "x86");
    EXPECT_EQ(requestHeader(again, "Cookie"), "sessao=42");
    EXPECT_EQ(requestHeader(again, "Range"), "");
}

// Five blocks. After block 1, Enter gives the report (20% of 20KB, 4 KBytes). After block 2, Space
// turns the clicks off, so only two ticks occur. After block 3, Escape asks, and "n" goes on to
// the end.
TEST_F(NetDownload, KeysReportProgressToggleClicksAndStop) {
    const std::string body = netdlBytes(5 * 4096);
    LoopbackHttpServer server([&](const std::string&) { return LoopbackAnswer{netdlWithLength("200 OK", body)}; });
    keys = {kDownloadKeyEnter, kDownloadKeySpace, kDownloadKeyEscape};
    answer = "n";
    ASSERT_TRUE(fetch(server.url("/f")).ok);
    EXPECT_EQ(spoken, std::vector<std::string>{"Recebidos: 20% de 20KB. 4 KBytes gravados. Arquivo: " + file().string()});
    EXPECT_EQ(ticks, 2);  // the clicks of the first two blocks, then off
    EXPECT_TRUE(said("Deseja parar o download?"));
    EXPECT_EQ(stored(), body);

    // The file is removed so the second run starts afresh instead of resuming.
    std::filesystem::remove(file());
    lines.clear();
    // Second run: 'x' after block 1 is ignored, and Escape after block 2 with "s" stops the
    // download with two blocks kept and a failed result.
    keys = {'x', kDownloadKeyEscape};
    answer = "s";
    EXPECT_FALSE(fetch(server.url("/f")).ok);
    EXPECT_EQ(lines, (std::vector<std::string>{"Deseja parar o download?", "O download foi interrompido."}));
    EXPECT_EQ(stored(), body.substr(0, 2 * 4096));
}

// A body that stops coming: keys are still answered (Escape stops it), and one that brings
// nothing for the stall limit fails with what came kept.
TEST_F(NetDownload, AStalledBodyStillAnswersKeysAndEndsAtTheStallLimit) {
    const std::string body = netdlBytes(20000);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 20000\r\n\r\n";
    // The true flag keeps the connection open after the answer, so of the announced 20000 bytes
    // only 5000 come: one whole block plus 904 bytes that never fill a second.
    LoopbackHttpServer server([&](const std::string&) { return LoopbackAnswer{head + body.substr(0, 5000), true}; });
    keys = {'x', kDownloadKeyEscape};  // 'x' is taken after the first block, Escape while stalled
    answer = "s";
    EXPECT_FALSE(fetch(server.url("/f")).ok);
    EXPECT_EQ(lines, (std::vector<std::string>{"Deseja parar o download?", "O download foi interrompido."}));
    EXPECT_EQ(stored(), body.substr(0, 4096));

    std::filesystem::remove(file());
    lines.clear();
    // With a short stall limit and no keys left, the stall alone ends the second run, and all 5000
    // bytes that came are kept, the partial block included.
    request.stallTimeoutMs = 300;
    // The first server still holds its one connection open: a second server answers.
    LoopbackHttpServer second([&](const std::string&) { return LoopbackAnswer{head + body.substr(0, 5000), true}; });
    EXPECT_FALSE(fetch(second.url("/f")).ok);
    EXPECT_EQ(lines, std::vector<std::string>{"Erro: tempo de espera esgotado."});
    // The comparison is written out so a failure prints the stored size, not thousands of raw
    // bytes.
    EXPECT_TRUE(stored() == body.substr(0, 5000)) << stored().size() << " bytes stored";
}

// The console closing while a download reads a key ends the download by the same exception,
// thrown past curl (not through it), with the blocks stored kept.
TEST_F(NetDownload, TheConsoleClosingDuringADownloadEndsItWithWhatWasStored) {
    const std::string body = netdlBytes(5 * 4096);
    LoopbackHttpServer server([&](const std::string&) { return LoopbackAnswer{netdlWithLength("200 OK", body)}; });
    // The second key test throws, after two blocks are on disk; the exception reaches the caller
    // of fetch, and what was written stays.
    closeAtKeyTest = 2;
    EXPECT_THROW(fetch(server.url("/f")), std::runtime_error);
    EXPECT_EQ(stored(), body.substr(0, 2 * 4096));
}

TEST_F(NetDownload, ProxyFromTheEnvironmentCarriesTheRequest) {
    const std::string body = netdlBytes(100);
    LoopbackHttpServer proxy([&](const std::string&) { return LoopbackAnswer{netdlWithLength("200 OK", body)}; });
    // The previous http_proxy is saved and restored right after the fetch, before any assertion
    // can end the test with the environment changed.
    const char* before = std::getenv("http_proxy");
    const std::string saved = before ? before : "";
    setenv("http_proxy", proxy.url("").c_str(), 1);
    // The .invalid host cannot be resolved, so success shows the proxy carried the request; the
    // request line holds the whole URL rather than just the path.
    const DownloadResult result = fetch("http://arquivos.invalid/dir/f.bin");
    if (before) setenv("http_proxy", saved.c_str(), 1);
    else unsetenv("http_proxy");
    ASSERT_TRUE(result.ok) << result.failure;
    EXPECT_EQ(stored(), body);
    EXPECT_EQ(requestPath(proxy.requests().at(0)), "http://arquivos.invalid/dir/f.bin");
}

TEST_F(NetDownload, SilentServerEndsAtTheTimeLimitForHeaders) {
    request.headerTimeoutMs = 200;
    // The server sends nothing and holds the connection open, so only the 200 ms header limit ends
    // the download.
    LoopbackHttpServer server([&](const std::string&) { return LoopbackAnswer{"", true}; });
    EXPECT_FALSE(fetch(server.url("/f")).ok);
    EXPECT_TRUE(said("Erro: tempo de espera esgotado."));
}

TEST_F(NetDownload, UnreachableServerAndEmptyOperandsFail) {
    EXPECT_FALSE(fetch("").ok);
    EXPECT_TRUE(said("Erro: endere\xE7o ou arquivo vazio."));
    int closedPort = 0;
    { LoopbackHttpServer gone([](const std::string&) { return LoopbackAnswer{}; }); closedPort = gone.port(); }
    EXPECT_FALSE(fetch("http://127.0.0.1:" + std::to_string(closedPort) + "/f").ok);
    EXPECT_TRUE(said("Erro de conexao"));
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// A full disk may show only when the file is closed (what the file's buffer still held): the
// download must fail aloud, not report success.
TEST_F(NetDownload, AFullDiskFailsAloudEvenWhenOnlyClosingTheFileShowsIt) {
    // Writes to /dev/full fail for lack of space, so the failure must be reported even if it only
    // shows when the file is closed.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::string body = netdlBytes(10000);
    LoopbackHttpServer server([&](const std::string&) { return LoopbackAnswer{netdlWithLength("200 OK", body)}; });
    request.file = "/dev/full";
    EXPECT_FALSE(fetch(server.url("/f.bin")).ok);
    EXPECT_TRUE(said("Erro ao gravar o arquivo."));
}

// HTTPS against the test's own authorities: "system" stands for the system's trusted
// certificates, "extra" for the file the settings name, "stranger" for one nobody trusts.
class NetDownloadTls : public NetDownload {
protected:
    // The system and extra authorities' certificates are written to files that the request names.
    // The stranger's certificate is never written anywhere, so nothing trusts it.
    NetDownloadTls() {
        system.writeCertificate(home.dir() / "sistema.pem");
        extra.writeCertificate(home.dir() / "extra.pem");
        request.systemCaFile = (home.dir() / "sistema.pem").string();
        request.caFile = (home.dir() / "extra.pem").string();
    }
    // 's' selects the system authority, 'e' the extra one, and any other letter the stranger.
    const TestIdentity& signer(char which) const { return which == 's' ? system : which == 'e' ? extra : stranger; }

    TestIdentity system = TestIdentity::authority("Autoridade do sistema");
    TestIdentity extra = TestIdentity::authority("Autoridade extra");
    TestIdentity stranger = TestIdentity::authority("Autoridade estranha");
};

TEST_F(NetDownloadTls, ChainAndNameDecideTheDownload) {
    struct Case {
        const char* what;
        char signer;  // 's' the system's authority, 'e' the extra one, 't' the stranger
        const char* altNames;
        const char* host;
        bool ok;
    };
    const Case cases[] = {
        {"extra authority, address", 'e', "DNS:localhost,IP:127.0.0.1", "127.0.0.1", true},
        {"extra authority, name", 'e', "DNS:localhost", "localhost", true},
        {"the system's authority still trusted", 's', "IP:127.0.0.1", "127.0.0.1", true},
        {"untrusted authority", 't', "DNS:localhost,IP:127.0.0.1", "127.0.0.1", false},
        {"certificate for another name", 'e', "DNS:outro.example", "localhost", false},
        {"certificate for another address", 'e', "DNS:localhost,IP:127.0.0.2", "127.0.0.1", false},
    };
    const std::string body = netdlBytes(5000);
    for (const Case& c : cases) {
        std::filesystem::remove(file());
        lines.clear();
        // Each case signs a server certificate with the case's authority and names, then connects
        // by the case's host. In a refused case the handshake fails before any request reaches the
        // server, and no file is made.
        const TestIdentity server = TestIdentity::server("servidor", c.altNames, signer(c.signer));
        LoopbackHttpServer https([&](const std::string&) { return LoopbackAnswer{netdlWithLength("200 OK", body)}; }, server);
        const DownloadResult result = fetch(https.url("/f.bin", c.host));
        EXPECT_EQ(result.ok, c.ok) << c.what << ": " << result.failure;
        if (c.ok) {
            EXPECT_EQ(stored(), body) << c.what;
            EXPECT_TRUE(lines.empty()) << c.what;
        } else {
            EXPECT_EQ(lines, std::vector<std::string>{"Erro: certificado do servidor n\xE3o confirmado."}) << c.what;
            EXPECT_TRUE(https.requests().empty()) << c.what << ": the request went out";
            EXPECT_FALSE(std::filesystem::exists(file())) << c.what;
        }
    }
}

TEST_F(NetDownloadTls, AnUnreadableCertificateFileFailsEveryHttpsRequestAloud) {
    TempHome::write(home.dir() / "lixo.pem", "-----BEGIN CERTIFICATE-----\nnada disso\n-----END CERTIFICATE-----\n");
    TempHome::write(home.dir() / "vazio.pem", "");
    const TestIdentity server = TestIdentity::server("servidor", "IP:127.0.0.1", extra);
    LoopbackHttpServer https([&](const std::string&) { return LoopbackAnswer{netdlWithLength("200 OK", "abc")}; }, server);
    LoopbackHttpServer plain([&](const std::string&) { return LoopbackAnswer{netdlWithLength("200 OK", "abc")}; });
    for (const char* name : {"falta.pem", "lixo.pem", "vazio.pem", ""}) {
        // The four values are a missing file, a certificate block that does not parse, an empty
        // file, and the folder itself.
        request.caFile = (home.dir() / name).string();  // "" names the folder
        lines.clear();
        EXPECT_FALSE(fetch(https.url("/f")).ok) << name;
        EXPECT_EQ(lines, std::vector<std::string>{"Erro: arquivo de certificados confi\xE1veis ileg\xEDvel."}) << name;
        EXPECT_FALSE(std::filesystem::exists(file())) << name;
        // Plain HTTP takes no certificates: the setting does not stand in its way.
        lines.clear();
        EXPECT_TRUE(fetch(plain.url("/f")).ok) << name;
        EXPECT_TRUE(lines.empty()) << name;
        std::filesystem::remove(file());
    }
    // No HTTPS request ever reached the server, so each failure came before the request was sent.
    EXPECT_TRUE(https.requests().empty());
}

TEST_F(NetDownloadTls, AnHttpsDownloadIsResumedWith206) {
    const std::string body = netdlBytes(9000);
    TempHome::write(file(), body.substr(0, 3000));
    const TestIdentity server = TestIdentity::server("servidor", "DNS:localhost", extra);
    LoopbackHttpServer https([&](const std::string& sent) {
        // The resume sends the same Range over HTTPS, from the 3000 bytes already on disk.
        EXPECT_EQ(requestHeader(sent, "Range"), "bytes=3000-");
        return LoopbackAnswer{netdlWithLength("206 Partial Content", body.substr(3000))};
    }, server);
    const DownloadResult result = fetch(https.url("/f", "localhost"));
    ASSERT_TRUE(result.ok) << result.failure;
    EXPECT_EQ(stored(), body);
    EXPECT_EQ(lines, std::vector<std::string>{"Retomando download"});
}

TEST(NetDownloadTlsLibrary, OnlyTheActiveOpenSslOfThisBuildTakesExtraCertificates) {
    const std::string ours = "OpenSSL/" + std::to_string(OPENSSL_VERSION_MAJOR) + ".0.1";
    struct Case { std::string version; bool taken; };
    // A version string matches only when OpenSSL with this build's major version is the active
    // backend. In curl's version string an inactive backend appears in parentheses, so ours in
    // parentheses, another major version, another library or an empty string all give false.
    const Case cases[] = {
        {ours, true},
        {"(GnuTLS/3.7.9) " + ours, true},
        {"(" + ours + ") GnuTLS/3.7.9", false},
        {"GnuTLS/3.7.9", false},
        {"OpenSSL/" + std::to_string(OPENSSL_VERSION_MAJOR + 1) + ".0.0", false},
        {"LibreSSL/3.8.2", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(curlTlsIsOurOpenSsl(c.version), c.taken) << c.version;
}

}  // namespace
}  // namespace oralix
