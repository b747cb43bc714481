// The synthesizer of the measuring tools: the voice of a sound folder (its difones/ and letras/),
// Windows names read as host paths, its sound thrown away.
#pragma once

#include <string>

#include "platform/files.h"
#include "synth/diphone_synth.h"

namespace oralix {

// The settings of a voice held in a sound folder (its difones/ and letras/), Windows names read
// as host paths with forward slashes.
SynthEnvironment soundFolderEnvironment(const std::string& soundFolder);

class ToolSynth {
public:
    ToolSynth(Files& files, const std::string& soundFolder);
    // Starts the voice; false with the reason (UTF-8) when it cannot.
    bool start(std::string& failure);
    DiphoneSynth& synth() { return synth_; }

private:
    struct Discard : WaveSink {
        bool playWave(std::string_view) override { return true; }
    };
    Discard sink_;
    DiphoneSynth synth_;
};

}  // namespace oralix
