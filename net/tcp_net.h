// The network facility: blocking TCP connections over the system's sockets (POSIX, or Winsock
// on Windows), an optional TLS stream (one SSL connection at a time) over OpenSSL, or over
// Schannel on Windows, and a buffered line reader (tcp_lines.cpp, the same on every system).
//
// Sockets are the system's descriptors (-1 = no connection). Every wait is a short poll that
// hands control back through NetHooks, so the caller's window keeps repainting and queueing keys.
// Connection failures are results, never messages: the callers decide what to say. The one
// message written here is the SSL read error line "Erro SSL: " with its code.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace oralix {

#ifdef _WIN32
class SchannelStream;
#endif

// What the network code asks of its caller.
struct NetHooks {
    // Pauses the interpreter's thread (the console's delay, so messages are processed meanwhile).
    std::function<void(int ms)> pauseMs;
    // Lets the windows process their pending messages (the console's key-waiting test).
    std::function<void()> pumpMessages;
    // Writes one line to the console without speaking it.
    std::function<void(const std::string&)> writeLine;
    // The settings value TIMEOUT_REDE (microseconds), or nothing when the key is missing.
    std::function<std::optional<std::string>()> timeoutSetting;
    // A file of extra trusted certificates (PEM) besides the system's, or empty for none.
    std::function<std::string()> extraCaFile;
};

// An address the resolver gave: IPv4 (4 bytes) or IPv6 (16 bytes), in network order.
struct HostAddress {
    int family = 0;  // 4 or 6
    std::array<uint8_t, 16> bytes{};
};

// The readiness wait a settings value gives: its whole number, or 20000 when missing or not a
// whole number (a negative number counts as 0).
int readinessWaitFrom(const std::optional<std::string>& setting);

// Host names longer than this are not resolved.
constexpr size_t maxHostNameLength = 128;

// Takes a host name to an address. A name that begins with a digit is always a dotted IPv4
// address; any other name goes to the system resolver, which gives its first IPv4 address, or
// its first IPv6 address when it has no IPv4 one. Nothing when the name cannot be resolved.
std::optional<HostAddress> resolveHost(std::string_view host);

// One connection's input: received bytes not yet taken.
struct NetReader {
    explicit NetReader(int s) : socket(s) {}
    static constexpr int bufferSize = 4096;
    int socket;
    std::array<char, bufferSize> buffer{};
    int position = bufferSize;  // a new reader fills its buffer on the first read
    int count = 0;
};

class TcpNet {
public:
    explicit TcpNet(NetHooks hooks);
    ~TcpNet();
    TcpNet(const TcpNet&) = delete;
    TcpNet& operator=(const TcpNet&) = delete;

    // Starting and ending the sockets facility: nothing to do on POSIX beyond not dying of a
    // write to a closed connection (SIGPIPE is ignored from construction on); Winsock is started
    // once, at the first TcpNet or resolveHost.
    bool netStart() { return true; }
    void netStop() {}

    // A connection to host:port, or -1. A successful one sets the readiness wait from the
    // timeout setting. The connect itself waits at most connectLimitMs in short polls.
    int tcpConnect(std::string_view host, int port);
    // tcpConnect followed by sslStart; on a failed handshake the socket is closed and -1 given.
    int tcpConnectSsl(std::string_view host, int port);
    // A listening socket on every local address and the port (0 = any free port), or -1.
    int tcpListen(int port);
    // Waits for one client in polls with pauses of 100 ms between them; gives -1 when
    // shouldStop answers true (a key, Ctrl+Break, the window closing) or accepting fails.
    int tcpAccept(int listening, const std::function<bool()>& shouldStop);
    // Closes the socket (when 0 or more); closing the SSL socket ends the SSL state.
    void tcpClose(int socket);
    // The local port of a socket, or -1.
    static int localPort(int socket);
    // The address of the local or the remote end of a connection as text: dotted for IPv4 (an
    // IPv4 address carried in an IPv6 socket included), the usual colon form for IPv6. Nothing
    // when the socket has no such address.
    static std::optional<std::string> localAddressText(int socket);
    static std::optional<std::string> remoteAddressText(int socket);

    // True when decrypted bytes wait or the socket becomes readable within the readiness wait.
    bool netReadable(int socket);
    // Bytes out: the count sent or a negative value. Through SSL when the socket is the SSL one.
    // A peer that takes nothing for connectLimitMs ends the send (what went out is counted).
    int sendData(int socket, const char* bytes, int length);
    // Bytes in: the count received, 0 at the end, or a negative value.
    int recvData(int socket, char* buffer, int size);
    // True when the whole text (and CR LF) went out.
    bool sendText(int socket, std::string_view text);
    bool sendLine(int socket, std::string_view text);

    std::unique_ptr<NetReader> readerCreate(int socket) { return std::make_unique<NetReader>(socket); }
    bool readerHasData(NetReader* reader);
    bool readerReadByte(NetReader* reader, char& byte);
    // A line without its LF (and one CR before it). limitSeconds 0 waits as long as the peer
    // keeps the connection open; otherwise false after 10 x limitSeconds idle polls of 100 ms.
    bool readerReadLine(NetReader* reader, int limitSeconds, std::string& line);

    // Runs the client handshake on a connected socket, sending the host as the server name and
    // verifying the chain against the trusted certificates and the certificate's name against
    // the host. False (with the SSL state ended) when anything fails; lastSslFailure says why.
    bool sslStart(int socket, std::string_view host);
    void sslStop();

    bool sslActive() const { return sslActive_; }
    int sslSocket() const { return sslSocket_; }
    int readinessWaitUs() const { return readinessWaitUs_; }
    // Why the last SSL setup or handshake failed (OpenSSL's words; Portuguese ones with
    // Schannel), empty after a success.
    const std::string& lastSslFailure() const { return lastSslFailure_; }

    static constexpr int connectLimitMs = 30000;
    // The step of every wait that hands control back to the caller.
    static constexpr int pollStepMs = 100;

private:
    bool sslSetUp();
    bool handshake(int socket);
    int sslRead(char* buffer, int size);
    int sslWrite(const char* bytes, int length);
    void pause(int ms);
    void pump();

    NetHooks hooks_;
    int readinessWaitUs_ = 0;
#ifdef _WIN32
    std::unique_ptr<SchannelStream> schannel_;
#else
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
#endif
    int sslSocket_ = -1;  // -1 when no connection uses SSL
    bool sslActive_ = false;
    std::string lastSslFailure_;
};

}  // namespace oralix
