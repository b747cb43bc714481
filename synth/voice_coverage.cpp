// The coverage count over a word list and the voice_coverage command around it.
#include "synth/voice_coverage.h"

#include <set>

#include "base/cp1252.h"
#include "synth/tool_synth.h"
#include "synth/word_sample.h"

namespace oralix {

namespace {

// Every word raises the count, but only the first kExamples (5) are kept as examples, so a tally
// for 40 words still lists just five.
void countWord(VoiceCoverage::Tally& tally, const std::string& word) {
    ++tally.words;
    if (tally.examples.size() < VoiceCoverage::kExamples) tally.examples.push_back(word);
}

// A phoneme string that holds a vowel but no stressed (upper-case) one. Spelled letters ("_x")
// are not vowels of the word.
bool lacksStress(std::string_view phonemes) {
    // Any upper-case vowel ends the scan at once with false; otherwise the result is whether a
    // lower-case vowel was seen. For example, "kAza" gives false at 'A', "dZi" gives true, and a
    // string with no vowel at all gives false.
    bool vowel = false;
    for (size_t i = 0; i < phonemes.size(); ++i) {
        char c = phonemes[i];
        // An underscore marks a spelled letter, so the character after it is skipped. This keeps
        // "_a" from counting as a vowel of the word.
        if (c == '_') {
            ++i;
            continue;
        }
        if (std::string_view("AEIOU").find(c) != std::string_view::npos) return false;
        if (std::string_view("aeiou").find(c) != std::string_view::npos) vowel = true;
    }
    return vowel;
}

void writeExamples(const VoiceCoverage::Tally& tally, std::ostream& out) {
    for (const auto& w : tally.examples) out << ' ' << cp1252ToUtf8(w);
    out << '\n';
}

// These two overloads let writeUnits print both the unit-name maps and the character map through
// one template.
std::string keyText(const std::string& name) { return cp1252ToUtf8(name); }
std::string keyText(char ch) { return cp1252ToUtf8(std::string(1, ch)); }

template <typename Key>
void writeUnits(const char* title, const std::map<Key, VoiceCoverage::Tally>& units, std::ostream& out) {
    // The map is ordered by key, so the units come out sorted by name or by character code, each
    // followed by its word count and examples.
    out << title << " (" << units.size() << "):\n";
    for (const auto& [key, tally] : units) {
        out << "  " << keyText(key) << "  " << tally.words << " words:";
        writeExamples(tally, out);
    }
}

// Gives the count followed by its share of the total in parentheses, with two decimals.
std::string share(size_t n, size_t total) { return std::to_string(n) + " (" + percentText(n, total, 2) + " %)"; }

}  // namespace

VoiceCoverage measureVoiceCoverage(DiphoneSynth& synth, std::string_view wordList) {
    VoiceCoverage c;
    // Sets are used so that a unit or character met several times in one word counts that word
    // only once.
    std::set<std::string> missing, fallback, lastResort;
    std::set<char> defaults;
    Translator& translator = synth.translator();
    // The caller's observers are saved here, because the lambdas below capture local sets that
    // must not outlive this call.
    auto savedMissing = synth.missingUnitObserver;
    auto savedFallback = synth.fallbackUnitObserver;
    auto savedLastResort = synth.lastResortUnitObserver;
    auto savedDefault = translator.defaultUnitObserver;
    synth.missingUnitObserver = [&missing](const std::string& name) { missing.insert(name); };
    synth.fallbackUnitObserver = [&fallback](const std::string& name) { fallback.insert(name); };
    synth.lastResortUnitObserver = [&lastResort](const std::string& name) { lastResort.insert(name); };
    translator.defaultUnitObserver = [&defaults](char ch) { defaults.insert(ch); };
    for (std::string_view line : wordListLines(wordList)) {
        std::string word(line);
        ++c.words;
        // The sets are cleared for each word, so they hold only what this word's translation and
        // playback reported.
        missing.clear();
        fallback.clear();
        lastResort.clear();
        defaults.clear();
        std::string phonemes = translator.translateText(word);
        // Playing the phonemes fires the synthesizer's observers. The translator's default-unit
        // observer fires during the translateText call just above.
        synth.speakPhonemes(phonemes);
        if (!missing.empty()) ++c.missingWords;
        if (!fallback.empty()) ++c.fallbackWords;
        if (!lastResort.empty()) ++c.lastResortWords;
        if (!defaults.empty()) ++c.defaultWords;
        for (const auto& name : missing) countWord(c.missingUnits[name], word);
        for (const auto& name : fallback) countWord(c.fallbackUnits[name], word);
        for (const auto& name : lastResort) countWord(c.lastResortUnits[name], word);
        for (char ch : defaults) countWord(c.defaultUnits[ch], word);
        // Only words with no stressed vowel are sorted. Those the translator treats as unstressed
        // function words (checked on the cleaned text) go to `unstressed`; all others go to
        // `stressless`.
        if (lacksStress(phonemes))
            countWord(Translator::isUnstressedWord(Translator::cleanText(word)) ? c.unstressed : c.stressless, word);
    }
    // The saved observers are put back in the same order they were replaced.
    synth.missingUnitObserver = std::move(savedMissing);
    synth.fallbackUnitObserver = std::move(savedFallback);
    synth.lastResortUnitObserver = std::move(savedLastResort);
    translator.defaultUnitObserver = std::move(savedDefault);
    return c;
}

void writeVoiceCoverage(const VoiceCoverage& c, std::ostream& out) {
    writeUnits("missing units, nothing played (a noise)", c.missingUnits, out);
    writeUnits("units played through their parts", c.fallbackUnits, out);
    writeUnits("of those, units split by the last resort (longest unit from the start, then the rest)",
               c.lastResortUnits, out);
    writeUnits("characters no rule covers, read by their letter sound", c.defaultUnits, out);
    out << "unstressed function words (not counted): " << c.unstressed.words << ':';
    writeExamples(c.unstressed, out);
    out << "stressless words: " << c.stressless.words << ':';
    writeExamples(c.stressless, out);
    out << "words: " << c.words << "; words played through unit parts: " << share(c.fallbackWords, c.words)
        << "; by the last resort: " << share(c.lastResortWords, c.words) << '\n';
    out << "missing-unit words: " << share(c.missingWords, c.words) << "; default-unit words: "
        << share(c.defaultWords, c.words) << "; stressless words: " << share(c.stressless.words, c.words) << '\n';
}

int runVoiceCoverageTool(const std::vector<std::string>& args, Files& files, std::string_view defaultSoundFolder,
                         std::ostream& out, std::ostream& err) {
    // Without arguments, the built-in Brazilian list and the given sound folder are used.
    std::string list(kBrazilianWordList);
    std::string sound(defaultSoundFolder);
    bool listGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // "--data" needs a following value; as the last argument it falls through to the usage
        // error.
        if (args[i] == "--data" && i + 1 < args.size()) {
            sound = args[++i];
        } else if (!args[i].empty() && args[i][0] != '-' && !listGiven) {
            list = args[i];
            listGiven = true;
        } else {
            err << "usage: voice_coverage [WORDLIST] [--data SOUND_FOLDER]\n";
            return 2;
        }
    }
    std::string words, error;
    if (!files.readFile(list, words, error)) {
        err << "voice_coverage: cannot read the word list " << list << ": " << error << '\n';
        return 2;
    }
    // Debian's list is UTF-8; an older or hand-made one may be ISO-8859-1.
    words = cp1252FromEither(words);
    // The voice must start successfully before its synthesizer is measured.
    ToolSynth voice(files, sound);
    std::string failure;
    if (!voice.start(failure)) {
        err << "voice_coverage: " << failure << '\n';
        return 2;
    }
    writeVoiceCoverage(measureVoiceCoverage(voice.synth(), words), out);
    return 0;
}

}  // namespace oralix
