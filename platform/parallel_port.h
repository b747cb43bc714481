// The parallel port's three registers, as a PC's first port holds them at 0x378 (data), 0x379
// (status) and 0x37A (control), reached through Linux's ppdev device. Tests put a port of
// their own making behind the same interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace oralix {

class ParallelPort {
public:
    virtual ~ParallelPort() = default;
    // Each is false when the device refused the call (a port unplugged or taken away).
    virtual bool writeData(uint8_t value) = 0;
    // The control register's byte: bits 0-3 drive the four control lines. The other bits (the
    // interrupt enable, the direction of the data lines) are not taken: the data lines always
    // drive, as they do on a port without the direction bit, where the byte 255 was meant.
    virtual bool writeControl(uint8_t value) = 0;
    // The status register's byte as the hardware gives it (bit 7 inverted, bits 0-2 unused).
    virtual bool readStatus(uint8_t& value) = 0;
};

// The host's first parallel port.
inline constexpr const char* kParallelPortDevice = "/dev/parport0";

// Opens and claims the ppdev device; nullptr when it cannot be had, with why (UTF-8: the device
// and the system's reason, "/dev/parport0: não existe") in `why`.
std::unique_ptr<ParallelPort> openParallelPort(const std::string& device, std::string& why);

}  // namespace oralix
