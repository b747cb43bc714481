// Socket addresses, the same on both systems' sockets (POSIX and Winsock have the same calls for
// them): a resolved name, the address of a host and port to connect to, and an address as text.
#pragma once

#include <optional>
#include <string>

#include "net/tcp_net.h"

struct sockaddr_storage;

namespace oralix {

// The system resolver's first IPv4 address for the name, or its first IPv6 address when it has
// no IPv4 one; nothing when the name does not resolve.
std::optional<HostAddress> resolveName(const std::string& name);

// Fills the address of host:port; gives its size.
int socketAddressOf(const HostAddress& host, int port, sockaddr_storage& target);

// Dotted for IPv4 and for an IPv4 address mapped into IPv6, else the usual colon form; nothing
// for another family.
std::optional<std::string> addressText(const sockaddr_storage& address);

}  // namespace oralix
