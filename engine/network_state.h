// What the network commands keep between commands: the SSL mode and the last connection target.
#pragma once

#include <cstdint>
#include <string>

namespace oralix {

struct NetworkCommandState {
    // Set by CONECTA SSL: every CONECTA then connects with SSL until FECHA closes a network channel.
    bool sslMode = false;
    // The host and port texts of the latest CONECTA and its port number, for ATIVASSL.
    std::string host;
    std::string portText;
    uint16_t port = 0;
};

}  // namespace oralix
