// The synthesis engine behind the front end: eight calls, the MBROLA library's semantics. It
// takes one input line at a time ("name milliseconds [position hertz]..." ending in CR LF) and
// hands back 16 kHz 16-bit mono samples as they become ready.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace oralix::frontend {

class SynthesisEngine {
public:
    virtual ~SynthesisEngine() = default;
    // Loads the voice file; negative on failure.
    virtual int init(const std::string& voicePath) = 0;
    // 1: a diphone the voice lacks is spoken as silence instead of refusing the line.
    virtual void setNoError(int on) = 0;
    // Drops all pending input and output and clears the error.
    virtual void reset() = 0;
    // Takes input text; negative when it cannot.
    virtual int write(std::string_view text) = 0;
    // Non-zero when the last input was refused.
    virtual int lastError() = 0;
    // Ends the utterance: everything written becomes readable.
    virtual void flush() = 0;
    // Copies up to `capacity` ready samples; the count (0 when none are ready), negative on failure.
    virtual int read(int16_t* out, int capacity) = 0;
    virtual void close() = 0;
};

}  // namespace oralix::frontend
