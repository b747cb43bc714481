// A stream's own format declared on the shared recorder before each write.
#include "platform/recorder_feed.h"

namespace oralix {

int RecorderFeed::open(const WaveFormat& format) {
    int error = recorder_.open(format);
    format_ = error == 0 ? format : WaveFormat{};
    return error;
}

bool RecorderFeed::write(const uint8_t* samples, size_t length) {
    return format_.rate != 0 && recorder_.writeAs(format_, samples, length);
}

}  // namespace oralix
