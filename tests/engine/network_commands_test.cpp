// The network commands in scripts, against peers on loopback that the tests start: connections on
// channels with lines both ways, their status codes and addresses, SERVE with a client and with a
// key ending the wait, the SSL mode with a test certificate authority, ATIVASSL, and the commands
// that need no peer (HTTP, INTERNET, OBSERVA, the failures of CONECTA and SERVE).
#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "net/tcp_net.h"
#include "tests/engine/script_cases.h"
#include "tests/net/test_certificates.h"
#include "tests/support/free_tcp_port.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

// A port on loopback where nothing listens (it was free a moment ago).
// Answers each line of a connection with "eco: " and the line, keeping every byte received;
// after `answers` answers (-1: no limit) it closes the connection. `receive` and `send` are the
// connection's own (plain or TLS).
void ncEcho(const std::function<int(char*, int)>& receive, const std::function<void(const std::string&)>& send,
            int answers, std::string& received) {
    // line holds the bytes of a line not yet ended. It persists across reads because one line can
    // arrive in several pieces.
    std::string line;
    char buffer[512];
    for (;;) {
        int n = receive(buffer, sizeof buffer);
        // Zero or a negative count from receive ends the echo, whether the client closed or the
        // read failed.
        if (n <= 0) return;
        // Every byte is kept, line ends included, so tests can compare the exact text the script
        // sent.
        received.append(buffer, static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            if (buffer[i] != '\n') {
                line += buffer[i];
                continue;
            }
            // A CR before the LF is dropped, so "ol\xE1\r\n" is answered "eco: ol\xE1\n".
            if (!line.empty() && line.back() == '\r') line.pop_back();
            send("eco: " + line + "\n");
            line.clear();
            // With -1 the first test is false and the count never changes. With 2, the first
            // answer leaves 1 and the second reaches 0 and returns, and any bytes left in the
            // buffer go unanswered.
            if (answers > 0 && --answers == 0) return;
        }
    }
}

// A plain peer on a free loopback port for one client, answering its lines (ncEcho).
class NcEchoPeer {
public:
    explicit NcEchoPeer(int answers = -1) : answers_(answers) {
        // Port 0 lets the system choose a free port, which localPort reads back for the tests.
        listening_ = net_.tcpListen(0);
        port_ = TcpNet::localPort(listening_);
        thread_ = std::thread([this] { serve(); });
    }
    ~NcEchoPeer() {
        // The stop flag ends tcpAccept's wait if no client came. The join comes before closing the
        // listening socket so that the thread is no longer waiting on it.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        net_.tcpClose(listening_);
    }
    int port() const { return port_; }
    // Everything the client sent, once it has closed the connection.
    std::string received() {
        // serve ends only when the client closes or the answers run out, so after the join
        // received_ is complete. A second call finds the thread already joined and returns the
        // same text.
        if (thread_.joinable()) thread_.join();
        return received_;
    }

private:
    void serve() {
        int fd = net_.tcpAccept(listening_, [this] { return stop_.load(); });
        // A negative descriptor, as when the stop flag ended the wait, means no client came, and
        // nothing is echoed.
        if (fd < 0) return;
        // Both lambdas capture fd by reference, and it lives until ncEcho returns.
        ncEcho([&](char* buffer, int size) { return net_.recvData(fd, buffer, size); },
               [&](const std::string& text) { net_.sendText(fd, text); }, answers_, received_);
        net_.tcpClose(fd);
    }

    int answers_;
    TcpNet net_{NetHooks{}};
    int listening_ = -1;
    int port_ = 0;
    // The test's thread writes this flag and the serving thread polls it, so it is atomic.
    std::atomic<bool> stop_{false};
    std::string received_;
    std::thread thread_;
};

