/*
 * Exercises the espeak-ng engine shared by the program: each test fetches the single instance,
 * sets a Brazilian Portuguese voice and speaks text whose audio blocks and events arrive through a
 * sink callback. espeakTake gathers the samples and phoneme events of a whole utterance into one
 * take. The tests check the sample rate, voice choice, event positions against the samples,
 * phoneme input, and a sink that stops one utterance without spoiling the next.
 */
#include "platform/espeak_synthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace oralix {
namespace {

// Aborts instead of returning, because every later call would go through a null instance;
// ADD_FAILURE records the reason first.
EspeakSynthesis& espeakOrFail() {
    std::string error;
    EspeakSynthesis* synthesis = EspeakSynthesis::instance(error);
    if (synthesis == nullptr) {
        ADD_FAILURE() << "libespeak-ng did not start (run scripts/setup): " << error;
        std::abort();
    }
    return *synthesis;
}

struct EspeakTake {
    std::vector<int16_t> samples;
    std::vector<EspeakEvent> phonemes;
};

// The sink keeps every block by returning true, so the utterance must end as Done; events of other
// kinds are dropped and only phonemes are kept.
EspeakTake espeakTake(EspeakSynthesis& s, std::string_view text, bool phonemeInput = false) {
    EspeakTake take;
    auto result = s.speak(
        text,
        [&](const int16_t* samples, size_t count, const std::vector<EspeakEvent>& events) {
            take.samples.insert(take.samples.end(), samples, samples + count);
            for (const EspeakEvent& e : events) {
                if (e.kind == EspeakEvent::Kind::Phoneme) take.phonemes.push_back(e);
            }
            return true;
        },
        phonemeInput);
    EXPECT_EQ(result, EspeakSynthesis::Result::Done);
    return take;
}

TEST(EspeakSynthesis, SpeaksBrazilianPortugueseWithPhonemeEventsInOrder) {
    EspeakSynthesis& s = espeakOrFail();
    EXPECT_EQ(s.sampleRate(), 22050);
    auto voices = s.voices();
    EXPECT_TRUE(std::any_of(voices.begin(), voices.end(), [](const EspeakVoiceInfo& v) { return v.language == "pt-br"; }));
    ASSERT_TRUE(s.setVoice("pt-br"));
    EXPECT_FALSE(s.setVoice("no such voice"));
    s.setRate(175);
    s.setPitch(50);
    s.setRange(50);

    EspeakTake take = espeakTake(s, "casa");
    // At 22050 samples a second, 2205 samples is one tenth of a second.
    ASSERT_GT(take.samples.size(), 2205u) << "at least a tenth of a second of speech";
    std::string names;
    for (size_t i = 0; i < take.phonemes.size(); ++i) {
        names += take.phonemes[i].phoneme + ' ';
        if (i > 0) {
            EXPECT_GE(take.phonemes[i].sample, take.phonemes[i - 1].sample);
        }
        // Positions count samples from the start of the take, so an event at the very end equals
        // the take's size.
        EXPECT_LE(take.phonemes[i].sample, take.samples.size());
    }
    EXPECT_NE(names.find("k a"), std::string::npos) << names;

    // The same phonemes given as espeak's phoneme input give the same sound.
    EspeakTake again = espeakTake(s, "[[k'az&]]", true);
    EXPECT_GT(again.samples.size(), 2205u);
}

TEST(EspeakSynthesis, TheSinkStopsTheUtteranceAtOnce) {
    EspeakSynthesis& s = espeakOrFail();
    ASSERT_TRUE(s.setVoice("pt-br"));
    int blocks = 0;
    auto result = s.speak("Uma frase bem longa que não deve chegar ao fim, porque o ouvinte apertou uma tecla.",
                          [&](const int16_t*, size_t, const std::vector<EspeakEvent>&) { return ++blocks < 2; });
    EXPECT_EQ(result, EspeakSynthesis::Result::Stopped);
    EXPECT_EQ(blocks, 2);
    // The next utterance is whole again.
    EXPECT_GT(espeakTake(s, "sim").samples.size(), 0u);
}

}  // namespace
}  // namespace oralix
