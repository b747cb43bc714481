// The built-in voice as the speech library uses it: the diphone voice takes the speed's
// parameters each time speech starts and hands its waves to the speech library to be played;
// letter recordings it cannot read are reported by the speech library.
#pragma once

#include <string>
#include <string_view>

#include "speech/speech.h"
#include "speech/word_voice.h"
#include "synth/diphone_voice.h"

namespace oralix {

class BuiltinVoice : public WordVoice, private WaveSink {
public:
    BuiltinVoice(Files& files, Speech& speech, Console& console, SynthEnvironment env)
        : speech_(speech), console_(console), voice_(files, *this, std::move(env)) {
        voice_.synth().unreadableLetter = [&speech](const std::string& path, const std::string& reason) {
            speech.failures().fileFailed(path, reason);
        };
    }

    int open(const SpeedParameters& speed) override { return voice_.open(speed); }
    void close() override { voice_.close(); }
    void speakWords(std::string_view words) override { voice_.speakWords(words); }
    std::string databaseName() const override { return voice_.databaseName(); }
    std::string startFailure() const override { return voice_.startFailure(); }

private:
    // A key press cuts the utterance short: the rest of it is dropped.
    bool playWave(std::string_view wave) override {
        speech_.playWaveAndWait(wave);
        return !console_.keyWaiting();
    }

    Speech& speech_;
    Console& console_;
    DiphoneVoice voice_;
};

}  // namespace oralix
