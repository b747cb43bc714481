// Words spelled from the letter recordings.
#include "speech/letter_voice.h"

#include "base/wave_file.h"
#include "speech/speech.h"

namespace oralix {

void LetterVoice::speakWords(std::string_view words) {
    bool inWord = false;
    for (char c : words) {
        // A waiting key stops the spelling before the next byte, so typing cuts a long text short.
        if (speech_.console().keyWaiting()) return;
        if (c == ' ') {
            // A gap plays only at a space that ends a word, so leading spaces and runs of spaces
            // add no silence.
            if (inWord) {
                // About 70 ms between words.
                std::string gap = pcmWaveHeader(11025, 8, 1, 770);
                gap.append(770, static_cast<char>(128));
                speech_.playWaveAndWait(gap);
            }
            inWord = false;
            continue;
        }
        inWord = true;
        // Every non-space byte, punctuation included, is played from its own recording.
        speech_.playCharacterSound(static_cast<unsigned char>(c));
    }
}

}  // namespace oralix
