// A TCP library on loopback for the network's tests, and a connected pair of sockets.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/tcp_net.h"

namespace oralix {

// A library whose pauses and message pumps are counted instead of slept, with a short
// readiness wait.
struct NetLoopbackFixture : ::testing::Test {
    int pauses = 0;
    int pumps = 0;
    std::vector<std::string> written;
    std::optional<std::string> timeout = std::string("1000");
    TcpNet net{NetHooks{[this](int) { ++pauses; }, [this] { ++pumps; }, [this](const std::string& line) { written.push_back(line); },
                        [this] { return timeout; }, [] { return std::string(); }}};
    int listening = -1, client = -1, server = -1;

    // A client connected to a server on a free port, both ends open.
    void connectPair(const char* host = "127.0.0.1") {
        listening = net.tcpListen(0);
        ASSERT_GE(listening, 0);
        client = net.tcpConnect(host, TcpNet::localPort(listening));
        ASSERT_GE(client, 0);
        server = net.tcpAccept(listening, [] { return false; });
        ASSERT_GE(server, 0);
    }
    void TearDown() override {
        net.tcpClose(client);
        net.tcpClose(server);
        net.tcpClose(listening);
    }
};

}  // namespace oralix
