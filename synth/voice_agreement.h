// How far the built-in voice's phonemes agree with espeak-ng's Brazilian Portuguese voice on a
// word sample. Both phoneme strings are mapped to one alphabet (tools/README.md has the table),
// then compared word by word: the whole word, the stressed vowel, and open or closed stressed
// e and o.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "synth/translator.h"

namespace oralix {

// One sound of the common alphabet: a vowel (a E e i O o u, nasal a~ e~ i~ o~ u~), a semivowel
// (y w) or a consonant (b d f g k l m n p s t v z, S Z tS dZ, R strong r, r tap, J palatal n).
// The palatal l is l followed by y, as espeak-ng most often writes it.
struct CommonPhone {
    std::string sound;
    bool stressed = false;
    bool operator==(const CommonPhone&) const = default;
};
using CommonWord = std::vector<CommonPhone>;

// Our translator's phoneme string ("[ k/A/ z/a]") in the common alphabet. A word of one vowel
// without a stress mark is stressed on it.
CommonWord commonFromOurs(std::string_view phonemes);
// The natural voice front end's phoneme list for one word (phoneme lines such as ">ee", "\xA8k",
// "s2"; marker, pause and empty lines are passed over) in the common alphabet. ">" stresses the
// vowel of its line, or the first vowel after it.
CommonWord commonFromFrontEnd(const std::vector<std::string>& lines);
// A line of `espeak-ng -v pt-br -x` ("k'az&") in the common alphabet.
CommonWord commonFromEspeak(std::string_view phonemes);
// The common word as text: the stressed vowel after an apostrophe ("k'aza").
std::string commonText(const CommonWord& word);

struct WordComparison {
    bool same = false;            // the whole word, unstressed vowels by their kind
    bool stressAgrees = false;    // same stressed vowel at the same place
    bool openClosedCounted = false;  // both stress an oral e (or both an oral o) at the same place
    bool openClosedAgrees = false;
};
WordComparison compareWords(const CommonWord& ours, const CommonWord& espeak);

struct VoiceAgreement {
    struct Disagreement {
        std::string word;  // Windows-1252
        std::string ours, espeak;  // common alphabet
    };
    size_t words = 0;
    size_t agreeing = 0;
    size_t stressAgreeing = 0;
    size_t openClosedWords = 0;
    size_t openClosedAgreeing = 0;
    std::vector<Disagreement> wordDisagreements, stressDisagreements, openClosedDisagreements;
};

// Compares the reading of every word (Windows-1252) with espeak-ng's line for it.
using CommonReader = std::function<CommonWord(const std::string& word)>;
VoiceAgreement measureAgreement(const CommonReader& ours, const std::vector<std::string>& words,
                                const std::vector<std::string>& espeakLines);
// The same for the built-in voice's translator.
VoiceAgreement measureVoiceAgreement(Translator& translator, const std::vector<std::string>& words,
                                     const std::vector<std::string>& espeakLines);

// The report: each measure with its count and examples of disagreeing words (every one when
// `examples` is 0). The last line is the figure:
// "words agreeing: N/2000 (P %); stressed vowel: P %; open/closed e/o: P %".
void writeVoiceAgreement(const VoiceAgreement& agreement, size_t examples, std::ostream& out);

// The words handed to espeak-ng, one a line, each ending with a full stop so that every word is
// a clause of its own and comes back on a line of its own (UTF-8).
std::string espeakInput(const std::vector<std::string>& words);

// Runs espeak-ng on its input (one process); false with a reason when it cannot.
using EspeakRunner = bool (*)(std::string_view input, std::string& output, std::string& error);
bool runEspeak(std::string_view input, std::string& output, std::string& error);

// Opens the natural voice's front end from its data folder (the rules and exceptions files) as
// a reader of words; false with a reason when it cannot. The tool's caller supplies it, since
// the front end is not a layer this one sees.
using FrontEndOpener = std::function<bool(Files& files, const std::string& folder, CommonReader& reader,
                                          std::string& failure)>;
struct FrontEndChoice {
    FrontEndOpener open;
    std::string defaultFolder;
};

// The voice_agreement command: [WORDLIST] [--front-end] [--data FOLDER] [--espeak FILE]
// [--count N] [--seed S] [--all] [--sample]. --front-end measures the natural voice's front end
// (FOLDER is then its data folder) instead of the built-in voice (FOLDER its sound folder). FILE
// holds espeak-ng's lines for the sample, one a line, instead of running it; --sample prints the
// sample and stops. 0 when measured, 2 on a usage error, an unreadable list, voice or espeak-ng
// output, or espeak-ng lines that do not match the words.
int runVoiceAgreementTool(const std::vector<std::string>& args, Files& files, std::string_view defaultSoundFolder,
                          EspeakRunner espeak, std::ostream& out, std::ostream& err,
                          const FrontEndChoice& frontEnd = {});

}  // namespace oralix
