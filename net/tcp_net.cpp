#include "net/tcp_net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/text.h"
#include "net/socket_addresses.h"

namespace oralix {

namespace {

// Waits for one event on a descriptor for at most the given microseconds (again after a signal
// only while time is left is not needed: one short wait is the whole contract).
bool waitFor(int fd, short events, int64_t microseconds) {
    if (fd < 0) return false;
    pollfd entry{fd, events, 0};
    if (microseconds < 0) microseconds = 0;
    timespec limit{static_cast<time_t>(microseconds / 1000000), static_cast<long>((microseconds % 1000000) * 1000)};
    int ready = ppoll(&entry, 1, &limit, nullptr);
    return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
}

std::string openSslErrors() {
    std::string text;
    while (unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        if (!text.empty()) text += "; ";
        text += buffer;
    }
    return text;
}

void setBlocking(int fd, bool blocking) {
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return;
    fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

}  // namespace

std::optional<HostAddress> resolveHost(std::string_view host) {
    if (host.empty() || host.size() > maxHostNameLength) return std::nullopt;
    std::string name(host);
    HostAddress address;
    if (isDigit(name[0])) {
        // Dotted form as the classic converter reads it (a.b.c.d, a.b.c, a.b, a); 0.0.0.0 is
        // the "no address" answer.
        in_addr ipv4{};
        if (inet_aton(name.c_str(), &ipv4) == 0 || ipv4.s_addr == 0) return std::nullopt;
        address.family = 4;
        std::memcpy(address.bytes.data(), &ipv4.s_addr, 4);
        return address;
    }
    return resolveName(name);
}

TcpNet::TcpNet(NetHooks hooks) : hooks_(std::move(hooks)) {
    // A send on a connection the peer closed must be a failed send, not the end of the program.
    signal(SIGPIPE, SIG_IGN);
}

TcpNet::~TcpNet() { sslStop(); }

int TcpNet::tcpConnect(std::string_view host, int port) {
    if (port < 0 || port > 65535) return -1;
    std::optional<HostAddress> address = resolveHost(host);
    if (!address) return -1;
    sockaddr_storage target{};
    socklen_t targetSize = static_cast<socklen_t>(socketAddressOf(*address, port, target));
    int fd = socket(target.ss_family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return -1;
    // The connect waits in short polls, so the window stays alive and an unreachable host ends
    // in a failure instead of the system's long retry.
    setBlocking(fd, false);
    bool connected = connect(fd, reinterpret_cast<sockaddr*>(&target), targetSize) == 0;
    if (!connected && errno == EINPROGRESS) {
        for (int waited = 0; waited < connectLimitMs && !connected; waited += pollStepMs) {
            if (waitFor(fd, POLLOUT, int64_t{pollStepMs} * 1000)) {
                int error = 0;
                socklen_t size = sizeof error;
                if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) break;
                connected = true;
            }
            pump();
        }
    }
    if (!connected) {
        close(fd);
        return -1;
    }
    setBlocking(fd, true);
    readinessWaitUs_ = readinessWaitFrom(hooks_.timeoutSetting ? hooks_.timeoutSetting() : std::nullopt);
    return fd;
}

int TcpNet::tcpConnectSsl(std::string_view host, int port) {
    int fd = tcpConnect(host, port);
    if (fd < 0) return -1;
    if (sslStart(fd, host)) return fd;
    close(fd);
    return -1;
}

int TcpNet::tcpListen(int port) {
    if (port < 0 || port > 65535) return -1;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return -1;
    // A port a previous run just left (its connections waiting out their close) can be taken again.
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || listen(fd, 3) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int TcpNet::tcpAccept(int listening, const std::function<bool()>& shouldStop) {
    if (listening < 0) return -1;
    for (;;) {
        if (waitFor(listening, POLLIN, readinessWaitUs_)) {
            int fd = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) return fd;
            if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED) return -1;
        }
        if (shouldStop && shouldStop()) return -1;
        // The wait between polls is the caller's pause (the console's delay), as in every other
        // network wait: the window stays alive, keys are queued, and time moves on by the
        // caller's clock, so a key that comes after a while can end the wait.
        pause(pollStepMs);
    }
}

void TcpNet::tcpClose(int socket) {
    if (socket < 0) return;
    if (socket == sslSocket_) sslStop();
    close(socket);
}

int TcpNet::localPort(int socket) {
    sockaddr_storage local{};
    socklen_t size = sizeof local;
    if (socket < 0 || getsockname(socket, reinterpret_cast<sockaddr*>(&local), &size) != 0) return -1;
    if (local.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    if (local.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port);
    return -1;
}

std::optional<std::string> TcpNet::localAddressText(int socket) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (socket < 0 || getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) return std::nullopt;
    return addressText(address);
}

std::optional<std::string> TcpNet::remoteAddressText(int socket) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (socket < 0 || getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) return std::nullopt;
    return addressText(address);
}

