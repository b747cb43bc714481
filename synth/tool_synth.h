// What the voice's measuring tools share: the synthesizer of a sound folder, espeak-ng run on a
// text, and percentages written alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "synth/diphone_synth.h"

namespace oralix {

// The settings of a voice held in a sound folder (its difones/ and letras/), Windows names read
// as host paths with forward slashes.
SynthEnvironment soundFolderEnvironment(const std::string& soundFolder);

// The voice of a sound folder, speaking into the given sink (or throwing its sound away).
class ToolSynth {
public:
    ToolSynth(Files& files, const std::string& soundFolder);
    ToolSynth(Files& files, const std::string& soundFolder, WaveSink& sink);
    // Starts the voice; false with the reason (UTF-8) when it cannot.
    bool start(std::string& failure);
    DiphoneSynth& synth() { return synth_; }

private:
    struct Discard : WaveSink {
        bool playWave(std::string_view) override { return true; }
    };
    Discard discard_;
    DiphoneSynth synth_;
};

// Runs espeak-ng (found on PATH) with the arguments, the input on its standard input; true with
// its standard output when it ended with status 0, else false with the reason.
bool runEspeakNg(const std::vector<std::string>& arguments, std::string_view input, std::string& output,
                 std::string& error);

// 100 n / total with the given number of decimals ("0.0" when total is 0).
std::string percentText(size_t n, size_t total, int decimals);

}  // namespace oralix
