// A TCP port for a test's own server: one that is free on this machine now.
#pragma once

#include <stdexcept>

#include "net/tcp_net.h"

namespace oralix::testing {

// Bound to port 0, read back and released.
inline int freeTcpPort() {
    TcpNet net{NetHooks{}};
    const int listening = net.tcpListen(0);
    const int port = TcpNet::localPort(listening);
    net.tcpClose(listening);
    if (port <= 0) throw std::runtime_error("no free TCP port");
    return port;
}

}  // namespace oralix::testing
