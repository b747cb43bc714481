// Two interpreters talking over loopback as two users' scripts would: SERVE on one side, CONECTA
// on the other, lines both ways through ESCREVE #n and LE #n, CHECA after each, OBSERVA and IP;
// the quiet CONECTA's status codes, a peer that leaves in the middle of a line, and a key that
// ends SERVE's wait. Each pair runs on two threads kept in step by their pauses
// (tests/support/script_peers.h), so no test sleeps on the wall clock.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "net/tcp_net.h"
#include "tests/support/free_tcp_port.h"
#include "tests/support/script_peers.h"
#include "tests/support/script_run.h"

namespace oralix::testing {
namespace {

// The connecting side waits 1 ms of real time per readiness test instead of 20: the time that
// counts is the manual clock's, and LE's 300 polls stay short on the wall clock.
constexpr const char* kPeersClientSettings = "[ORALIX]\nTIMEOUT_REDE=1000\n";

// Script lines that connect channel #2 to the port on this machine, trying again every 100 ms
// for 5 seconds while the other side has not begun to listen (the quiet form does not stop the
// script); then s is 0.
std::string peersConnectLines(int port) {
    const std::string conecta = "conecta #2 \"127.0.0.1\" " + std::to_string(port) + " &\n";
    return "seja t 0\n" + conecta +
           "checa s\n"
           "enquanto s <> 0\n"
           "espera ms 100\n"
           "seja t (t+1)\n"
           "se t > 50 termina\n" +
           conecta +
           "checa s\n"
           "fim enquanto\n";
}

class NetworkPeers : public ::testing::Test {
protected:
    NetworkPeers() : client(LocalTime{2026, 12, 13, 0, 10, 30, 0, 0}, kPeersClientSettings) {}

    // Runs the server's and the client's scripts at once; both must end normally.
    void runBoth(const std::string& serverScript, const std::string& clientScript) {
        ScriptPeers peers(server, client);
        auto [atServer, atClient] = peers.run(serverScript, clientScript);
        EXPECT_EQ(atServer.outcome, Outcome::NormalEnd) << "server stopped on line " << atServer.line << ": " << atServer.cause;
        EXPECT_EQ(atClient.outcome, Outcome::NormalEnd) << "client stopped on line " << atClient.line << ": " << atClient.cause;
        EXPECT_FALSE(peers.stalled()) << "a run waited outside the console's delay";
        EXPECT_EQ(client.var("s"), "0") << "the client never connected";
    }