// A TLS peer on a free loopback port with the given certificate: it takes clients one after the
// other and answers the lines of each (ncEcho) after a successful handshake.
class NcTlsPeer {
public:
    explicit NcTlsPeer(const TestIdentity& identity) {
        // The context is made before the thread starts, since serve uses it for every client.
        context_ = identity.newServerContext();
        listening_ = net_.tcpListen(0);
        port_ = TcpNet::localPort(listening_);
        thread_ = std::thread([this] { serve(); });
    }
    ~NcTlsPeer() {
        stop_ = true;
        // The constructor always starts the thread, so the join is unconditional. The context is
        // freed only after the join because each SSL_new in serve uses it.
        thread_.join();
        net_.tcpClose(listening_);
        SSL_CTX_free(context_);
    }
    int port() const { return port_; }

private:
    void serve() {
        // Clients are taken one after another until the stop flag is set. The SSL tests connect to
        // the same peer more than once.
        for (;;) {
            int fd = net_.tcpAccept(listening_, [this] { return stop_.load(); });
            if (fd < 0) return;
            SSL* ssl = SSL_new(context_);
            SSL_set_fd(ssl, fd);
            // A failed handshake, such as a client refusing the certificate, skips the echo, but
            // the SSL object and the socket are still freed.
            if (SSL_accept(ssl) > 0) {
                std::string received;
                ncEcho([&](char* buffer, int size) { return SSL_read(ssl, buffer, size); },
                       [&](const std::string& text) { SSL_write(ssl, text.data(), static_cast<int>(text.size())); }, -1,
                       received);
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            net_.tcpClose(fd);
        }
    }

    TcpNet net_{NetHooks{}};
    SSL_CTX* context_ = nullptr;
    int listening_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A client of a script's SERVE: connects as soon as the port listens, sends "oi", keeps the
// line the script answers and closes.
class NcServeClient {
public:
    // thread_ is declared last, so net_, stop_ and answer_ exist before the thread starts reading
    // them.
    explicit NcServeClient(int port) : thread_([this, port] { run(port); }) {}
    ~NcServeClient() {
        stop_ = true;
        thread_.join();
    }
    std::string answer() {
        // Setting the flag stops any retries still going. An empty thread then replaces the joined
        // one so the destructor's join has a joinable thread.
        stop_ = true;
        thread_.join();
        thread_ = std::thread([] {});
        return answer_;
    }

private:
    void run(int port) {
        int fd = -1;
        // The script's SERVE may not be listening yet, so connecting is retried every 20 ms until
        // it succeeds or the flag is set.
        while (fd < 0 && !stop_) {
            fd = net_.tcpConnect("127.0.0.1", port);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (fd < 0) return;
        net_.sendLine(fd, "oi");
        auto reader = net_.readerCreate(fd);
        // The script's answer is kept without its line end, as the expected "ol\xE1 oi" shows.
        net_.readerReadLine(reader.get(), 10, answer_);
        net_.tcpClose(fd);
    }

    TcpNet net_{NetHooks{}};
    std::atomic<bool> stop_{false};
    std::string answer_;
    std::thread thread_;
};

// The message may appear anywhere in what the run wrote.
bool ncSaid(ScriptRun& r, std::string_view message) { return r.output().find(message) != std::string::npos; }

std::string ncText(int n) { return std::to_string(n); }

// ---- Commands without a peer ----

TEST(NetworkCommandScripts, HttpPercentEncodesAllButLettersDigitsAndFourMarks) {
    // Space becomes %20 and / becomes %2F. Each byte is encoded alone, so \xE3 becomes %E3 and %
    // itself becomes %25. An empty text stays empty. A literal in place of the variable, or no
    // operand, fails.
    expectVars({
        {"seja s \"a b/c\"\nhttp s", "s", "a%20b%2Fc"},
        {"seja s \"Az09-._~\"\nhttp s", "s", "Az09-._~"},
        {"seja s \"p\xE3o?x=1&y=%\"\nhttp s", "s", "p%E3o%3Fx%3D1%26y%3D%25"},
        {"seja s \"\"\nhttp s", "s", ""},
    });
    expectFailures({{"http \"a b\"", 1}, {"http", 1}});
}

TEST(NetworkCommandScripts, InternetTakesOnlyItsTwoWords) {
    // The words are matched in any case. A missing word, another word or an extra word fails.
    expectVars({{"internet inicia\ninternet Termina\nseja x 1", "x", "1"}});
    expectFailures({{"internet", 1}, {"internet comeca", 1}, {"internet inicia agora", 1}});
}

TEST(NetworkCommandScripts, ObservaTellsAWaitingKeyAndNeverDataOnAFileChannel) {
    // The queued key makes OBSERVA TECLADO give 1. With no key it gives 0, as do channel #4, which
    // was never opened, and file channel #5.
    expectVars({{"observa teclado k", "k", "1"}}, [](ScriptRun& r) { r.setKeys("{wait 0}a"); });
    expectVars({
        {"observa teclado k", "k", "0"},
        {"observa #4 k", "k", "0"},
        {"abre #5 \"C:\\observado.txt\" &\nobserva #5 k\nfecha #5", "k", "0"},
    });
    expectFailures({{"observa teclado", 1}, {"observa teclado k x", 1}, {"observa #5 k x", 1}, {"observa k", 1}});
}

TEST(NetworkCommandScripts, QuietConectaGivesItsStatusCodes) {
    // The port was free a moment ago and nothing listens on it, so connecting to it fails.
    const std::string closed = ncText(testing::freeTcpPort());
    const std::string notANumber = "conecta #1 \"127.0.0.1\" \"porta\" &\ncheca s";
    const std::string unreachable = "conecta #1 \"127.0.0.1\" " + closed + " &\ncheca s";
    const std::string noHost = "conecta #1 &\ncheca s";
    // With &, a failure only sets the status: 2 for a port that is not a number, and 1 for a
    // refused connection or a missing host.
    expectVars({{notANumber, "s", "2"}, {unreachable, "s", "1"}, {noHost, "s", "1"}});
}

TEST(NetworkCommandScripts, LoudFailuresSayTheirMessageAndStopTheScript) {
    const std::string closed = ncText(testing::freeTcpPort());
    struct Case {
        std::string script;
        std::string_view message;
    };
    // Without &, the same failures write their message and stop the script. A channel given
    // without # also counts as a connection error.
    const Case cases[] = {
        {"conecta #1 \"127.0.0.1\" \"porta\"", "Erro na porta TCP/IP"},
        {"conecta #1 \"127.0.0.1\" " + closed, "Erro de conexao"},
        {"conecta #1", "Erro de conexao"},
        {"conecta 1 \"127.0.0.1\" 80", "Erro de conexao"},
        {"serve #1 \"porta\"", "Erro na porta TCP/IP"},
        {"serve #1", "Erro de conexao"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptRun r;
        ScriptResult result = r.run(c.script + "\nseja x 1");
        EXPECT_EQ(result.outcome, Outcome::RunTimeError);
        EXPECT_EQ(result.line, 1);
        EXPECT_TRUE(ncSaid(r, std::string(c.message) + "\r\n")) << r.output();
        EXPECT_NE(result.cause.find("falhou: "), std::string::npos) << "a cause is given: " << result.cause;
    }
}

TEST(NetworkCommandScripts, IpAndAtivasslNeedAConnection) {
    expectFailures({{"ip local #1 a", 1},
                    {"ip remoto #1 a", 1},
                    {"ip #1 a", 1},
                    {"ativassl #1", 1},
                    {"ativassl", 1},
                    {"abre #3 \"C:\\ip.txt\" &\nip local #3 a", 2},
                    {"abre #3 \"C:\\ip.txt\" &\nativassl #3", 2}});
}

// ---- Connections to peers ----

TEST(NetworkCommandPeers, ConectaSendsAndReadsLinesWithStatusCodesAndAddresses) {
    // The peer closes after two answers, so the third LE finds no line.
    NcEchoPeer peer(2);
    ScriptRun r;
    ScriptResult result = r.run("conecta #1 \"127.0.0.1\" " + ncText(peer.port()) +
                                "\n"
                                "escreve #1 \"ol\xE1\"\n"
                                "checa a\n"
                                "le #1 x\n"
                                "checa b\n"
                                "ip local #1 l\n"
                                "ip remoto #1 m\n"
                                "escreve #1 \"sem fim \" &\n"
                                "escreve #1 \"de linha\"\n"
                                "le #1 y\n"
                                "le #1 z\n"
                                "checa c\n"
                                "fecha #1\n"
                                "le #1 w");
    EXPECT_EQ(result.outcome, Outcome::RunTimeError) << "LE on the closed channel";
    EXPECT_EQ(result.line, 14);
    EXPECT_EQ(r.var("a"), "1") << "sent";
    EXPECT_EQ(r.var("x"), "eco: ol\xE1");
    EXPECT_EQ(r.var("b"), "0") << "a line read";
    EXPECT_EQ(r.var("l"), "127.0.0.1");
    EXPECT_EQ(r.var("m"), "127.0.0.1");
    EXPECT_EQ(r.var("y"), "eco: sem fim de linha");
    EXPECT_EQ(r.var("z"), "") << "the peer closed after two answers";
    EXPECT_EQ(r.var("c"), "1") << "no line";
    // Every line the script sends ends in CR LF.
    EXPECT_EQ(peer.received(), "ol\xE1\r\nsem fim de linha\r\n");
    EXPECT_TRUE(ncSaid(r, "Erro no processamento de arquivo"));
}

TEST(NetworkCommandPeers, QuietConectaGivesZeroAndAConnectionClosedByThePeerCannotBeWritten) {
    NcEchoPeer peer(1);
    ScriptRun r;
    // Adding 65536 leaves the low 16 bits unchanged: port 40000 becomes 105536 and is cut back to
    // 40000. The peer answers once and then closes, so y is empty.
    ScriptResult result = r.run("conecta #2 \"127.0.0.1\" " + ncText(peer.port() + 65536) +
                                " &\n"
                                "checa s\n"
                                "escreve #2 \"um\"\n"
                                "le #2 x\n"
                                "le #2 y\n"
                                "checa t\n"
                                "escreve #2 \"dois\"\n"
                                "escreve #2 \"tres\"\n"
                                "escreve #2 \"quatro\"\n"
                                "checa u");
    ASSERT_EQ(result.outcome, Outcome::NormalEnd) << result.cause;
    EXPECT_EQ(r.var("s"), "0") << "connected, the port cut to 16 bits";
    EXPECT_EQ(r.var("x"), "eco: um");
    EXPECT_EQ(r.var("t"), "1");
    EXPECT_EQ(r.var("u"), "0") << "nothing can go out on a connection the peer closed";
}

TEST(NetworkCommandPeers, FechaClosesTheConnectionAndTheRunsEndClosesTheRest) {
    NcEchoPeer first, second;
    {
        ScriptRun r;
        // A second FECHA on the same channel is accepted. Channel #2 is left open for the reset
        // below.
        ScriptResult result = r.run("conecta #1 \"127.0.0.1\" " + ncText(first.port()) + "\nescreve #1 \"a\"\nfecha #1\nfecha #1\n" +
                                    "conecta #2 \"127.0.0.1\" " + ncText(second.port()) + "\nescreve #2 \"b\"");
        ASSERT_EQ(result.outcome, Outcome::NormalEnd) << result.cause;
        EXPECT_EQ(first.received(), "a\r\n") << "the peer saw the end of the connection";
        // second.received() joins a thread that ends only when the connection closes, so the reset
        // that closes #2 must come before it.
        r.interp().resetInterpreter();
        EXPECT_EQ(second.received(), "b\r\n");
    }
}

TEST(NetworkCommandPeers, ServeTakesOneClientOnTheChannel) {
    const int port = testing::freeTcpPort();
    // The client starts before the script and retries until SERVE listens on the port.
    NcServeClient client(port);
    ScriptRun r;
    // The loop polls OBSERVA until data waits on #2, so LE then has a line to read.
    ScriptResult result = r.run("serve #2 " + ncText(port) +
                                "\n"
                                "seja k 0\n"
                                "enquanto k = 0\n"
                                "observa #2 k\n"
                                "fim enquanto\n"
                                "le #2 x\n"
                                "ip remoto #2 m\n"
                                "escreve #2 \"ol\xE1 \" x\n"
                                "checa s\n"
                                "fecha #2");
    ASSERT_EQ(result.outcome, Outcome::NormalEnd) << result.cause;
    EXPECT_EQ(r.var("x"), "oi");
    EXPECT_EQ(r.var("m"), "127.0.0.1");
    EXPECT_EQ(r.var("s"), "1");
    EXPECT_EQ(client.answer(), "ol\xE1 oi");
}

TEST(NetworkCommandPeers, AKeyEndsTheServeWaitAndIsTaken) {
    ScriptRun r;
    // The first key ends the SERVE wait, and the second must still be waiting afterwards.
    r.setKeys("{wait 0}a{wait 0}b");
    ScriptResult result = r.run("serve #1 " + ncText(testing::freeTcpPort()) + "\nseja x 1");
    EXPECT_EQ(result.outcome, Outcome::RunTimeError);
    EXPECT_EQ(result.line, 1);
    EXPECT_TRUE(ncSaid(r, "Erro de conexao\r\n"));
    EXPECT_NE(result.cause.find("tecla"), std::string::npos) << result.cause;
    ASSERT_TRUE(r.sys().console.keyWaiting());
    EXPECT_EQ(r.sys().console.nextKey(), 'b') << "only the key that ended the wait is taken";
}

TEST(NetworkCommandPeers, CtrlBreakDuringServeEndsTheProgramAndGivesThePortBack) {
    const int port = testing::freeTcpPort();
    ScriptRun r;
    r.setKeys("{wait 0}{Ctrl+Break}");
    EXPECT_TRUE(r.run("serve #1 " + ncText(port) + "\nseja x 1").consoleClosed);
    EXPECT_EQ(r.var("x"), "");
    TcpNet net{NetHooks{}};
    // Listening on the same port again shows that the script's listening socket was closed.
    const int listening = net.tcpListen(port);
    EXPECT_GE(listening, 0) << "the port is free again";
    net.tcpClose(listening);
}

// ---- SSL ----

class NetworkCommandSsl : public ::testing::Test {
protected:
    // The authority's certificate is written into the temporary home so that trustingRun's
    // settings can name it.
    NetworkCommandSsl() { authority.writeCertificate(home.dir() / "ca.pem"); }
    // An interpreter trusting the test authority. Made after the peers, so that it is gone (its
    // connections closed) before they are.
    std::unique_ptr<ScriptRun> trustingRun() {
        // CERTIFICADOS names the written certificate, and the run gets the temporary home's
        // environment.
        return std::make_unique<ScriptRun>(LocalTime{2026, 12, 13, 0, 10, 30, 0, 0},
                                           "[ORALIX]\nCERTIFICADOS=" + (home.dir() / "ca.pem").string() + "\n", home.environment());
    }
    std::string conecta(std::string_view words, int port, std::string_view host = "localhost") {
        // Host defaults to "localhost", one of the names in the trusted certificate.
        return "conecta " + std::string(words) + " \"" + std::string(host) + "\" " + ncText(port);
    }

    TempHome home;
    TestIdentity authority = TestIdentity::authority("Autoridade de teste");
    TestIdentity trusted = TestIdentity::server("localhost", "DNS:localhost,IP:127.0.0.1", authority);
};

TEST_F(NetworkCommandSsl, TheModePersistsUntilFechaClosesAConnection) {
    NcTlsPeer tls(trusted), tls2(trusted);
    NcEchoPeer plain;
    auto r = trustingRun();
    ScriptResult result = r->run(conecta("ssl #1", tls.port()) + "\nescreve #1 \"um\"\nle #1 a\n" +
                                 // without the word: SSL still (a plain line would get no answer)
                                 conecta("#2", tls2.port()) + " &\ncheca s\nescreve #2 \"dois\"\nle #2 b\n" +
                                 "fecha #2\n" + conecta("#3", plain.port(), "127.0.0.1") + "\nescreve #3 \"tres\"\nle #3 c");
    ASSERT_EQ(result.outcome, Outcome::NormalEnd) << result.cause;
    EXPECT_EQ(r->var("a"), "eco: um");
    EXPECT_EQ(r->var("s"), "0");
    EXPECT_EQ(r->var("b"), "eco: dois");
    EXPECT_EQ(r->var("c"), "eco: tres") << "plain again after FECHA";
}

TEST_F(NetworkCommandSsl, AnUntrustedAuthorityOrAnotherNameFailsTheConnection) {
    TestIdentity stranger = TestIdentity::authority("Autoridade estranha");
    TestIdentity untrusted = TestIdentity::server("localhost", "DNS:localhost,IP:127.0.0.1", stranger);
    TestIdentity otherName = TestIdentity::server("outro.exemplo", "DNS:outro.exemplo", authority);
    NcTlsPeer byStranger(untrusted), forOtherName(otherName);
    auto r = trustingRun();
    // One peer's certificate comes from an unknown authority, and the other names another host.
    // Both quiet connections are expected to set status 1.
    ScriptResult quiet = r->run(conecta("ssl #1", byStranger.port()) + " &\ncheca s\n" + conecta("ssl #2", forOtherName.port()) +
                                " &\ncheca t");
    ASSERT_EQ(quiet.outcome, Outcome::NormalEnd) << quiet.cause;
    EXPECT_EQ(r->var("s"), "1");
    EXPECT_EQ(r->var("t"), "1");
    // forOtherName takes a second client here. Without &, the failure writes "Erro de conexao" and
    // names SSL in its cause.
    ScriptResult loud = r->run(conecta("ssl #1", forOtherName.port()));
    EXPECT_EQ(loud.outcome, Outcome::RunTimeError);
    EXPECT_TRUE(ncSaid(*r, "Erro de conexao\r\n"));
    EXPECT_NE(loud.cause.find("SSL"), std::string::npos) << loud.cause;
}

TEST_F(NetworkCommandSsl, AtivasslReplacesTheConnectionAndItsReader) {
    NcTlsPeer tls(trusted);
    auto r = trustingRun();
    // The plain connection reaches a TLS peer. ATIVASSL makes the handshake on it, and the next
    // ESCREVE and LE go through the secured connection.
    ScriptResult result = r->run(conecta("#1", tls.port()) + " &\ncheca s\nativassl #1\nescreve #1 \"seguro\"\nle #1 x");
    ASSERT_EQ(result.outcome, Outcome::NormalEnd) << result.cause;
    EXPECT_EQ(r->var("s"), "0");
    EXPECT_EQ(r->var("x"), "eco: seguro");
}

TEST_F(NetworkCommandSsl, AFailedAtivasslIsSaidAndLeavesNoConnection) {
    TestIdentity stranger = TestIdentity::authority("Autoridade estranha");
    NcTlsPeer untrusted(TestIdentity::server("localhost", "DNS:localhost,IP:127.0.0.1", stranger));
    auto r = trustingRun();
    // The handshake fails against the unknown authority. The script goes on, and the writes, reads
    // and OBSERVA after it are expected to give 0, 1 and 0.
    ScriptResult result = r->run(conecta("#1", untrusted.port()) +
                                 "\nativassl #1\nescreve #1 \"x\"\ncheca s\nle #1 y\ncheca t\nobserva #1 k");
    ASSERT_EQ(result.outcome, Outcome::NormalEnd) << result.cause;
    EXPECT_TRUE(ncSaid(*r, "Erro de conexao\r\n"));
    EXPECT_EQ(r->var("s"), "0");
    EXPECT_EQ(r->var("t"), "1");
    EXPECT_EQ(r->var("k"), "0");
}

}  // namespace
}  // namespace oralix::testing
