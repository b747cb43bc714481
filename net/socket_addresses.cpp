/*
 * Turns host names into addresses, and addresses into the forms the socket calls take and back
 * into text. resolveName asks getaddrinfo for TCP stream addresses of either family. It keeps only
 * the family (4 or 6) and the address bytes in a HostAddress. socketAddressOf builds a zeroed
 * sockaddr_storage from such an address and a port. addressText reads whichever family a
 * sockaddr_storage carries, as getsockname or getpeername fill it.
 */
#include "net/socket_addresses.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <cstring>

namespace oralix {

std::optional<HostAddress> resolveName(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    // The list is freed only on this path; a failed lookup or an empty list leaves nothing to
    // free.
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
    HostAddress address;
    const addrinfo* ipv6 = nullptr;
    bool have = false;
    // The loop stops at the first IPv4 entry; only the first IPv6 entry is remembered, so an IPv4
    // entry later in the list still wins.
    for (const addrinfo* entry = found; entry != nullptr && !have; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET) {
            address.family = 4;
            // Only the address is copied; no service was asked for, so the port in the entry is
            // not used.
            std::memcpy(address.bytes.data(), &reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr, 4);
            have = true;
        } else if (entry->ai_family == AF_INET6 && ipv6 == nullptr) {
            ipv6 = entry;
        }
    }
    if (!have && ipv6 != nullptr) {
        address.family = 6;
        std::memcpy(address.bytes.data(), &reinterpret_cast<const sockaddr_in6*>(ipv6->ai_addr)->sin6_addr, 16);
        have = true;
    }
    // The list is freed before returning; address holds copies of the bytes, not pointers into it.
    freeaddrinfo(found);
    if (!have) return std::nullopt;
    return address;
}

int socketAddressOf(const HostAddress& host, int port, sockaddr_storage& target) {
    // Zeroing first leaves the unused fields (IPv6 flow info and scope id) at zero.
    target = sockaddr_storage{};
    if (host.family == 4) {
        auto* ipv4 = reinterpret_cast<sockaddr_in*>(&target);
        ipv4->sin_family = AF_INET;
        // A port outside 0..65535 would wrap in this cast; tcpConnect checks the range before
        // calling.
        ipv4->sin_port = htons(static_cast<uint16_t>(port));
        std::memcpy(&ipv4->sin_addr, host.bytes.data(), 4);
        return sizeof(sockaddr_in);
    }
    // Any family other than 4 is built as IPv6.
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&target);
    ipv6->sin6_family = AF_INET6;
    ipv6->sin6_port = htons(static_cast<uint16_t>(port));
    std::memcpy(&ipv6->sin6_addr, host.bytes.data(), 16);
    return sizeof(sockaddr_in6);
}

std::optional<std::string> addressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address);
        if (inet_ntop(AF_INET, &ipv4.sin_addr, text, sizeof text) == nullptr) return std::nullopt;
        return std::string(text);
    }
    if (address.ss_family == AF_INET6) {
        const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address);
        if (IN6_IS_ADDR_V4MAPPED(&ipv6.sin6_addr)) {
            if (inet_ntop(AF_INET, ipv6.sin6_addr.s6_addr + 12, text, sizeof text) == nullptr) return std::nullopt;
        } else if (inet_ntop(AF_INET6, &ipv6.sin6_addr, text, sizeof text) == nullptr) {
            return std::nullopt;
        }
        return std::string(text);
    }
    return std::nullopt;
}

}  // namespace oralix