    const int port = freeTcpPort();
    const std::string serve = "serve #1 " + std::to_string(port) + "\n";
    ScriptRun server;
    ScriptRun client;
};

TEST_F(NetworkPeers, LinesGoBothWaysWithTheirBytesAndEachSideChecksItsStatus) {
    // Accented letters and the euro sign are Windows-1252 bytes on both sides of the wire.
    const std::string greeting = "Ol\xE1, servidor: a\xE7\xE3o \xE9 \xFAtil, pre\xE7o 5 \x80";
    runBoth(serve +
                "le #1 a\n"
                "checa p\n"
                "escreve #1 \"recebi: \" a\n"
                "checa q\n"
                "le #1 b\n"
                "checa r\n"
                "le #1 c\n"
                "checa u\n"
                "fecha #1\n",
            peersConnectLines(port) +
                "escreve #2 \"" + greeting + "\"\n"
                "checa p\n"
                "le #2 a\n"
                "checa q\n"
                "escreve #2 \"\"\n"
                "fecha #2\n");
    // A line read: status 0. A line sent: status 1.
    EXPECT_EQ(server.var("a"), greeting);
    EXPECT_EQ(server.var("p"), "0");
    EXPECT_EQ(server.var("q"), "1");
    EXPECT_EQ(client.var("p"), "1");
    EXPECT_EQ(client.var("a"), "recebi: " + greeting);
    EXPECT_EQ(client.var("q"), "0");
    // An empty line is a line; the end of the connection gives none.
    EXPECT_EQ(server.var("b"), "");
    EXPECT_EQ(server.var("r"), "0");
    EXPECT_EQ(server.var("c"), "");
    EXPECT_EQ(server.var("u"), "1");
    // Lines on a connection are neither written on the console nor spoken.
    EXPECT_EQ(server.output(), "");
    EXPECT_TRUE(server.spoken().empty());
}

TEST_F(NetworkPeers, ObservaTellsOfALineOnlyOnceItCameAndIpGivesLoopbackAtBothEnds) {
    runBoth(serve +
                // The client writes only after "vai": nothing can be waiting yet.
                "observa #1 a\n"
                "ip local #1 l\n"
                "ip remoto #1 r\n"
                "escreve #1 \"vai\"\n"
                "seja n 0\n"
                "observa #1 b\n"
                "enquanto b = 0\n"
                "espera ms 100\n"
                "seja n (n+1)\n"
                "se n > 50 termina\n"
                "observa #1 b\n"
                "fim enquanto\n"
                "le #1 x\n"
                // The line is taken and the client sends nothing more before "fim".
                "observa #1 c\n"
                "escreve #1 \"fim\"\n"
                "observa #5 d\n"
                "fecha #1\n",
            peersConnectLines(port) +
                "ip local #2 l\n"
                "ip remoto #2 r\n"
                "le #2 v\n"
                "escreve #2 \"dados\"\n"
                "le #2 f\n"
                "fecha #2\n");
    EXPECT_EQ(server.var("a"), "0");
    EXPECT_EQ(server.var("b"), "1");
    EXPECT_EQ(server.var("x"), "dados") << "OBSERVA took the line";
    EXPECT_EQ(server.var("c"), "0");
    EXPECT_EQ(server.var("d"), "0") << "a closed channel has nothing waiting";
    EXPECT_EQ(client.var("v"), "vai");
    EXPECT_EQ(client.var("f"), "fim");
    for (ScriptRun* end : {&server, &client}) {
        EXPECT_EQ(end->var("l"), "127.0.0.1");
        EXPECT_EQ(end->var("r"), "127.0.0.1");
    }
}

TEST_F(NetworkPeers, APeerLeavingMidLineGivesThePartThenNoLineAndWritesStopBeingSent) {
    runBoth(serve +
                "le #1 a\n"
                "checa p\n"
                "le #1 b\n"
                "checa q\n"
                "observa #1 o\n"
                // Writing to a peer that has gone: the first bytes may still leave this
                // machine, then the status says they were not sent. The script goes on.
                "seja u 1\n"
                "seja n 0\n"
                "enquanto u = 1\n"
                "seja n (n+1)\n"
                "se n > 5 termina\n"
                "escreve #1 \"algu\xE9m a\xED?\"\n"
                "checa u\n"
                "fim enquanto\n"
                "fecha #1\n"
                "escreve \"continua\"\n",
            peersConnectLines(port) +
                "escreve #2 \"meia linha, sem fim\" &\n"
                "checa p\n"
                "fecha #2\n");
    EXPECT_EQ(client.var("p"), "1");
    // The connection's end closes the line it cut: a line read, status 0; then nothing, status 1.
    EXPECT_EQ(server.var("a"), "meia linha, sem fim");
    EXPECT_EQ(server.var("p"), "0");
    EXPECT_EQ(server.var("b"), "");
    EXPECT_EQ(server.var("q"), "1");
    // The connection's end is news to OBSERVA too: a script that then reads learns of it by the status.
    EXPECT_EQ(server.var("o"), "1");
    EXPECT_EQ(server.var("u"), "0") << "writes to a peer that left kept reporting success";
    EXPECT_EQ(server.output(), "continua\r\n");
}

TEST_F(NetworkPeers, NoLineWithinThirtySecondsIsStatusOneForBothAndNoFailure) {
    // Both sides wait for a line the other never sends; the server stays connected a while
    // longer, so that the client's wait, too, ends by its limit and not by the connection's end.
    runBoth(serve +
                "le #1 a\n"
                "checa p\n"
                "espera 5\n"
                "fecha #1\n",
            peersConnectLines(port) +
                "le #2 a\n"
                "checa p\n"
                "fecha #2\n");
    for (ScriptRun* end : {&server, &client}) {
        EXPECT_EQ(end->var("a"), "");
        EXPECT_EQ(end->var("p"), "1");
        EXPECT_GE(end->clock().monotonicMs(), 30000);
        EXPECT_LT(end->clock().monotonicMs(), 40000);
    }
}

// One interpreter against ports the test holds: the quiet form's codes and the spoken failures.
class NetworkPeerFailures : public ::testing::Test {
protected:
    void TearDown() override { net.tcpClose(listening); }

