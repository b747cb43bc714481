// The stand-in voice for runs of words: each letter is played from its recording, words are
// separated by a short silence, so every text is heard until a synthesizer is plugged in.
#pragma once

#include <string>
#include <string_view>

#include "speech/word_voice.h"

namespace oralix {

class Speech;

class LetterVoice : public WordVoice {
public:
    explicit LetterVoice(Speech& speech) : speech_(speech) {}
    int open(const SpeedParameters&) override { return 0; }
    void close() override {}
    void speakWords(std::string_view words) override;
    std::string databaseName() const override { return "letras"; }

private:
    Speech& speech_;
};

}  // namespace oralix
