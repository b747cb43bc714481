// espeak-ng's synthesizer (libespeak-ng) as one process-wide object: a UTF-8 text, or espeak's
// own phoneme input between [[ and ]], is spoken into blocks of 16-bit mono samples that are
// handed, with the events that fall in them, to a callback that may stop the synthesis.
//
// The library keeps global state and is not reentrant: every call goes through one lock, so
// the object may be used from a worker thread, one utterance at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

struct EspeakEvent {
    enum class Kind { Word, Sentence, End, Phoneme, Other };
    Kind kind = Kind::Other;
    std::string phoneme;    // the phoneme's espeak mnemonic (Phoneme events only)
    uint64_t sample = 0;    // where it starts, in samples from the start of the utterance
    int textPosition = 0;   // the character of the text it belongs to (1-based, as espeak counts)
};

struct EspeakVoiceInfo {
    std::string name;        // e.g. "Portuguese (Brazil)"
    std::string identifier;  // the voice file, e.g. "roa/pt-BR"
    std::string language;    // its first language, e.g. "pt-br"
};

class EspeakSynthesis {
public:
    // Receives each block in order; returns false to stop the synthesis there.
    using Sink = std::function<bool(const int16_t* samples, size_t count, const std::vector<EspeakEvent>& events)>;
    enum class Result { Done, Stopped, Failed };

    // The synthesizer, started on first use; nullptr with a reason when libespeak-ng cannot
    // start (its data folder missing, for instance). The answer is the same for the whole run.
    static EspeakSynthesis* instance(std::string& error);

    int sampleRate() const { return rate_; }
    // Every installed voice, in the library's order.
    std::vector<EspeakVoiceInfo> voices();
    // By voice name, file identifier or language ("pt-br"); false when there is no such voice.
    bool setVoice(std::string_view voice);
    void setRate(int wordsPerMinute);  // 80..450
    void setPitch(int pitch);          // 0..100, 50 normal
    void setRange(int range);          // 0..100, 0 monotone, 50 normal

    // Speaks one utterance synchronously into `sink`. Failed when the library refused the text.
    Result speak(std::string_view utf8, const Sink& sink, bool phonemeInput = false);

    EspeakSynthesis(const EspeakSynthesis&) = delete;
    EspeakSynthesis& operator=(const EspeakSynthesis&) = delete;

private:
    explicit EspeakSynthesis(int rate) : rate_(rate) {}

    std::mutex lock_;
    int rate_;
};

}  // namespace oralix
