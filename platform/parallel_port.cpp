// The parallel port through ppdev. The port driver (parport_pc) keeps the data and status
// registers' bytes as the hardware has them, so PPWDATA and PPRSTATUS carry the bytes a direct
// port access at 0x378 and 0x379 would. Of a control byte, PPWCONTROL takes the four control
// lines (bits 0-3). Bit 0x20 would turn the data lines around to read on a bidirectional port
// (and a kernel log line on every call); the switch matrix needs them driving its rows, so the
// port is claimed with the data lines forward (PPDATADIR 0) and they stay so.
#include "platform/parallel_port.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "platform/system_error_text.h"
#include "platform/unique_fd.h"

namespace oralix {

namespace {

constexpr uint8_t kControlLines = 0x0F;

class PpdevPort : public ParallelPort {
public:
    explicit PpdevPort(UniqueFd fd) : fd_(std::move(fd)) {}
    ~PpdevPort() override { ::ioctl(fd_.get(), PPRELEASE); }

    bool writeData(uint8_t value) override {
        unsigned char byte = value;
        return ::ioctl(fd_.get(), PPWDATA, &byte) == 0;
    }
    bool writeControl(uint8_t value) override {
        unsigned char lines = value & kControlLines;
        return ::ioctl(fd_.get(), PPWCONTROL, &lines) == 0;
    }
    bool readStatus(uint8_t& value) override {
        unsigned char byte = 0;
        if (::ioctl(fd_.get(), PPRSTATUS, &byte) != 0) return false;
        value = byte;
        return true;
    }

private:
    UniqueFd fd_;
};

}  // namespace

std::unique_ptr<ParallelPort> openParallelPort(const std::string& device, std::string& why) {
    UniqueFd fd(::open(device.c_str(), O_RDWR | O_CLOEXEC));
    int forward = 0;
    if (!fd.valid() || ::ioctl(fd.get(), PPCLAIM) != 0 || ::ioctl(fd.get(), PPDATADIR, &forward) != 0) {
        why = device + ": " + systemErrorText(errno);
        return nullptr;
    }
    return std::make_unique<PpdevPort>(std::move(fd));
}

}  // namespace oralix
