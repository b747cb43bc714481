// The network facility over Winsock: the same connections, waits and results as the POSIX one.
// Sockets are Winsock's SOCKET values carried as int (they are small handles); -1 is no socket.
// The TLS stream has no Windows implementation yet: an SSL connection fails, and says so once.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "base/text.h"
#include "net/socket_addresses.h"
#include "net/tcp_net.h"
#include "platform/win32/missing_facility.h"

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

SOCKET handleOf(int socket) { return static_cast<SOCKET>(static_cast<unsigned>(socket)); }

// A new socket's number, or -1. Child processes do not inherit it.
int socketNumber(SOCKET s) {
    if (s == INVALID_SOCKET) return -1;
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    return static_cast<int>(s);
}

// Waits for one socket to become readable (or writable) for at most the given microseconds.
// select, not WSAPoll: a failed non-blocking connect shows in select's exception set, where
// WSAPoll does not report it on every Windows.
bool waitFor(int socket, bool forWriting, int64_t microseconds) {
    if (socket < 0) return false;
    if (microseconds < 0) microseconds = 0;
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(handleOf(socket), &ready);
    FD_SET(handleOf(socket), &failed);
    timeval limit{static_cast<long>(microseconds / 1000000), static_cast<long>(microseconds % 1000000)};
    int count = select(0, forWriting ? nullptr : &ready, forWriting ? &ready : nullptr, &failed, &limit);
    return count > 0;
}

// The most one send hands the system at once: what a non-blocking socket takes is then what its
// buffers hold, not a copy of the whole text made before the peer has read any of it.
constexpr int kSendPiece = 64 * 1024;

void setBlocking(int socket, bool blocking) {
    u_long nonBlocking = blocking ? 0 : 1;
    ioctlsocket(handleOf(socket), FIONBIO, &nonBlocking);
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

TcpNet::~TcpNet() = default;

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
    bool readable = waitFor(socket, false, readinessWaitUs_);
    pump();
    return readable;
}

int TcpNet::sendData(int socket, const char* bytes, int length) {
    if (socket < 0 || length < 0) return -1;
    // A peer that does not read fills the system's buffers: the send then waits in short pauses
    // and gives up once the peer has taken nothing for the connect limit. Winsock has no
    // per-call "do not wait", so the socket is non-blocking for the length of the send.
    setBlocking(socket, false);
    int sent = 0;
    int stalledMs = 0;
    while (sent < length) {
        int n = send(handleOf(socket), bytes + sent, std::min(length - sent, kSendPiece), 0);
        if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
            if (stalledMs >= connectLimitMs) break;
            if (!waitFor(socket, true, 0)) {
                pause(pollStepMs);
                stalledMs += pollStepMs;
            }
            continue;
        }
        if (n <= 0) break;
        sent += n;
        stalledMs = 0;
    }
    setBlocking(socket, true);
    return sent > 0 ? sent : -1;
}

int TcpNet::recvData(int socket, char* buffer, int size) {
    if (socket < 0 || size <= 0) return -1;
    int n = recv(handleOf(socket), buffer, size, 0);
    return n == SOCKET_ERROR ? -1 : n;
}

bool TcpNet::sslStart(int, std::string_view) {
    sayNotYetOnWindowsOnce("a conex\xE3o SSL");
    lastSslFailure_ = notYetOnWindows("a conex\xE3o SSL");
    sslStop();
    return false;
}

void TcpNet::sslStop() {
    sslSocket_ = -1;
    sslActive_ = false;
}

}  // namespace oralix
