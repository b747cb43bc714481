// The TCP library on loopback: connections both ways, lines, the reader's buffer edges, the
// digit rule of the resolver and the readiness wait from its setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/tcp_net.h"
#include "tests/net/net_loopback_fixture.h"

namespace oralix {
namespace {

TEST_F(NetLoopbackFixture, LinesGoBothWaysAndEndAtLfWithOneCrRemoved) {
    connectPair();
    ASSERT_TRUE(net.sendLine(client, "ol\xE1 servidor"));
    ASSERT_TRUE(net.sendText(client, "a\r\r\nb\n\n"));
    ASSERT_TRUE(net.sendLine(server, "ol\xE1 cliente"));
    auto atServer = net.readerCreate(server);
    auto atClient = net.readerCreate(client);
    std::string line;
    ASSERT_TRUE(net.readerReadLine(atServer.get(), 5, line));
    EXPECT_EQ(line, "ol\xE1 servidor");
    ASSERT_TRUE(net.readerReadLine(atServer.get(), 5, line));
    EXPECT_EQ(line, "a\r");  // only the one CR before the LF goes
    ASSERT_TRUE(net.readerReadLine(atServer.get(), 5, line));
    EXPECT_EQ(line, "b");
    ASSERT_TRUE(net.readerReadLine(atServer.get(), 5, line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(net.readerReadLine(atClient.get(), 5, line));
    EXPECT_EQ(line, "ol\xE1 cliente");
    EXPECT_FALSE(net.sendText(client, ""));  // nothing went out: not a success
}

// A peer that never reads fills the buffers: the send waits in counted pauses, gives up after
// the connect limit without progress, and reports the text as not sent.
TEST_F(NetLoopbackFixture, ASendToAPeerThatNeverReadsEndsAtTheLimitAsNotSent) {
    connectPair();
    const std::string huge(64 << 20, 'x');
    EXPECT_FALSE(net.sendText(client, huge));
#ifdef _WIN32
    // Under Wine the system goes on moving bytes to the peer's growing buffers while the pauses
    // are counted, and every piece it takes starts the limit again: at least one whole limit.
    EXPECT_GE(pauses, TcpNet::connectLimitMs / 100);
#else
    EXPECT_EQ(pauses, TcpNet::connectLimitMs / 100);
#endif
    // The connection still works for what the peer reads later.
    auto atServer = net.readerCreate(server);
    char byte = 0;
    ASSERT_TRUE(net.readerReadByte(atServer.get(), byte));
    EXPECT_EQ(byte, 'x');
}

TEST_F(NetLoopbackFixture, PeerClosingMidLineGivesThePartAndThenFalse) {
    connectPair();
    ASSERT_TRUE(net.sendText(client, "abc"));
    net.tcpClose(client);
    client = -1;
    auto reader = net.readerCreate(server);
    std::string line;
    ASSERT_TRUE(net.readerReadLine(reader.get(), 0, line));  // no limit: the close ends the wait
    EXPECT_EQ(line, "abc");
    EXPECT_FALSE(net.readerReadLine(reader.get(), 0, line));
    EXPECT_EQ(line, "");
    // The first send may still go into the system's buffer; once the peer's reset is back, sends
    // fail (and never end the process with a broken-pipe signal).
    bool failed = false;
    for (int i = 0; i < 20 && !failed; ++i) failed = !net.sendLine(server, "depois");
    EXPECT_TRUE(failed);
}

TEST_F(NetLoopbackFixture, IdleLimitEndsAfterTenPollsPerSecond) {
    connectPair();
    auto reader = net.readerCreate(server);
    std::string line;
    EXPECT_FALSE(net.readerReadLine(reader.get(), 3, line));
    EXPECT_EQ(pauses, 31);  // the poll that exceeds 30 gives up
    EXPECT_FALSE(net.readerReadLine(nullptr, 3, line));
    char byte = 0;
    EXPECT_FALSE(net.readerReadByte(nullptr, byte));
    EXPECT_FALSE(net.readerHasData(nullptr));
}

TEST_F(NetLoopbackFixture, ReaderCrossesItsBufferEdges) {
    connectPair();
    // A line longer than the buffer, one ending exactly at its edge, then bytes across it.
    std::string longLine(5000, 'x');
    for (size_t i = 0; i < longLine.size(); ++i) longLine[i] = static_cast<char>('a' + i % 26);
    std::string edge(4096 - 1, 'e');  // with its LF, fills a buffer by itself
    std::string all = longLine + "\n" + edge + "\n" + "tail";
    ASSERT_EQ(net.sendData(client, all.data(), static_cast<int>(all.size())), static_cast<int>(all.size()));
    net.tcpClose(client);
    client = -1;
    auto reader = net.readerCreate(server);
    EXPECT_EQ(reader->position, NetReader::bufferSize);
    EXPECT_EQ(reader->count, 0);
    std::string line;
    ASSERT_TRUE(net.readerReadLine(reader.get(), 5, line));
    EXPECT_EQ(line, longLine);
    ASSERT_TRUE(net.readerReadLine(reader.get(), 5, line));
    EXPECT_EQ(line, edge);
    std::string rest;
    char byte = 0;
    while (net.readerReadByte(reader.get(), byte)) rest += byte;
    EXPECT_EQ(rest, "tail");
    EXPECT_FALSE(net.readerReadByte(reader.get(), byte));
}

TEST_F(NetLoopbackFixture, AcceptEndsWhenToldToStop) {
    listening = net.tcpListen(0);
    ASSERT_GE(listening, 0);
    int asked = 0;
    EXPECT_EQ(net.tcpAccept(listening, [&] { return ++asked == 3; }), -1);
    EXPECT_EQ(asked, 3);
    // Between the polls the wait is the caller's pause, whose clock decides when a key is due.
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(net.tcpAccept(-1, [] { return false; }), -1);
}

TEST_F(NetLoopbackFixture, ListenOnATakenPortFailsAndConnectToNobodyFails) {
    listening = net.tcpListen(0);
    ASSERT_GE(listening, 0);
    int port = TcpNet::localPort(listening);
    EXPECT_EQ(net.tcpListen(port), -1);
    EXPECT_EQ(net.tcpListen(70000), -1);
    net.tcpClose(listening);
    listening = -1;
    EXPECT_EQ(net.tcpConnect("127.0.0.1", port), -1);
}

TEST_F(NetLoopbackFixture, ReadinessWaitComesFromTheSettingAtTheFirstConnection) {
    EXPECT_EQ(net.readinessWaitUs(), 0);
    timeout = std::string("x");
    connectPair();
    EXPECT_EQ(net.readinessWaitUs(), 20000);
    EXPECT_EQ(readinessWaitFrom(std::nullopt), 20000);
    EXPECT_EQ(readinessWaitFrom(std::string("5000")), 5000);
    EXPECT_EQ(readinessWaitFrom(std::string("")), 20000);
    EXPECT_EQ(readinessWaitFrom(std::string("-3")), 0);
}

TEST(NetResolveHost, ANameThatBeginsWithADigitIsADottedAddress) {
    struct Case {
        const char* host;
        bool resolves;
        uint8_t first;
    };
    const Case cases[] = {
        {"127.0.0.1", true, 127}, {"10.1.2.3", true, 10}, {"127.1", true, 127},  // the classic short form
        {"1abc", false, 0},       {"1.2.3.4.5", false, 0}, {"0.0.0.0", false, 0},
        {"1host.localhost", false, 0},  // would resolve as a name, but a digit comes first
        {"localhost", true, 127}, {"", false, 0},
    };
    for (const Case& c : cases) {
        std::optional<HostAddress> address = resolveHost(c.host);
        EXPECT_EQ(address.has_value(), c.resolves) << c.host;
        if (address && c.resolves) {
            EXPECT_EQ(address->family, 4) << c.host;
            EXPECT_EQ(address->bytes[0], c.first) << c.host;
        }
    }
    EXPECT_FALSE(resolveHost(std::string(129, 'a')).has_value());
    TcpNet net{NetHooks{}};
    EXPECT_EQ(net.tcpConnect("1abc", 80), -1);
}

}  // namespace
}  // namespace oralix
