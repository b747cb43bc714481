// The network on Windows, until it has its Winsock implementation: every connection, listen and
// download fails, as on a machine without a network, and standard error says once why.
#include <cstdio>
#include <optional>
#include <string>

#include "net/http_download.h"
#include "net/tcp_net.h"

namespace oralix {

namespace {

// UTF-8, for standard error.
constexpr const char* kNoNetwork = "a rede ainda n\xC3\xA3o existe nesta vers\xC3\xA3o para Windows";

void sayNoNetworkOnce() {
    static bool said = false;
    if (said) return;
    said = true;
    std::fprintf(stderr, "%s\n", kNoNetwork);
}

}  // namespace

std::optional<HostAddress> resolveHost(std::string_view) {
    sayNoNetworkOnce();
    return std::nullopt;
}

TcpNet::TcpNet(NetHooks hooks) : hooks_(std::move(hooks)) {}
TcpNet::~TcpNet() = default;

int TcpNet::tcpConnect(std::string_view, int) {
    sayNoNetworkOnce();
    return -1;
}
int TcpNet::tcpConnectSsl(std::string_view, int) {
    sayNoNetworkOnce();
    return -1;
}
int TcpNet::tcpListen(int) {
    sayNoNetworkOnce();
    return -1;
}
int TcpNet::tcpAccept(int, const std::function<bool()>&) { return -1; }
void TcpNet::tcpClose(int) {}
int TcpNet::localPort(int) { return -1; }
std::optional<std::string> TcpNet::localAddressText(int) { return std::nullopt; }
std::optional<std::string> TcpNet::remoteAddressText(int) { return std::nullopt; }
bool TcpNet::netReadable(int) { return false; }
int TcpNet::sendData(int, const char*, int) { return -1; }
int TcpNet::recvData(int, char*, int) { return -1; }
bool TcpNet::sendText(int, std::string_view) { return false; }
bool TcpNet::sendLine(int, std::string_view) { return false; }
bool TcpNet::readerHasData(NetReader*) { return false; }
bool TcpNet::readerReadByte(NetReader*, char&) { return false; }
bool TcpNet::readerReadLine(NetReader*, int, std::string&) { return false; }
bool TcpNet::sslStart(int, std::string_view) {
    sayNoNetworkOnce();
    return false;
}
void TcpNet::sslStop() {}

// The failure is spoken like the download's own (Windows-1252).
DownloadResult download(const DownloadRequest&, const DownloadHooks& hooks) {
    sayNoNetworkOnce();
    const std::string failure = "Erro: a rede ainda n\xE3o existe nesta vers\xE3o para Windows.";
    if (hooks.sayLine) hooks.sayLine(failure);
    return {false, failure};
}

bool curlTlsIsOurOpenSsl(std::string_view) { return false; }

}  // namespace oralix
