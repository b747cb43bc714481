// The TLS stream against a local server whose certificates the test makes: the chain and the
// host name are verified, the server name is sent, and the SSL state follows its connection.
#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "net/tcp_net.h"
#include "tests/net/test_certificates.h"
#include "tests/support/temp_home.h"

namespace oralix {
namespace {

using testing::TestIdentity;

// A TLS server on a free loopback port for one client: it answers the first line with
// "eco: " and the line, after reporting the server name the client sent.
class TlsEchoServer {
public:
    // garbled: after the handshake, plain bytes go out where a TLS record belongs.
    explicit TlsEchoServer(const TestIdentity& identity, bool garbled = false) : garbled_(garbled) {
        // The server presents the identity's certificate and key through its own context. The
        // destructor frees this context after the thread has ended.
        context_ = identity.newServerContext();
        // Port 0 lets the system choose a free port. That port is read back before the thread
        // starts, so port() is valid as soon as the constructor returns.
        listening_ = net_.tcpListen(0);
        port_ = TcpNet::localPort(listening_);
        thread_ = std::thread([this] { serveOne(); });
    }
    // stop_ is set before the join so that an accept still waiting for a client ends. The
    // listening socket and the context are released only after the join, because the thread uses
    // both.
    ~TlsEchoServer() {
        stop_ = true;
        thread_.join();
        net_.tcpClose(listening_);
        SSL_CTX_free(context_);
    }
    int port() const { return port_; }
    // The join makes serverName_ safe to read once the one exchange is over. An empty thread then
    // takes its place, so the destructor's join still has a joinable thread.
    std::string serverName() {
        thread_.join();
        thread_ = std::thread([] {});
        return serverName_;
    }

private:
    void serveOne() {
        // The stop check is polled between waits. When it ends the accept without a client,
        // nothing is served.
        int fd = net_.tcpAccept(listening_, [this] { return stop_.load(); });
        if (fd < 0) return;
        SSL* ssl = SSL_new(context_);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) > 0) {
            // The name is null when the client sent no server name, and is then stored as empty.
            const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
            serverName_ = name != nullptr ? name : "";
            // The plain text goes straight to the socket, bypassing the SSL object, so the client
            // meets bytes that are not a valid record. stopped() keeps the connection open until
            // the destructor, so the client sees the bad record rather than a close.
            if (garbled_) {
                net_.sendText(fd, "isto n\xE3o \xE9 um registro TLS\n");
                stopped();
            }
            std::string line;
            char byte = 0;
            while (SSL_read(ssl, &byte, 1) == 1 && byte != '\n') line += byte;
            std::string answer = "eco: " + line + "\n";
            SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
            // The shutdown alert follows the answer, so the client's reader gets the whole line
            // before the end of the stream.
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        net_.tcpClose(fd);
    }

    // The thread busy-waits, yielding on each pass, for the destructor's stop_.
    void stopped() {
        while (!stop_) std::this_thread::yield();
    }

    bool garbled_;
    // The server uses its own TcpNet with empty hooks, apart from the client under test.
    TcpNet net_{NetHooks{}};
    SSL_CTX* context_ = nullptr;
    int listening_ = -1;
    int port_ = 0;
    // stop_ is atomic because the test thread writes it while the server thread reads it.
    std::atomic<bool> stop_{false};
    std::string serverName_;
    std::thread thread_;
};

struct NetTlsFixture : ::testing::Test {
    testing::TempHome home;
    TestIdentity authority = TestIdentity::authority("Autoridade de teste");
    TestIdentity stranger = TestIdentity::authority("Outra autoridade");
    std::string caFile;
    std::vector<std::string> written;
    // The hooks capture this and read caFile and written on each call. A test that reassigns
    // caFile therefore changes the authority file used by the next connection.
    TcpNet net{NetHooks{[](int) {}, [] {}, [this](const std::string& line) { written.push_back(line); }, [] { return std::optional<std::string>("1000"); },
                        [this] { return caFile; }}};

