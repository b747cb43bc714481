// The built-in voice: the translator and the diphone synthesizer behind the word-voice
// interface of the speech route.
#pragma once

#include <string>
#include <string_view>

#include "speech/word_voice.h"
#include "synth/diphone_synth.h"

namespace oralix {

class DiphoneVoice : public WordVoice {
public:
    DiphoneVoice(Files& files, WaveSink& sink, SynthEnvironment env) : synth_(files, sink, std::move(env)) {}

    // Takes the speed's database name (DIFONESn) and diphone values, then starts the synthesizer.
    int open(const SpeedParameters& speed) override;
    void close() override { synth_.stop(); }
    void speakWords(std::string_view words) override;
    std::string databaseName() const override { return synth_.databaseName(); }
    std::string startFailure() const override { return synth_.startFailure(); }

    void setSynthTiming(int cut, int keep, int wordPause) { synth_.setSynthTiming(cut, keep, wordPause); }
    // The letters folder the synthesizer uses, ending in "\".
    const std::string& lettersFolder() const { return synth_.lettersFolder(); }
    DiphoneSynth& synth() { return synth_; }

private:
    DiphoneSynth synth_;
};

}  // namespace oralix
