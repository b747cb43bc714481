// A 32-switch matrix on a parallel port of the test's making. Rows are the data lines 7 down to
// 0, columns the status lines 7 down to 4; a closed switch joins its row and its column, so while
// its row's data line is low the column's status bit differs from its idle value. The board can
// be absent (the port cannot be opened) or broken (every register call fails).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "platform/parallel_port.h"

namespace oralix::testing {

struct SwitchBoard {
    std::set<int> closed;       // switch numbers 1-32
    uint8_t idleStatus = 0x78;  // the status byte with no switch closed
    bool absent = false;
    bool broken = false;
    int opens = 0;  // how many times the port was asked for
};

class FakeParallelPort : public ParallelPort {
public:
    explicit FakeParallelPort(SwitchBoard& board) : board_(board) {}
    bool writeData(uint8_t value) override {
        data_ = value;
        return !board_.broken;
    }
    bool writeControl(uint8_t) override { return !board_.broken; }
    bool readStatus(uint8_t& value) override {
        if (board_.broken) return false;
        value = board_.idleStatus;
        for (int n : board_.closed) {
            int row = (n - 1) / 4, column = (n - 1) % 4;
            if ((data_ & (0x80 >> row)) == 0) value ^= static_cast<uint8_t>(0x80 >> column);
        }
        return true;
    }

    // An opener for SensorState::open over the board.
    static auto opener(SwitchBoard& board) {
        return [&board](std::string& why) -> std::unique_ptr<ParallelPort> {
            ++board.opens;
            if (board.absent) {
                why = "/dev/parport0: n\xC3\xA3o existe";
                return nullptr;
            }
            return std::make_unique<FakeParallelPort>(board);
        };
    }

private:
    SwitchBoard& board_;
    uint8_t data_ = 0xFF;
};

}  // namespace oralix::testing
