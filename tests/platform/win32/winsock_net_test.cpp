// The network over Winsock on 127.0.0.1: what differs from the POSIX sockets underneath (socket
// handles kept from child processes, a send that must wait for its peer and then leaves the socket
// blocking again, a refused connection), and a TLS handshake with a peer that does not speak TLS
// (schannel_tls_test.cpp has the ones against a real TLS server).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

#include "net/tcp_net.h"
#include "tests/net/net_loopback_fixture.h"

namespace oralix {
namespace {

// The network tests' loopback library, for what only Windows sockets do.
struct WinsockNetFixture : NetLoopbackFixture {};

TEST_F(WinsockNetFixture, SocketsAreNotInheritedAndNameTheirEnds) {
    connectPair("localhost");
    for (int socket : {listening, client, server}) {
        DWORD flags = 0;
        ASSERT_TRUE(GetHandleInformation(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(socket)), &flags));
        EXPECT_EQ(flags & HANDLE_FLAG_INHERIT, 0u) << socket;
    }
    EXPECT_EQ(TcpNet::localAddressText(client), "127.0.0.1");
    EXPECT_EQ(TcpNet::remoteAddressText(server), "127.0.0.1");
    EXPECT_EQ(TcpNet::localPort(server), TcpNet::localPort(listening));
    EXPECT_EQ(TcpNet::localPort(-1), -1);
    EXPECT_EQ(TcpNet::remoteAddressText(listening), std::nullopt);
}

// Four megabytes are more than the system's buffers hold: the send waits for the reader, goes
// through whole, and the socket blocks again afterwards (the reply is waited for, not missed).
TEST_F(WinsockNetFixture, ALargeSendWaitsForItsReaderAndLeavesTheSocketBlocking) {
    connectPair();
    const std::string big(4 << 20, 'x');
    int received = 0;
    std::thread reader([&] {
        char buffer[65536];
        while (received < static_cast<int>(big.size())) {
            int n = net.recvData(server, buffer, sizeof buffer);
            if (n <= 0) break;
            received += n;
        }
        net.sendLine(server, "fim");
    });
    EXPECT_EQ(net.sendData(client, big.data(), static_cast<int>(big.size())), static_cast<int>(big.size()));
    char reply[8] = {};
    EXPECT_EQ(net.recvData(client, reply, 5), 5);  // blocks until the reader answers
    reader.join();
    EXPECT_EQ(received, static_cast<int>(big.size()));
    EXPECT_EQ(std::string(reply, 5), "fim\r\n");
}

TEST_F(WinsockNetFixture, ARefusedConnectionFailsBeforeTheLimitAndBadInputFails) {
    listening = net.tcpListen(0);
    ASSERT_GE(listening, 0);
    const int port = TcpNet::localPort(listening);
    net.tcpClose(listening);
    listening = -1;
    EXPECT_EQ(net.tcpConnect("127.0.0.1", port), -1);
    EXPECT_LT(pumps, TcpNet::connectLimitMs / TcpNet::pollStepMs);  // not the whole limit
    EXPECT_EQ(net.tcpConnect("127.0.0.1", -1), -1);
    EXPECT_EQ(net.tcpConnect("no.such.host.invalid", 80), -1);
    EXPECT_EQ(net.tcpConnect("", 80), -1);
    char byte = 0;
    EXPECT_EQ(net.recvData(-1, &byte, 1), -1);
    EXPECT_EQ(net.sendData(-1, &byte, 1), -1);
    EXPECT_FALSE(net.netReadable(-1));
    EXPECT_EQ(resolveHost("255.255.255.255")->bytes[0], 255);
}

// The handshake with a peer that does not speak TLS (the one that stays silent waits out the
// connect limit, too long for a test) fails at once, says why, and leaves no SSL state.
TEST_F(WinsockNetFixture, APeerThatDoesNotSpeakTlsFailsTheHandshakeAtOnce) {
    struct Case {
        const char* what;
        std::string peerSays;
        const char* failure;
    };
    const Case cases[] = {
        // (Schannel may wait for the rest of what it took for a record's header: then the close.)
        {"plain text, then a close", "SSH-2.0-OpenSSH_9.2\r\n", ""},
        {"a close at once", "", "fechou"},
    };
    for (const Case& c : cases) {
        connectPair();
        if (!c.peerSays.empty()) {
            ASSERT_TRUE(net.sendText(server, c.peerSays));
        }
        net.tcpClose(server);
        server = -1;
        pumps = 0;
        EXPECT_FALSE(net.sslStart(client, "localhost")) << c.what;
        EXPECT_FALSE(net.sslActive()) << c.what;
        EXPECT_EQ(net.sslSocket(), -1) << c.what;
        EXPECT_NE(net.lastSslFailure(), "") << c.what;
        EXPECT_NE(net.lastSslFailure().find(c.failure), std::string::npos) << c.what << ": " << net.lastSslFailure();
        EXPECT_LT(pumps, 20) << c.what << ": not the connect limit";
        net.tcpClose(client);
        net.tcpClose(listening);
        client = listening = -1;
    }
    EXPECT_FALSE(net.sslStart(-1, "localhost"));
    EXPECT_EQ(net.lastSslFailure(), "host inv\xE1lido");
}

}  // namespace
}  // namespace oralix
