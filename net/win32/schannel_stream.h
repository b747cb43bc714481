// A TLS client stream over Schannel (SSPI) on a connected Winsock socket: the handshake in short
// polls, the server's certificate checked before any byte of the caller's goes out, records
// encrypted on the way out and decrypted on the way in, the bytes of a record not yet complete
// (and of the next ones) kept between reads, and the closing alert sent on shutdown.
#pragma once

#define SECURITY_WIN32
#include <winsock2.h>
#include <windows.h>
#include <security.h>
#include <schannel.h>

#include <functional>
#include <string>
#include <string_view>

namespace oralix {

class SchannelStream {
public:
    // What the waits hand back to the caller: its pause and its message pump.
    struct Waits {
        std::function<void(int ms)> pause;
        std::function<void()> pump;
    };

    SchannelStream(int socket, Waits waits);
    ~SchannelStream();
    SchannelStream(const SchannelStream&) = delete;
    SchannelStream& operator=(const SchannelStream&) = delete;

    // The handshake, then the check of the server's certificate against Windows' roots and the
    // extra trusted certificates file (empty for none). A peer that sends nothing for limitMs
    // ends it. False, with failure() saying why in Portuguese, when anything fails.
    bool start(std::string_view host, const std::string& extraCaFile, int limitMs);
    const std::string& failure() const { return failure_; }

    // True when decrypted bytes wait, or bytes already received make a whole record (or the
    // stream's end), so that a read gives something at once.
    bool hasPending();
    // The read's answer for a record that does not decrypt, or a connection cut inside the stream.
    static constexpr int kProtocolError = -2;
    // Decrypted bytes: the count, -1 at the end of the stream or when the socket fails, or
    // kProtocolError. Waits (blocking) for the socket while no whole record is there.
    int read(char* buffer, int size);
    // Encrypts and sends the bytes: the length, or -1. A peer that takes nothing for limitMs
    // ends the send.
    int write(const char* bytes, int length, int limitMs);
    // Sends the closing alert (once, without waiting for the peer).
    void shutdown();

private:
    enum class Decrypted { Data, NeedMore, Closed, Error };
    bool negotiate(const std::wstring& target, bool firstReply, int limitMs);
    Decrypted decryptBuffered();
    bool sendToken(SecBuffer& token);
    bool fail(std::string text);

    int socket_;
    Waits waits_;
    CredHandle credentials_{};
    CtxtHandle context_{};
    bool haveCredentials_ = false;
    bool haveContext_ = false;
    SecPkgContext_StreamSizes sizes_{};
    std::wstring target_;
    std::string encrypted_;  // received bytes not yet decrypted
    std::string plain_;  // decrypted bytes from plainAt_ on not yet taken
    size_t plainAt_ = 0;
    bool closed_ = false;
    bool broken_ = false;
    int limitMs_ = 0;
    std::string failure_;
};

}  // namespace oralix
