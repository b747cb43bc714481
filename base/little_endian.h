// Little-endian whole numbers in byte texts, as wave and bitmap files store them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace oralix {

inline uint16_t readLe16(const char* p) {
    auto u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(u[0] | u[1] << 8);
}
inline uint32_t readLe32(const char* p) {
    auto u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | u[1] << 8 | u[2] << 16 | static_cast<uint32_t>(u[3]) << 24;
}
inline void appendLe16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
// 16-bit samples as little-endian bytes, written in place (appending them one by one through
// appendLe16 costs more than the synthesis of them).
inline void appendLe16Samples(std::string& out, const int16_t* samples, size_t count) {
    size_t at = out.size();
    out.resize(at + 2 * count);
    for (size_t i = 0; i < count; ++i) {
        auto v = static_cast<uint16_t>(samples[i]);
        out[at + 2 * i] = static_cast<char>(v & 0xFF);
        out[at + 2 * i + 1] = static_cast<char>(v >> 8);
    }
}
inline void appendLe32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace oralix
