// What the espeak-ng server needs of a synthesizer: its voices in the order users number them,
// a voice, rate and pitch, and a text spoken synchronously into blocks of 16-bit mono samples
// that a sink may refuse (which stops the synthesis there). The real one is espeak-ng
// (voices/espeak_voices.h); tests use their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

class BlockSynthesis {
public:
    // Takes a block in order; false stops the synthesis.
    using Sink = std::function<bool(const int16_t* samples, size_t count)>;

    virtual ~BlockSynthesis() = default;
    virtual int sampleRate() = 0;
    // The voices, voice 1 first (their names, as setVoice takes them).
    virtual std::vector<std::string> voices() = 0;
    virtual bool setVoice(const std::string& name) = 0;
    virtual void setRate(int wordsPerMinute) = 0;
    virtual void setPitch(int pitch) = 0;  // 0..100, 50 normal
    // Speaks a UTF-8 text into the sink; false when the synthesizer refused it.
    virtual bool speak(std::string_view utf8, const Sink& sink) = 0;
};

}  // namespace oralix
