// The Winsock calls every network wait is made of: a socket number as Winsock's handle, a short
// readiness wait, and switching a socket between blocking and non-blocking.
#pragma once

#include <winsock2.h>

#include <cstdint>
#include <functional>

namespace oralix {

inline SOCKET handleOf(int socket) { return static_cast<SOCKET>(static_cast<unsigned>(socket)); }

// Waits for one socket to become readable (or writable) for at most the given microseconds.
bool waitFor(int socket, bool forWriting, int64_t microseconds);

void setBlocking(int socket, bool blocking);

// Sends the bytes on a blocking socket. A peer that does not read fills the system's buffers:
// the send then waits in the caller's pauses (the window stays alive, Ctrl+Break still ends the
// program) and gives up once the peer has taken nothing for limitMs. The count that went out,
// or -1 when nothing did. The socket is blocking again afterwards.
int sendAll(int socket, const char* bytes, int length, int limitMs, const std::function<void(int ms)>& pause);

}  // namespace oralix
