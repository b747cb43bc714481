// What SENSOR keeps between its runs: the parallel port once it could be opened, the status
// byte read when it was, and the 32 switches of the matrix as last scanned.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/parallel_port.h"

namespace oralix {

struct SensorState {
    // Opens the port (nullptr and why, UTF-8, when it cannot be had): the host's first parallel
    // port, unless a test puts a port of its own here.
    std::function<std::unique_ptr<ParallelPort>(std::string& why)> open = [](std::string& why) {
        return openParallelPort(kParallelPortDevice, why);
    };
    std::unique_ptr<ParallelPort> port;
    uint8_t baseline = 0;
    // Switch n (1-32) is closed[n - 1]: 8 rows of 4, row by row.
    std::array<bool, 32> closed{};
};

}  // namespace oralix
