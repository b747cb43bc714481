// The network facility over Winsock: the same connections, waits and results as the POSIX one.
// Sockets are Winsock's SOCKET values carried as int (they are small handles); -1 is no socket.
// The TLS stream is Schannel's (schannel_stream.cpp), with the same results and messages.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstring>
#include <mutex>

#include "base/text.h"
#include "net/socket_addresses.h"
#include "net/tcp_net.h"
#include "net/win32/schannel_stream.h"
#include "net/win32/socket_waits.h"

namespace oralix {

namespace {

// Winsock is started once for the whole run and left to the system at its end.
bool winsockStarted() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        WSADATA data{};
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return started;
}

// A new socket's number, or -1. Child processes do not inherit it.
int socketNumber(SOCKET s) {
    if (s == INVALID_SOCKET) return -1;
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    return static_cast<int>(s);
}

void closeSocket(int socket) {
    if (socket >= 0) closesocket(handleOf(socket));
}

}  // namespace

std::optional<HostAddress> resolveHost(std::string_view host) {
    if (host.empty() || host.size() > maxHostNameLength || !winsockStarted()) return std::nullopt;
    std::string name(host);
    HostAddress address;
    if (isDigit(name[0])) {
        // Dotted form as the classic converter reads it (a.b.c.d, a.b.c, a.b, a); 0.0.0.0 is
        // the "no address" answer. inet_addr answers INADDR_NONE for a malformed name, which is
        // also 255.255.255.255 written out.
        unsigned long ipv4 = inet_addr(name.c_str());
        if (ipv4 == 0 || (ipv4 == INADDR_NONE && name != "255.255.255.255")) return std::nullopt;
        address.family = 4;
        std::memcpy(address.bytes.data(), &ipv4, 4);
        return address;
    }
    return resolveName(name);
}

TcpNet::TcpNet(NetHooks hooks) : hooks_(std::move(hooks)) { winsockStarted(); }

TcpNet::~TcpNet() { sslStop(); }