bool TcpNet::netReadable(int socket) {
    if (sslActive_ && ssl_ != nullptr && socket == sslSocket_ && SSL_pending(ssl_) > 0) return true;
    bool readable = waitFor(socket, POLLIN, readinessWaitUs_);
    pump();
    return readable;
}

int TcpNet::sendData(int socket, const char* bytes, int length) {
    if (socket < 0 || length < 0) return -1;
    if (sslActive_ && ssl_ != nullptr && socket == sslSocket_) return sslWrite(bytes, length);
    // A peer that does not read fills the system's buffers: the send then waits in short pauses
    // (the window stays alive, Ctrl+Break still ends the program) and gives up once the peer has
    // taken nothing for the connect limit.
    int sent = 0;
    int stalledMs = 0;
    while (sent < length) {
        ssize_t n = send(socket, bytes + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (stalledMs >= connectLimitMs) break;
            if (!waitFor(socket, POLLOUT, 0)) {
                pause(pollStepMs);
                stalledMs += pollStepMs;
            }
            continue;
        }
        if (n <= 0) break;
        sent += static_cast<int>(n);
        stalledMs = 0;
    }
    return sent > 0 ? sent : -1;
}

int TcpNet::recvData(int socket, char* buffer, int size) {
    if (socket < 0 || size <= 0) return -1;
    if (sslActive_ && ssl_ != nullptr && socket == sslSocket_) return sslRead(buffer, size);
    for (;;) {
        ssize_t n = recv(socket, buffer, static_cast<size_t>(size), 0);
        if (n < 0 && errno == EINTR) continue;
        return static_cast<int>(n);
    }
}

bool TcpNet::sslSetUp() {
    if (context_ != nullptr) return true;
    context_ = SSL_CTX_new(TLS_client_method());
    if (context_ == nullptr) return false;
    SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
    bool trusted = SSL_CTX_set_default_verify_paths(context_) == 1;
    std::string extra = hooks_.extraCaFile ? hooks_.extraCaFile() : std::string();
    // A named file that cannot be read is a failure of every SSL connection, never a quiet
    // fall-back to the system's certificates alone.
    if (!extra.empty() && SSL_CTX_load_verify_locations(context_, extra.c_str(), nullptr) != 1) trusted = false;
    if (!trusted) {
        lastSslFailure_ = "certificados confi\xE1veis ileg\xEDveis: " + openSslErrors();
        SSL_CTX_free(context_);
        context_ = nullptr;
        return false;
    }
    return true;
}

