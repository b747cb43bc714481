#include "net/win32/socket_waits.h"

#include <algorithm>

namespace oralix {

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

void setBlocking(int socket, bool blocking) {
    u_long nonBlocking = blocking ? 0 : 1;
    ioctlsocket(handleOf(socket), FIONBIO, &nonBlocking);
}

namespace {

// The most one send hands the system at once: what a non-blocking socket takes is then what its
// buffers hold, not a copy of the whole text made before the peer has read any of it.
constexpr int kSendPiece = 64 * 1024;
constexpr int kStallStepMs = 100;

}  // namespace

int sendAll(int socket, const char* bytes, int length, int limitMs, const std::function<void(int ms)>& pause) {
    // Winsock has no per-call "do not wait", so the socket is non-blocking for the length of the send.
    setBlocking(socket, false);
    int sent = 0;
    int stalledMs = 0;
    while (sent < length) {
        int n = send(handleOf(socket), bytes + sent, std::min(length - sent, kSendPiece), 0);
        if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
            if (stalledMs >= limitMs) break;
            if (!waitFor(socket, true, 0)) {
                pause(kStallStepMs);
                stalledMs += kStallStepMs;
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

}  // namespace oralix