int TcpNet::tcpConnect(std::string_view host, int port) {
    if (port < 0 || port > 65535) return -1;
    std::optional<HostAddress> address = resolveHost(host);
    if (!address) return -1;
    sockaddr_storage target{};
    int targetSize = socketAddressOf(*address, port, target);
    int s = socketNumber(socket(target.ss_family, SOCK_STREAM, IPPROTO_TCP));
    if (s < 0) return -1;
    // The connect waits in short polls, so the window stays alive and an unreachable host ends
    // in a failure instead of the system's long retry.
    setBlocking(s, false);
    bool connected = connect(handleOf(s), reinterpret_cast<sockaddr*>(&target), targetSize) == 0;
    if (!connected && WSAGetLastError() == WSAEWOULDBLOCK) {
        for (int waited = 0; waited < connectLimitMs && !connected; waited += pollStepMs) {
            if (waitFor(s, true, int64_t{pollStepMs} * 1000)) {
                int error = 0;
                int size = sizeof error;
                if (getsockopt(handleOf(s), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0 || error != 0) break;
                connected = true;
            }
            pump();
        }
    }
    if (!connected) {
        closeSocket(s);
        return -1;
    }
    setBlocking(s, true);
    readinessWaitUs_ = readinessWaitFrom(hooks_.timeoutSetting ? hooks_.timeoutSetting() : std::nullopt);
    return s;
}

int TcpNet::tcpConnectSsl(std::string_view host, int port) {
    int s = tcpConnect(host, port);
    if (s < 0) return -1;
    if (sslStart(s, host)) return s;
    closeSocket(s);
    return -1;
}

int TcpNet::tcpListen(int port) {
    if (port < 0 || port > 65535 || !winsockStarted()) return -1;
    int s = socketNumber(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (s < 0) return -1;
    // Windows binds over connections waiting out their close without being asked; its
    // SO_REUSEADDR would instead let another program take a port in use, so it is not set.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(static_cast<u_short>(port));
    if (bind(handleOf(s), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || listen(handleOf(s), 3) != 0) {
        closeSocket(s);
        return -1;
    }
    return s;
}

int TcpNet::tcpAccept(int listening, const std::function<bool()>& shouldStop) {
    if (listening < 0) return -1;
    for (;;) {
        if (waitFor(listening, false, readinessWaitUs_)) {
            int s = socketNumber(accept(handleOf(listening), nullptr, nullptr));
            if (s >= 0) {
                setBlocking(s, true);
                return s;
            }
            int error = WSAGetLastError();
            if (error != WSAEINTR && error != WSAEWOULDBLOCK && error != WSAECONNRESET) return -1;
        }
        if (shouldStop && shouldStop()) return -1;
        // The caller's pause between polls, as in every other network wait.
        pause(pollStepMs);
    }
}

void TcpNet::tcpClose(int socket) {
    if (socket < 0) return;
    if (socket == sslSocket_) sslStop();
    closeSocket(socket);
}

int TcpNet::localPort(int socket) {
    sockaddr_storage local{};
    int size = sizeof local;
    if (socket < 0 || getsockname(handleOf(socket), reinterpret_cast<sockaddr*>(&local), &size) != 0) return -1;
    if (local.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    if (local.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port);
    return -1;
}

std::optional<std::string> TcpNet::localAddressText(int socket) {
    sockaddr_storage address{};
    int size = sizeof address;
    if (socket < 0 || getsockname(handleOf(socket), reinterpret_cast<sockaddr*>(&address), &size) != 0) return std::nullopt;
    return addressText(address);
}

std::optional<std::string> TcpNet::remoteAddressText(int socket) {
    sockaddr_storage address{};
    int size = sizeof address;
    if (socket < 0 || getpeername(handleOf(socket), reinterpret_cast<sockaddr*>(&address), &size) != 0) return std::nullopt;
    return addressText(address);
}

bool TcpNet::netReadable(int socket) {
    if (sslActive_ && schannel_ && socket == sslSocket_ && schannel_->hasPending()) return true;
    bool readable = waitFor(socket, false, readinessWaitUs_);
    pump();
    return readable;
}

int TcpNet::sendData(int socket, const char* bytes, int length) {
    if (socket < 0 || length < 0) return -1;
    if (sslActive_ && schannel_ && socket == sslSocket_) return sslWrite(bytes, length);
    return sendAll(socket, bytes, length, connectLimitMs, [this](int ms) { pause(ms); });
}

int TcpNet::recvData(int socket, char* buffer, int size) {
    if (socket < 0 || size <= 0) return -1;
    if (sslActive_ && schannel_ && socket == sslSocket_) return sslRead(buffer, size);
    int n = recv(handleOf(socket), buffer, size, 0);
    return n == SOCKET_ERROR ? -1 : n;
}

bool TcpNet::sslStart(int socket, std::string_view host) {
    lastSslFailure_.clear();
    if (socket < 0 || host.empty() || host.size() > maxHostNameLength) {
        lastSslFailure_ = "host inv\xE1lido";
        return false;
    }
    // A second SSL connection takes the SSL state over from the first.
    schannel_.reset();
    sslActive_ = false;
    sslSocket_ = -1;
    auto stream = std::make_unique<SchannelStream>(socket, SchannelStream::Waits{[this](int ms) { pause(ms); }, [this] { pump(); }});
    const std::string extra = hooks_.extraCaFile ? hooks_.extraCaFile() : std::string();
    if (!stream->start(host, extra, connectLimitMs)) {
        lastSslFailure_ = stream->failure();
        if (lastSslFailure_.empty()) lastSslFailure_ = "falha no handshake";
        sslStop();
        return false;
    }
    schannel_ = std::move(stream);
    sslSocket_ = socket;
    sslActive_ = true;
    return true;
}

void TcpNet::sslStop() {
    if (schannel_ && sslActive_) schannel_->shutdown();
    schannel_.reset();
    sslSocket_ = -1;
    sslActive_ = false;
}

// The same classification as the OpenSSL stream's: a record that does not decrypt, or a stream
// cut short, is its protocol error (code 1) and says so; an orderly end or a failed socket is
// a quiet -1.
int TcpNet::sslRead(char* buffer, int size) {
    const int n = schannel_->read(buffer, size);
    if (n == SchannelStream::kProtocolError) {
        if (hooks_.writeLine) hooks_.writeLine("Erro SSL: 1");
        return -1;
    }
    return n;
}

int TcpNet::sslWrite(const char* bytes, int length) { return schannel_->write(bytes, length, connectLimitMs); }

}  // namespace oralix
