// Numbers, times and dates in Portuguese words, and the recordings they are said with.
#include "speech/number_words.h"

#include "tests/speech/speech_fixture.h"

namespace oralix::testing {
namespace {

TEST(NumberWords, Words) {
    struct Case {
        uint32_t n;
        const char* words;
    };
    // Exact thousands and millions end in a blank where no remainder follows. A thousand is "mil"
    // without "um", while a million is "um milhão". 4294967295, the largest uint32_t, exercises
    // every group.
    const Case cases[] = {
        {0, "zero"},
        {1, "um"},
        {10, "dez"},
        {17, "dezessete"},
        {21, "vinte e um"},
        {40, "quarenta"},
        {100, "cem"},
        {101, "cento e um"},
        {115, "cento e quinze"},
        {200, "duzentos"},
        {999, "novecentos e noventa e nove"},
        {1000, "mil "},
        {2000, "dois mil "},
        {1234, "mil e duzentos e trinta e quatro"},
        {100000, "cem mil "},
        {1000000, "um milh\xE3o "},
        {1000001, "um milh\xE3o e um"},
        {2000000, "dois milh\xF5" "es "},
        {1000000000, "um bilh\xE3o "},
        {4294967295u, "quatro bilh\xF5" "es duzentos e noventa e quatro milh\xF5" "es novecentos e sessenta e sete mil e duzentos e noventa e cinco"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberToWords(c.n), c.words) << c.n;
}

TEST(NumberWords, RecordingNames) {
    struct Case {
        const char* word;
        const char* name;
    };
    // Each name is "_" plus the word without its accent, cut to eight characters in all:
    // quatrocentos gives "_quatroc", trilhões gives "_trilhoe".
    const Case cases[] = {{"um", "_um"},           {"vinte", "_vinte"},         {"milh\xE3o", "_milhao"},
                          {"milh\xF5" "es", "_milhoes"}, {"quatrocentos", "_quatroc"}, {"dezessete", "_dezeset"},
                          {"dezesseis", "_dezesse"}, {"trilh\xF5" "es", "_trilhoe"}};
    for (const auto& c : cases) EXPECT_EQ(recordedWordName(c.word), c.name) << c.word;
}

TEST(NumberWords, DayOfWeek) {
    struct Case {
        int d, m, y, weekday;
    };
    // 0 is Sunday (13/12/2026 is said "_Domingo" below). The cases include 29/2/2000 and the
    // century years 1900, 2000 and 2100.
    const Case cases[] = {{13, 12, 2026, 0}, {16, 12, 2026, 3}, {1, 2, 2000, 2}, {29, 2, 2000, 2}, {1, 1, 1900, 1}, {31, 12, 1999, 5}, {1, 3, 2100, 1}};
    for (const auto& c : cases) EXPECT_EQ(Speech::dayOfWeek(c.d, c.m, c.y), c.weekday) << c.d << "/" << c.m << "/" << c.y;
}

class SpokenNumbers : public SpeechFixture {
protected:
    void SetUp() override {
        recordCharacters();
        // recordAll writes these recordings in addition to those recordCharacters writes.
        recordAll({"_Sabado", "_Sexta", "_Janeiro", "_noventa", "_nove", "_novecen"});
        start();
    }
};

TEST_F(SpokenNumbers, FeminineLastWord) {
    // With feminine set, only the last word changes: um becomes uma and dois becomes duas. In
    // "dois mil " the last word is mil, so dois stays, and the logged text loses its trailing
    // blank.
    speech->speakNumberWords("vinte e um", true);
    speech->speakNumberWords("dois", true);
    speech->speakNumberWords("dois mil ", true);
    speech->speakNumberWords("um", false);
    EXPECT_EQ(events, (Events{"w:_vinte", "w:_e", "w:_uma", "w:_duas", "w:_dois", "w:_mil", "w:_um"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"speak: vinte e uma", "speak: duas", "speak: dois mil", "speak: um"}));
}

TEST_F(SpokenNumbers, MissingWordsAreSkipped) {
    speech->speakNumberWords("um quatrilhao dois", false);
    // An event is noted for every word tried, including _quatril, which has no recording.
    EXPECT_EQ(events, (Events{"w:_um", "w:_quatril", "w:_dois"}));
    // Only the words that exist are heard, joined in one wave.
    std::string expected = std::string(300, sampleOf("_um")) + std::string(299, sampleOf("_dois"));
    EXPECT_EQ(device.samples.substr(0, 599), expected);
}

TEST_F(SpokenNumbers, ThePadByteOfAnOddDataChunkIsNotPlayed) {
    // The data chunk holds 301 bytes, an odd count, so a pad byte '\0' follows it. The output must
    // go straight from the 301 samples to _um.
    std::ofstream(letters + "/_cem.wav", std::ios::binary) << pcmWaveHeader(11025, 8, 1, 301) + std::string(301, '\x40') + '\0';
    speech->speakNumberWords("cem um", false);
    EXPECT_EQ(device.samples.substr(0, 600), std::string(301, '\x40') + std::string(299, sampleOf("_um")));
}

TEST_F(SpokenNumbers, LongNumbersArePlayedInBuffersOf30000Samples) {
    std::string big(29900, '\x40');
    std::ofstream(letters + "/_cem.wav", std::ios::binary) << pcmWaveHeader(11025, 8, 1, 29900) + big;
    speech->speakNumberWords("cem um", false);
    // 29,900 samples, then the 300 of "um" in a wave of their own.
    EXPECT_EQ(device.samples.size(), 29900u + 300u);
    EXPECT_EQ(device.samples.substr(29900, 299), std::string(299, sampleOf("_um")));
}

TEST_F(SpokenNumbers, Times) {
    struct Case {
        int h, m;
        Events played;
        const char* logged;
    };
    // Hours take feminine words (uma, duas, vinte e uma) and minutes masculine ones. "hora" is
    // singular for 0 and 1. A minute count of zero is not said.
    const Case cases[] = {
        {1, 0, {"w:_uma", "_hora"}, "uma hora"},
        {2, 0, {"w:_duas", "_horas"}, "duas horas"},
        {2, 1, {"w:_duas", "_horas", "w:_um", "_minuto"}, "duas horas um minuto"},
        {0, 30, {"w:_zero", "_hora", "w:_trinta", "_minutos"}, "zero hora trinta minutos"},
        {21, 2, {"w:_vinte", "w:_e", "w:_uma", "_horas", "w:_dois", "_minutos"}, "vinte e uma horas dois minutos"},
    };
    for (const auto& c : cases) {
        events.clear();
        lines.clear();
        speech->speakTime(c.h, c.m);
        EXPECT_EQ(events, c.played) << c.h << ":" << c.m;
        EXPECT_EQ(lines, std::vector<std::string>{std::string("speak: ") + c.logged});
    }
    events.clear();
    // The fixture's clock reads 00:00, which is said as "zero hora".
    speech->speakCurrentTime();  // the fixture's clock stands at 00:00
    EXPECT_EQ(events, (Events{"w:_zero", "_hora"}));
}

TEST_F(SpokenNumbers, Dates) {
    struct Case {
        int d, m, y;
        Events played;
    };
    // In 2000-2099 the "e" after mil is the prompt _e. For other years the whole number is said as
    // number words, so it becomes w:_e. Day 1 uses the recording _primeir.
    const Case cases[] = {
        {13, 12, 2026, {"_Domingo", "w:_treze", "_de", "_Dezembr", "_de", "w:_dois", "w:_mil", "_e", "w:_vinte", "w:_e", "w:_seis"}},
        {1, 2, 2000, {"_Terca", "_primeir", "_de", "_Feverei", "_de", "w:_dois", "w:_mil"}},
        // Years outside 2000-2099 are said whole.
        {1, 1, 2100, {"_Sexta", "_primeir", "_de", "_Janeiro", "_de", "w:_dois", "w:_mil", "w:_e", "w:_cem"}},
        {31, 12, 1999, {"_Sexta", "w:_trinta", "w:_e", "w:_um", "_de", "_Dezembr", "_de", "w:_mil", "w:_e", "w:_novecen", "w:_e", "w:_noventa", "w:_e", "w:_nove"}},
    };
    for (const auto& c : cases) {
        events.clear();
        speech->speakDate(c.d, c.m, c.y);
        EXPECT_EQ(events, c.played) << c.d << "/" << c.m << "/" << c.y;
    }
    lines.clear();
    speech->speakDate(13, 12, 2026);
    // The log holds one line with the weekday, day, month and year all as words.
    EXPECT_EQ(lines, std::vector<std::string>{"speak: Domingo treze de Dezembro de dois mil e vinte e seis"});
}

}  // namespace
}  // namespace oralix::testing
