// A front end that only makes the engine's lines: an engine that takes them and makes no
// sound, and an output that plays nothing. The front end keeps the lines (lastLines), so a
// measure can give them to a real engine of its own whose phones it can then see.
#pragma once

#include <string>
#include <string_view>

#include "frontend/synthesis_engine.h"
#include "frontend/wave_output.h"

namespace oralix::frontend {

class LinesOnlyEngine : public SynthesisEngine {
public:
    int init(const std::string&) override { return 0; }
    void setNoError(int) override {}
    void reset() override {}
    int write(std::string_view) override { return 0; }
    int lastError() override { return 0; }
    void flush() override {}
    int read(int16_t*, int) override { return 0; }
    void close() override {}
};

class NoOutput : public WaveOutput {
public:
    void queueWave(std::string) override {}
    bool playing() override { return false; }
    void stop() override {}
    SpeechPlaybackModes speechModes() override { return {}; }
    void setSpeechModes(SpeechPlaybackModes) override {}
};

}  // namespace oralix::frontend
