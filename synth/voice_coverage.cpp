// The coverage count over a word list and the voice_coverage command around it.
#include "synth/voice_coverage.h"

#include <cstdio>
#include <set>

#include "base/cp1252.h"
#include "synth/tool_synth.h"

namespace oralix {

namespace {

constexpr std::string_view kDefaultWordList = "/usr/share/dict/brazilian";

void countWord(VoiceCoverage::Tally& tally, const std::string& word) {
    ++tally.words;
    if (tally.examples.size() < VoiceCoverage::kExamples) tally.examples.push_back(word);
}

// A phoneme string that holds a vowel but no stressed (upper-case) one. Spelled letters ("_x")
// are not vowels of the word.
bool lacksStress(std::string_view phonemes) {
    bool vowel = false;
    for (size_t i = 0; i < phonemes.size(); ++i) {
        char c = phonemes[i];
        if (c == '_') {
            ++i;
            continue;
        }
        if (std::string_view("AEIOU").find(c) != std::string_view::npos) return false;
        if (std::string_view("aeiou").find(c) != std::string_view::npos) vowel = true;
    }
    return vowel;
}

std::string percent(size_t n, size_t total) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", total == 0 ? 0.0 : 100.0 * static_cast<double>(n) / static_cast<double>(total));
    return text;
}

void writeUnits(const char* title, const std::map<std::string, VoiceCoverage::Tally>& units, std::ostream& out) {
    out << title << " (" << units.size() << "):\n";
    for (const auto& [name, tally] : units) {
        out << "  " << cp1252ToUtf8(name) << "  " << tally.words << " words:";
        for (const auto& w : tally.examples) out << ' ' << cp1252ToUtf8(w);
        out << '\n';
    }
}

}  // namespace

VoiceCoverage measureVoiceCoverage(DiphoneSynth& synth, std::string_view wordList) {
    VoiceCoverage c;
    std::set<std::string> missing, fallback;
    auto savedMissing = synth.missingUnitObserver;
    auto savedFallback = synth.fallbackUnitObserver;
    synth.missingUnitObserver = [&missing](const std::string& name) { missing.insert(name); };
    synth.fallbackUnitObserver = [&fallback](const std::string& name) { fallback.insert(name); };
    size_t start = 0;
    while (start < wordList.size()) {
        size_t end = wordList.find('\n', start);
        if (end == std::string_view::npos) end = wordList.size();
        std::string word(wordList.substr(start, end - start));
        start = end + 1;
        if (!word.empty() && word.back() == '\r') word.pop_back();
        if (word.empty()) continue;
        ++c.words;
        missing.clear();
        fallback.clear();
        std::string phonemes = synth.translator().translateText(word);
        synth.speakPhonemes(phonemes);
        if (!missing.empty()) ++c.missingWords;
        if (!fallback.empty()) ++c.fallbackWords;
        for (const auto& name : missing) countWord(c.missingUnits[name], word);
        for (const auto& name : fallback) countWord(c.fallbackUnits[name], word);
        if (lacksStress(phonemes)) countWord(c.stressless, word);
    }
    synth.missingUnitObserver = std::move(savedMissing);
    synth.fallbackUnitObserver = std::move(savedFallback);
    return c;
}

void writeVoiceCoverage(const VoiceCoverage& c, std::ostream& out) {
    writeUnits("missing units, dropped", c.missingUnits, out);
    writeUnits("units played through their parts", c.fallbackUnits, out);
    out << "stressless words: " << c.stressless.words << ':';
    for (const auto& w : c.stressless.examples) out << ' ' << cp1252ToUtf8(w);
    out << '\n';
    out << "words: " << c.words << "; words played through unit parts: " << c.fallbackWords << " ("
        << percent(c.fallbackWords, c.words) << " %)\n";
    out << "missing-unit words: " << c.missingWords << " (" << percent(c.missingWords, c.words)
        << " %); stressless words: " << c.stressless.words << " (" << percent(c.stressless.words, c.words) << " %)\n";
}

int runVoiceCoverageTool(const std::vector<std::string>& args, Files& files, std::string_view defaultSoundFolder,
                         std::ostream& out, std::ostream& err) {
    std::string list(kDefaultWordList);
    std::string sound(defaultSoundFolder);
    bool listGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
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