bool TcpNet::sslStart(int socket, std::string_view host) {
    ERR_clear_error();
    lastSslFailure_.clear();
    if (socket < 0 || host.empty() || host.size() > maxHostNameLength) {
        lastSslFailure_ = "host inv\xE1lido";
        return false;
    }
    if (!sslSetUp()) {
        sslStop();
        return false;
    }
    // A second SSL connection takes the SSL object over from the first.
    if (ssl_ != nullptr) {
        SSL_free(ssl_);
        ssl_ = nullptr;
    }
    sslActive_ = false;
    sslSocket_ = -1;
    std::string name(host);
    in6_addr literal{};
    bool isAddress = inet_pton(AF_INET, name.c_str(), &literal) == 1 || inet_pton(AF_INET6, name.c_str(), &literal) == 1;
    ssl_ = SSL_new(context_);
    bool ready = ssl_ != nullptr && SSL_set_fd(ssl_, socket) == 1;
    if (ready && isAddress) {
        // An address is checked against the certificate's address entries; no server name is sent.
        ready = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), name.c_str()) == 1;
    } else if (ready) {
        ready = SSL_set_tlsext_host_name(ssl_, name.c_str()) == 1 && SSL_set1_host(ssl_, name.c_str()) == 1;
    }
    if (ready && handshake(socket)) {
        sslSocket_ = socket;
        sslActive_ = true;
        return true;
    }
    long verify = ssl_ != nullptr ? SSL_get_verify_result(ssl_) : X509_V_OK;
    lastSslFailure_ = verify != X509_V_OK ? X509_verify_cert_error_string(verify) : openSslErrors();
    if (lastSslFailure_.empty()) lastSslFailure_ = "falha no handshake";
    sslStop();
    return false;
}

bool TcpNet::handshake(int socket) {
    // The handshake runs in short polls, so the window stays alive and a peer that never answers
    // (one that does not speak TLS) ends in a failure after connectLimitMs of silence.
    setBlocking(socket, false);
    bool done = false;
    for (int idleMs = 0; idleMs < connectLimitMs;) {
        int result = SSL_connect(ssl_);
        if (result > 0) {
            done = true;
            break;
        }
        int error = SSL_get_error(ssl_, result);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) break;
        if (!waitFor(socket, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, int64_t{pollStepMs} * 1000)) idleMs += pollStepMs;
        pump();
    }
    setBlocking(socket, true);
    return done;
}

void TcpNet::sslStop() {
    if (context_ != nullptr) SSL_CTX_free(context_);
    context_ = nullptr;
    if (ssl_ != nullptr) {
        if (sslActive_) SSL_shutdown(ssl_);
        SSL_free(ssl_);
    }
    ssl_ = nullptr;
    sslSocket_ = -1;
    sslActive_ = false;
}

int TcpNet::sslRead(char* buffer, int size) {
    for (;;) {
        int n = SSL_read(ssl_, buffer, size);
        int error = SSL_get_error(ssl_, n);
        switch (error) {
        case SSL_ERROR_NONE: return n;
        case SSL_ERROR_WANT_READ: pause(pollStepMs); continue;
        case SSL_ERROR_WANT_WRITE: pause(pollStepMs); return n;
        case SSL_ERROR_SYSCALL:
        case SSL_ERROR_ZERO_RETURN: ERR_clear_error(); return -1;
        default:
            ERR_clear_error();
            if (hooks_.writeLine) hooks_.writeLine("Erro SSL: " + decimal(error));
            return -1;
        }
    }
}

int TcpNet::sslWrite(const char* bytes, int length) {
    for (int stalledMs = 0;;) {
        int n = SSL_write(ssl_, bytes, length);
        int error = SSL_get_error(ssl_, n);
        switch (error) {
        case SSL_ERROR_NONE: return n;
        case SSL_ERROR_WANT_WRITE:
            // The same limit as a plain send to a peer that does not read.
            if (stalledMs >= connectLimitMs) return -1;
            pause(pollStepMs);
            stalledMs += pollStepMs;
            continue;
        case SSL_ERROR_WANT_READ: pause(pollStepMs); return n;
        default: ERR_clear_error(); return -1;
        }
    }
}

}  // namespace oralix