    // Both authorities are written to the temporary folder. The client trusts ca.pem unless a test
    // points caFile elsewhere.
    NetTlsFixture() {
        authority.writeCertificate(home.dir() / "ca.pem");
        stranger.writeCertificate(home.dir() / "outra.pem");
        caFile = (home.dir() / "ca.pem").string();
    }
};

TEST_F(NetTlsFixture, TrustedChainAndMatchingNameCarryLinesBothWays) {
    TestIdentity server = TestIdentity::server("localhost", "DNS:localhost", authority);
    TlsEchoServer echo(server);
    int fd = net.tcpConnectSsl("localhost", echo.port());
    ASSERT_GE(fd, 0) << net.lastSslFailure();
    EXPECT_TRUE(net.sslActive());
    EXPECT_EQ(net.sslSocket(), fd);
    ASSERT_TRUE(net.sendLine(fd, "segredo"));
    auto reader = net.readerCreate(fd);
    std::string line;
    ASSERT_TRUE(net.readerReadLine(reader.get(), 5, line));
    EXPECT_EQ(line, "eco: segredo");
    // The server's record of the name proves the client sent "localhost" as the server name.
    EXPECT_EQ(echo.serverName(), "localhost");
    net.tcpClose(fd);
    EXPECT_FALSE(net.sslActive());
    EXPECT_EQ(net.sslSocket(), -1);
}

TEST_F(NetTlsFixture, AGarbledRecordIsAnSslErrorLineAndAFailedRead) {
    TestIdentity server = TestIdentity::server("localhost", "DNS:localhost", authority);
    TlsEchoServer echo(server, true);
    int fd = net.tcpConnectSsl("localhost", echo.port());
    ASSERT_GE(fd, 0) << net.lastSslFailure();
    char buffer[64];
    // Only one line must reach the error hook. A second one would show the failure being reported
    // twice.
    EXPECT_LT(net.recvData(fd, buffer, sizeof buffer), 0);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], "Erro SSL: 1");
    net.tcpClose(fd);
}

TEST_F(NetTlsFixture, VerificationFailuresEndTheConnection) {
    struct Case {
        const char* what;
        const char* altNames;
        const char* host;
        bool trustStranger;
        bool connects;
    };
    // Each server certificate's common name, "servidor", matches no host tried here. So a
    // connection succeeds only through its alternative names.
    const Case cases[] = {
        {"address in the certificate", "DNS:localhost,IP:127.0.0.1", "127.0.0.1", false, true},
        {"untrusted authority", "DNS:localhost", "localhost", true, false},
        {"name not in the certificate", "DNS:outro.example", "localhost", false, false},
        {"address not in the certificate", "DNS:localhost", "127.0.0.1", false, false},
        {"trusted again after failures", "DNS:localhost", "localhost", false, true},
    };
    for (const Case& c : cases) {
        // With outra.pem as the trusted file, the authority that actually signed the server
        // certificate is unknown to the client.
        caFile = (home.dir() / (c.trustStranger ? "outra.pem" : "ca.pem")).string();
        TestIdentity server = TestIdentity::server("servidor", c.altNames, authority);
        TlsEchoServer echo(server);
        int fd = net.tcpConnectSsl(c.host, echo.port());
        EXPECT_EQ(fd >= 0, c.connects) << c.what << ": " << net.lastSslFailure();
        EXPECT_EQ(net.sslActive(), c.connects) << c.what;
        if (!c.connects) {
            EXPECT_NE(net.lastSslFailure(), "") << c.what;
            EXPECT_EQ(net.sslSocket(), -1) << c.what;
        }
        // After a failed case fd is -1, and it is closed anyway.
        net.tcpClose(fd);
    }
}

TEST_F(NetTlsFixture, AnUnreadableCaFileFailsInsteadOfBeingSkipped) {
    // The file named here is never written. The connection must fail and name the certificates,
    // not go on without verification.
    caFile = (home.dir() / "falta.pem").string();
    TestIdentity server = TestIdentity::server("localhost", "DNS:localhost", authority);
    TlsEchoServer echo(server);
    EXPECT_EQ(net.tcpConnectSsl("localhost", echo.port()), -1);
    EXPECT_NE(net.lastSslFailure().find("certificados"), std::string::npos) << net.lastSslFailure();
    EXPECT_FALSE(net.sslActive());
}

// The SSL state belongs to the most recent SSL connection. Closing an older socket leaves it
// alone, and only closing that latest socket clears it.
TEST_F(NetTlsFixture, ASecondSslConnectionTakesTheSslStateFromTheFirst) {
    TestIdentity server = TestIdentity::server("localhost", "DNS:localhost", authority);
    TlsEchoServer first(server);
    TlsEchoServer second(server);
    int one = net.tcpConnectSsl("localhost", first.port());
    ASSERT_GE(one, 0) << net.lastSslFailure();
    int two = net.tcpConnectSsl("localhost", second.port());
    ASSERT_GE(two, 0) << net.lastSslFailure();
    EXPECT_EQ(net.sslSocket(), two);
    net.tcpClose(one);  // not the SSL socket: the state stays
    EXPECT_TRUE(net.sslActive());
    net.tcpClose(two);
    EXPECT_FALSE(net.sslActive());
}

}  // namespace
}  // namespace oralix
