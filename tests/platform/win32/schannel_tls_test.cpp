// SSL connections over Schannel and HTTPS downloads over WinHTTP against the openssl s_server
// pair that scripts/test_windows starts on 127.0.0.1 (scripts/tls_test_servers): one answers each
// line with the line reversed, one serves files (one connection at a time). Their certificate, for localhost and 127.0.0.1,
// comes from a test authority that only the extra trusted certificates file names. Without the
// servers' environment (ORALIX_TLS_*) the tests skip and say so.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/download_receiver.h"
#include "net/http_download.h"
#include "net/tcp_net.h"
#include "platform/files.h"
#include "tests/support/temp_home.h"

namespace oralix {
namespace {

struct TlsServers {
    int linePort = 0;  // answers each line reversed
    int filePort = 0;  // serves files over HTTPS
    std::string authority;  // the PEM file of the servers' authority
    std::string otherAuthority;  // another authority's, which signed nothing of theirs
};

std::optional<TlsServers> tlsServers() {
    const auto port = environmentValue("ORALIX_TLS_PORT");
    const auto filePort = environmentValue("ORALIX_TLS_WWW_PORT");
    const auto authority = environmentValue("ORALIX_TLS_CA");
    const auto other = environmentValue("ORALIX_TLS_OTHER_CA");
    if (!port || !filePort || !authority || !other) return std::nullopt;
    return TlsServers{std::stoi(*port), std::stoi(*filePort), *authority, *other};
}

constexpr const char* kNoServers = "no loopback TLS servers: run by scripts/test_windows, which starts them (scripts/tls_test_servers)";

struct SchannelTls : ::testing::Test {
    void SetUp() override {
        const auto found = tlsServers();
        if (!found) GTEST_SKIP() << kNoServers;
        servers = *found;
        caFile = servers.authority;
        testing::TempHome::write(home.dir() / "lixo.pem", "isto n\xE3o \xE9 um certificado\r\n");
    }

    testing::TempHome home;
    TlsServers servers;
    std::string caFile;
    std::vector<std::string> written;
    TcpNet net{NetHooks{[](int) {}, [] {}, [this](const std::string& line) { written.push_back(line); },
                        [] { return std::optional<std::string>("1000"); }, [this] { return caFile; }}};
};

TEST_F(SchannelTls, LinesGoBothWaysOverATrustedConnectionByNameOrAddress) {
    for (const char* host : {"localhost", "127.0.0.1"}) {
        const int fd = net.tcpConnectSsl(host, servers.linePort);
        ASSERT_GE(fd, 0) << host << ": " << net.lastSslFailure();
        EXPECT_TRUE(net.sslActive());
        EXPECT_EQ(net.sslSocket(), fd);
        EXPECT_EQ(net.lastSslFailure(), "");
        // Two lines in one send: the second answer waits in what was received with the first.
        ASSERT_TRUE(net.sendText(fd, "oi, mundo\r\n" + std::string(5000, 'a') + "b\r\n"));
        auto reader = net.readerCreate(fd);
        std::string line;
        ASSERT_TRUE(net.readerReadLine(reader.get(), 5, line)) << host;
        EXPECT_EQ(line, "odnum ,io") << host;
        ASSERT_TRUE(net.readerReadLine(reader.get(), 5, line)) << host;
        EXPECT_EQ(line, "b" + std::string(5000, 'a')) << host;
        net.tcpClose(fd);
        EXPECT_FALSE(net.sslActive());
        EXPECT_EQ(net.sslSocket(), -1);
    }
    EXPECT_EQ(written, std::vector<std::string>{});
}

// Each failure ends the handshake with the reason, no SSL state and nothing of the caller's
// sent; a trusted connection works again afterwards.
TEST_F(SchannelTls, AnUntrustedAuthorityAnotherNameOrUnreadableTrustFails) {
    struct Case {
        const char* what;
        std::string trust;
        const char* host;
        const char* failure;
    };
    const std::string missing = (home.dir() / "falta.pem").string();
    const std::string garbage = (home.dir() / "lixo.pem").string();
    const Case cases[] = {
        {"Windows' roots alone", "", "localhost", "autoridade"},
        {"another authority", servers.otherAuthority, "localhost", "autoridade"},
        {"a name not in the certificate", servers.authority, "outro.exemplo", "nome"},
        {"an address not in the certificate", servers.authority, "127.0.0.2", "endere\xE7o"},
        {"a trust file that is not there", missing, "localhost", "ileg\xEDveis"},
        {"a trust file without certificates", garbage, "localhost", "ileg\xEDveis"},
    };
    for (const Case& c : cases) {
        caFile = c.trust;
        // The connection goes to the server's address, the check is made for the case's host.
        const int fd = net.tcpConnect("127.0.0.1", servers.linePort);
        ASSERT_GE(fd, 0) << c.what;
        EXPECT_FALSE(net.sslStart(fd, c.host)) << c.what;
        EXPECT_NE(net.lastSslFailure().find(c.failure), std::string::npos) << c.what << ": " << net.lastSslFailure();
        EXPECT_FALSE(net.sslActive()) << c.what;
        EXPECT_EQ(net.sslSocket(), -1) << c.what;
        net.tcpClose(fd);
        EXPECT_EQ(net.tcpConnectSsl(c.host, servers.linePort), -1) << c.what;
    }
    caFile = servers.authority;
    const int fd = net.tcpConnectSsl("localhost", servers.linePort);
    EXPECT_GE(fd, 0) << net.lastSslFailure();
    net.tcpClose(fd);
}

TEST_F(SchannelTls, AnHttpsDownloadTrustsTheExtraAuthorityAndNothingElse) {
    struct Case {
        const char* what;
        std::string trust;
        bool ok;
        const char* said;
    };
    const Case cases[] = {
        {"the servers' authority", servers.authority, true, nullptr},
        {"Windows' roots alone", "", false, kDownloadCertificateRefused},
        {"another authority", servers.otherAuthority, false, kDownloadCertificateRefused},
        {"a trust file without certificates", (home.dir() / "lixo.pem").string(), false, kDownloadTrustUnreadable},
    };
    for (const Case& c : cases) {
        const std::string file = (home.dir() / (std::string(c.what) + ".bin")).string();
        DownloadRequest request;
        request.url = "https://localhost:" + std::to_string(servers.filePort) + "/arquivo.bin";
        request.file = file;
        request.agent = "Agente/1.0";
        request.caFile = c.trust;
        request.connectTimeoutMs = request.headerTimeoutMs = request.stallTimeoutMs = 5000;
        std::vector<std::string> lines;
        DownloadHooks hooks;
        hooks.sayLine = [&](const std::string& line) { lines.push_back(line); };
        const DownloadResult result = download(request, hooks);
        EXPECT_EQ(result.ok, c.ok) << c.what << ": " << result.failure;
        if (c.ok) {
            EXPECT_EQ(testing::TempHome::read(file), "conte\xC3\xBA" "do seguro\r\n") << c.what;
        } else {
            EXPECT_EQ(lines, std::vector<std::string>{c.said}) << c.what;
        }
    }
}

}  // namespace
}  // namespace oralix
