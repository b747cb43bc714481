// SENSOR: the switch matrix is scanned row by row. Each of the data lines 7 down to 0 selects a
// row when it alone is low; the status lines 7, 6, 5 and 4 then tell that row's four switches,
// compared with the status read when the port was opened. Without a port the switches keep
// what was last read, and every SENSOR tries to open it again and says so when it cannot.
#include "engine/sensor_command.h"

#include "base/cp1252.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

namespace {

constexpr int kRows = 8;
constexpr uint8_t kAllHigh = 0xFF;
constexpr uint8_t kColumnBits[4] = {0x80, 0x40, 0x20, 0x10};

// The port's lines settle for a millisecond after each write.
void settle(System& sys) { sys.clock.sleepMs(1); }

// Tells that the port cannot be had: the message, written and spoken, and the system's reason
// once on standard error. The port is let go, to be opened again by the next SENSOR.
void portMissing(System& sys, const std::string& why) {
    sys.sensor.port.reset();
    sys.speech.speakWriteLine(kParallelPortMissing);
    sys.missing.sayOnce("porta paralela n\xE3o dispon\xEDvel: " + utf8ToCp1252(why));
}

// Opens the port and reads the baseline status: control lines high, data 1.
void openPort(System& sys) {
    SensorState& s = sys.sensor;
    std::string why;
    s.port = s.open(why);
    if (!s.port) return portMissing(sys, why);
    ParallelPort& port = *s.port;
    bool ok = port.writeControl(kAllHigh);
    settle(sys);
    ok = ok && port.writeData(1);
    settle(sys);
    if (!ok || !port.readStatus(s.baseline)) portMissing(sys, "o dispositivo recusou a leitura inicial");
}

// Scans the eight rows; the switches change only when the whole scan was read.
void scanMatrix(System& sys) {
    SensorState& s = sys.sensor;
    ParallelPort& port = *s.port;
    std::array<bool, 32> closed{};
    for (int row = 0; row < kRows; ++row) {
        bool ok = port.writeControl(kAllHigh);
        settle(sys);
        ok = ok && port.writeData(static_cast<uint8_t>((0x80 >> row) ^ 0xFF));
        settle(sys);
        uint8_t status = 0;
        if (!ok || !port.readStatus(status)) return portMissing(sys, "o dispositivo recusou a leitura das chaves");
        uint8_t changed = status ^ s.baseline;
        for (int column = 0; column < 4; ++column) closed[static_cast<size_t>(row * 4 + column)] = (changed & kColumnBits[column]) != 0;
    }
    s.closed = closed;
}

}  // namespace

bool cmdSensor(System& sys, std::string_view rest, int) {
    Interpreter& in = sys.interp;
    SensorState& s = sys.sensor;
    if (!s.port) openPort(sys);
    int slot = readVariable(in, rest);
    if (slot < 0) return false;
    if (s.port) scanMatrix(sys);
    int first = 0;
    for (size_t i = 0; i < s.closed.size() && first == 0; ++i)
        if (s.closed[i]) first = static_cast<int>(i) + 1;
    in.vars.setInteger(slot, first);
    return true;
}

}  // namespace oralix
