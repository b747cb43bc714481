// The voice's coverage of a word list: which words ask the synthesizer for a unit its database
// lacks (of which nothing can be played: a noise), which are played through a unit's parts,
// which hold a character no rule covers (read by its letter sound), and which come out with no
// stressed vowel. Measured by speaking every word through the real synthesizer into
// a sink that discards the sound, so "missing" means exactly what the synthesizer does.
#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "synth/diphone_synth.h"

namespace oralix {

struct VoiceCoverage {
    static constexpr size_t kExamples = 5;
    struct Tally {
        size_t words = 0;
        std::vector<std::string> examples;  // the first words, at most kExamples
    };
    size_t words = 0;
    size_t missingWords = 0;
    size_t fallbackWords = 0;
    size_t lastResortWords = 0;  // of those, words with a unit split by the last resort
    size_t defaultWords = 0;
    Tally stressless;
    Tally unstressed;  // function words the translator leaves unstressed on purpose (de, que)
    std::map<std::string, Tally> missingUnits;   // by unit name
    std::map<std::string, Tally> fallbackUnits;  // by unit name
    std::map<std::string, Tally> lastResortUnits;  // by unit name
    std::map<char, Tally> defaultUnits;          // by character (Windows-1252)
};

// Speaks every line of a word list (Windows-1252, one word a line) through a started
// synthesizer and counts what it could not play. The synthesizer's and translator's observers
// are restored.
VoiceCoverage measureVoiceCoverage(DiphoneSynth& synth, std::string_view wordList);

// The report; its last line is the figure:
// "missing-unit words: N (P %); default-unit words: N (P %); stressless words: N (P %)".
void writeVoiceCoverage(const VoiceCoverage& coverage, std::ostream& out);

// The voice_coverage command: [WORDLIST] [--data SOUND_FOLDER] (the folder holding difones/
// and letras/). The list may be UTF-8 or ISO-8859-1. 0 when measured, 2 on a usage error or an unreadable list or voice.
int runVoiceCoverageTool(const std::vector<std::string>& args, Files& files, std::string_view defaultSoundFolder,
                         std::ostream& out, std::ostream& err);

}  // namespace oralix