    TcpNet net{NetHooks{}};
    // A port someone listens on (the system accepts connections to it) and one nobody does.
    int listening = net.tcpListen(0);
    const std::string busy = std::to_string(TcpNet::localPort(listening));
    const std::string closed = std::to_string(freeTcpPort());
};

TEST_F(NetworkPeerFailures, QuietConectaGivesZeroConnectedOneNoConnectionTwoBadPort) {
    ScriptRun r;
    ScriptResult res = r.run("conecta #2 \"127.0.0.1\" " + closed + " &\n" +
                             "checa a\n"
                             "conecta #2 \"127.0.0.1\" \"oitenta\" &\n"
                             "checa b\n"
                             "conecta #2 \"127.0.0.1\" &\n"
                             "checa c\n"
                             "conecta #3 \"127.0.0.1\" " + busy + " &\n" +
                             "checa d\n"
                             "ip remoto #3 e\n"
                             // Ports are 16-bit: the bits above are dropped.
                             "conecta #4 \"127.0.0.1\" (" + busy + " + 65536) &\n" +
                             "checa f\n");
    EXPECT_EQ(res.outcome, Outcome::NormalEnd) << "stopped on line " << res.line << ": " << res.cause;
    EXPECT_EQ(r.var("a"), "1");
    EXPECT_EQ(r.var("b"), "2");
    EXPECT_EQ(r.var("c"), "1") << "a missing port is no connection";
    EXPECT_EQ(r.var("d"), "0");
    EXPECT_EQ(r.var("e"), "127.0.0.1");
    EXPECT_EQ(r.var("f"), "0");
    EXPECT_TRUE(r.spoken().empty()) << "the quiet form said: " << r.spoken().front();
}

TEST_F(NetworkPeerFailures, ServeOnATakenPortAndConectaWithoutAPortSayErroDeConexao) {
    for (const std::string& script : {"serve #1 " + busy, std::string("conecta #2 \"127.0.0.1\"")}) {
        SCOPED_TRACE(script);
        ScriptRun r;
        ScriptResult res = r.run(script + "\nescreve \"depois\"");
        EXPECT_EQ(res.outcome, Outcome::RunTimeError);
        EXPECT_EQ(res.line, 1);
        EXPECT_EQ(r.spoken(), std::vector<std::string>{"Erro de conexao"});
        EXPECT_EQ(r.output(), "Erro de conexao\r\n");
    }
}

TEST(NetworkServeWait, AKeyEndsTheWaitWhichFailsAloudAndGivesThePortBack) {
    const int port = freeTcpPort();
    ScriptRun r;
    r.setKeys("{wait 2000}x");
    // Should the wait not see the key, a client ends it, and the test fails instead of hanging.
    auto run = std::async(std::launch::async, [&] { return r.run("serve #1 " + std::to_string(port) + "\nescreve \"depois\""); });
    if (run.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the key did not end SERVE's wait";
        TcpNet rescue{NetHooks{}};
        rescue.tcpClose(rescue.tcpConnect("127.0.0.1", port));
    }
    ScriptResult res = run.get();
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_EQ(res.line, 1);
    EXPECT_EQ(r.spoken(), std::vector<std::string>{"Erro de conexao"});
    EXPECT_EQ(r.output(), "Erro de conexao\r\n");
    // The wait went by the console's clock, and the key that ended it is taken.
    EXPECT_GE(r.clock().monotonicMs(), 2000);
    EXPECT_FALSE(r.sys().console.keyWaiting());
    // The port is free again: the listening socket was closed.
    TcpNet net{NetHooks{}};
    const int again = net.tcpListen(port);
    EXPECT_GE(again, 0);
    net.tcpClose(again);
}

}  // namespace
}  // namespace oralix::testing
