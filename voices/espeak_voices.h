// espeak-ng (platform/espeak_synthesis.h) as the espeak-ng server's synthesizer, and the server
// itself made ready for the selector.
//
// Voices are numbered Portuguese first: Brazilian Portuguese is voice 1, the other Portuguese
// voices follow, then every other voice in the library's order. The system speaks Portuguese,
// and voice 1 is also what a voice number out of range falls back to.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio_output.h"
#include "platform/espeak_synthesis.h"
#include "speech/failure_report.h"
#include "speech/speech_server.h"
#include "voices/block_synthesis.h"

namespace oralix {

// The voice identifiers in the users' numbering (see above).
std::vector<std::string> voicesPortugueseFirst(const std::vector<EspeakVoiceInfo>& voices);

class EspeakVoices : public BlockSynthesis {
public:
    explicit EspeakVoices(EspeakSynthesis& espeak) : espeak_(espeak) {}
    int sampleRate() override { return espeak_.sampleRate(); }
    std::vector<std::string> voices() override { return voicesPortugueseFirst(espeak_.voices()); }
    bool setVoice(const std::string& name) override { return espeak_.setVoice(name); }
    void setRate(int wordsPerMinute) override { espeak_.setRate(wordsPerMinute); }
    void setPitch(int pitch) override { espeak_.setPitch(pitch); }
    bool speak(std::string_view utf8, const Sink& sink) override;

private:
    EspeakSynthesis& espeak_;
};

// The espeak-ng server playing into its own sound stream; nullptr, told once through
// `failures`, when libespeak-ng cannot start.
std::unique_ptr<SpeechServer> makeEspeakServer(AudioOutput& output, FailureReport& failures);

}  // namespace oralix
