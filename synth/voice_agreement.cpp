// The agreement of the built-in voice with espeak-ng: the two alphabets mapped to one, the
// comparison of a word, the counts over a sample and the voice_agreement command around them.
#include "synth/voice_agreement.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/cp1252.h"
#include "synth/tool_synth.h"
#include "synth/word_sample.h"

namespace oralix {

namespace {

// The defaults when no --count or --seed is given: how many words are sampled from the list and
// the seed of that sample.
constexpr size_t kDefaultCount = 2000;
constexpr uint64_t kDefaultSeed = 16;
// How many entries each disagreement list prints; --all sets it to 0, which writeList reads as no
// limit.
constexpr size_t kDefaultExamples = 12;

// A nucleus is any sound whose first character is one of a E e i O o u, so nasal forms such as
// "a~" count too, while the glides y and w and spelled letters "_x" do not.
bool isNucleus(const CommonPhone& p) {
    return !p.sound.empty() && std::string_view("aEeiOou").find(p.sound[0]) != std::string_view::npos;
}
bool isNasalSound(std::string_view s) { return s.size() == 2 && s[1] == '~'; }
bool isGlide(const CommonPhone& p) { return p.sound == "y" || p.sound == "w"; }
bool isConsonantPhone(const CommonPhone& p) { return !isNucleus(p) && !isGlide(p); }

// The sound must be non-empty, as every caller passes a nucleus. An already nasal sound is left as
// it is; otherwise open E and O fall to e and o, so "O" becomes "o~" and "a" becomes "a~".
void nasalize(CommonPhone& vowel) {
    if (!isNasalSound(vowel.sound)) {
        char base = vowel.sound[0];
        // A nasal vowel has no open or closed quality of its own.
        if (base == 'E') base = 'e';
        if (base == 'O') base = 'o';
        vowel.sound = std::string(1, base) + "~";
    }
}

// The steps both sides share, in this order:
// 1. a vowel (or vowel and y) followed by m or n that closes its syllable is a nasal vowel;
// 2. the y after a nasal e is not told apart from the nasal e itself (bem, tempo);
// 3. a vowel before a nasal consonant that starts the next syllable is nasalized by Brazilian
//    speech whether it is written so or not (cama, banho): it counts as oral;
// 4. an unstressed i or u next to a vowel is a semivowel (família, piano, saudade), as speech
//    has it both ways;
// 5. an s or z that closes a syllable takes the voicing of the consonant after it (desde,
//    mesmo, esbelto against festa), as it always does in speech.
void normalize(CommonWord& w) {
    // Step 1. For "t e m" the m is last, so it closes; e becomes "e~" and the m is erased, giving
    // "t e~". With "b e y m" the index v steps back over the y, and both y and m are erased.
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i].sound != "m" && w[i].sound != "n") continue;
        // An m or n followed by a vowel or glide starts the next syllable and is left alone.
        bool closes = i + 1 == w.size() || isConsonantPhone(w[i + 1]);
        size_t v = i;
        if (v >= 1 && w[v - 1].sound == "y" && v >= 2 && isNucleus(w[v - 2])) --v;
        if (!closes || v == 0 || !isNucleus(w[v - 1])) continue;
        nasalize(w[v - 1]);
        w.erase(w.begin() + static_cast<long>(v), w.begin() + static_cast<long>(i) + 1);
        // The loop's ++i then resumes right after the nasal vowel, whose following phones have
        // moved down into the erased place.
        i = v - 1;
    }
    // Step 2. The i-- keeps the index on the phone that slid into the erased place, so it is
    // checked too.
    for (size_t i = 1; i < w.size(); ++i) {
        if (w[i].sound == "y" && w[i - 1].sound == "e~") w.erase(w.begin() + static_cast<long>(i--));
    }
    // Step 3: "k a~ m a" becomes "k a m a", so a written and an unwritten nasal before m, n or J
    // compare as the same.
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        const std::string& next = w[i + 1].sound;
        if (isNucleus(w[i]) && isNasalSound(w[i].sound) && (next == "m" || next == "n" || next == "J"))
            w[i].sound.pop_back();
    }
    // Step 4: "p i a n u" becomes "p y a n u". The pass runs left to right, and an i already
    // turned into y is no longer a nucleus for the phone after it.
    for (size_t i = 0; i < w.size(); ++i) {
        CommonPhone& p = w[i];
        if (p.stressed || (p.sound != "i" && p.sound != "u")) continue;
        bool before = i >= 1 && isNucleus(w[i - 1]);
        bool after = i + 1 < w.size() && isNucleus(w[i + 1]);
        if (before || after) p.sound = p.sound == "i" ? "y" : "w";
    }
    // Step 5. Glides do not count as consonants here: "d e s d e" gives z, since d is in the
    // voiced list, and "f E s t a" keeps s.
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        if ((w[i].sound != "s" && w[i].sound != "z") || !isConsonantPhone(w[i + 1])) continue;
        static constexpr std::string_view kVoiced[] = {"b", "d", "g", "v", "z", "Z", "dZ", "m", "n", "J", "l", "r", "R"};
        bool voiced = std::find(std::begin(kVoiced), std::end(kVoiced), w[i + 1].sound) != std::end(kVoiced);
        w[i].sound = voiced ? "z" : "s";
    }
}

// Stresses the single nucleus of a word that has no stress yet. A word with any stressed phone, or
// with two or more nuclei, is left unchanged; monosyllables that markStress leaves bare, such as
// "de", still get a stressed vowel to compare.
void stressLoneVowel(CommonWord& w) {
    CommonPhone* only = nullptr;
    for (auto& p : w) {
        if (p.stressed) return;
        if (isNucleus(p)) {
            if (only) return;
            only = &p;
        }
    }
    if (only) only->stressed = true;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The kind an unstressed vowel is compared by: its quality may vary (e/i, o/u, open/closed)
// where Brazilian speech lets it, not its place or nasality.
std::string unstressedKind(std::string_view s) {
    std::string k(s);
    if (k[0] == 'E' || k[0] == 'e') k[0] = 'i';
    if (k[0] == 'O' || k[0] == 'o') k[0] = 'u';
    return k;
}

// The stressed nucleus: its place among the nuclei, or -1.
long stressPlace(const CommonWord& w, std::string* sound) {
    long n = 0;
    for (const auto& p : w) {
        if (!isNucleus(p)) continue;
        if (p.stressed) {
            if (sound) *sound = p.sound;
            return n;
        }
        ++n;
    }
    return -1;
}

// Every line is kept, even an empty one, so line n stays paired with word n. A final newline adds
// no empty line, but a last line of spaces does.
std::vector<std::string> outputLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        lines.emplace_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

// The header always gives the full count; with examples nonzero, the loop stops once that many
// entries have been printed.
void writeList(const char* title, const std::vector<VoiceAgreement::Disagreement>& list, size_t examples,
               std::ostream& out) {
    out << title << " (" << list.size() << "), ours / espeak-ng:\n";
    size_t n = 0;
    for (const auto& d : list) {
        if (examples != 0 && n++ == examples) break;
        out << "  " << cp1252ToUtf8(d.word) << "  " << d.ours << " / " << d.espeak << '\n';
    }
}

}  // namespace

// Reads the translator's output: brackets, slashes and spaces are dropped, and a spelled letter
// "_x" is kept whole. Multi-letter units are tried before single letters, so "tch" never falls to
// a plain t. An upper-case vowel is stressed; a following "~" makes it nasal, "^" keeps the closed
// plain letter, and a bare e or o is read as open. For example, "tchE" gives "tS" and a stressed
// "E", written "tS'E".
CommonWord commonFromOurs(std::string_view p) {
    CommonWord w;
    auto push = [&w](std::string sound, bool stressed = false) { w.push_back({std::move(sound), stressed}); };
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        std::string_view rest = p.substr(i);
        if (c == '[' || c == ']' || c == '/' || c == ' ') continue;
        if (c == '_') {  // a spelled letter
            if (i + 1 < p.size()) push(std::string("_") + p[++i]);
            continue;
        }
        if (rest.starts_with("tch")) {
            push("tS");
            i += 2;
        } else if (rest.starts_with("dj")) {
            push("dZ");
            ++i;
        } else if (rest.starts_with("nh")) {
            push("J");
            ++i;
        } else if (rest.starts_with("lh")) {
            // lh is split into l and y, the same shape the espeak-ng and front-end readers build
            // for it.
            push("l");
            push("y");
            ++i;
        } else if (rest.starts_with("rr")) {
            push("R");
            ++i;
        } else if (std::string_view("aeiouAEIOU").find(c) != std::string_view::npos) {
            char base = lowerAscii(c);
            bool stressed = c != base;
            char mark = i + 1 < p.size() ? p[i + 1] : '\0';
            std::string sound(1, base);
            if (mark == '~') {
                sound += '~';
                ++i;
            } else if (mark == '^') {
                ++i;  // closed a, e, o: the plain letter of the common alphabet
            } else if (base == 'e' || base == 'o') {
                sound[0] = base == 'e' ? 'E' : 'O';
            }
            push(sound, stressed);
        } else if (c == 'x') {
            push("S");
        } else if (c == 'j') {
            push("Z");
        } else {
            push(std::string(1, c));
        }
    }
    // All three readers finish with the same normalize and stressLoneVowel, so differences that
    // speech does not keep are gone before compareWords sees the words.
    normalize(w);
    stressLoneVowel(w);
    return w;
}

// Takes one phoneme name per line. Lines starting with ';' or '_' carry no sound, and names not in
// the table pass through unchanged.
CommonWord commonFromFrontEnd(const std::vector<std::string>& lines) {
    // br1 names that are not the common alphabet's own; the rest (a i u y w and most
    // consonants) are the same. A syllable-final r2 is the tap, a word-final s2 an s.
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"@", "a"},   {"ee", "E"},  {"oo", "O"},  {"am", "a~"}, {"em", "e~"}, {"im", "i~"}, {"om", "o~"},
        {"um", "u~"}, {"x", "S"},   {"j", "Z"},   {"nh", "J"},  {"r2", "r"},  {"rr", "R"},  {"s2", "s"},
        {"tx", "tS"}, {"dj", "dZ"},
    };
    CommonWord w;
    bool stressNext = false;
    for (std::string_view line : lines) {
        if (line.empty() || line.front() == ';' || line.front() == '_') continue;
        bool stressed = false;
        // The prefix bytes are stripped; only '>' records stress.
        while (!line.empty() && (line.front() == '>' || line.front() == '\xA8')) {
            stressed = stressed || line.front() == '>';
            line.remove_prefix(1);
        }
        // A pending stress waits through consonant lines, so ">k" followed by "a" stresses the a.
        stressNext = stressNext || stressed;
        if (line.empty()) continue;
        std::string sound(line);
        for (const auto& [name, common] : kNames)
            if (line == name) sound = common;
        if (sound == "lh") {
            w.push_back({"l", false});
            sound = "y";
        }
        CommonPhone phone{sound, false};
        if (stressNext && isNucleus(phone)) {
            phone.stressed = true;
            stressNext = false;
        }
        w.push_back(phone);
    }
    normalize(w);
    stressLoneVowel(w);
    return w;
}

// Reads espeak-ng's phoneme text: "'" stresses the next vowel that is written, and the
// two-character units tS, dZ, n^ and l^ are taken before single letters. Any character not handled
// below is kept as a sound of its own.
CommonWord commonFromEspeak(std::string_view p) {
    CommonWord w;
    bool stressNext = false;
    auto lastNucleus = [&w]() -> CommonPhone* {
        if (!w.empty() && isNucleus(w.back())) return &w.back();
        return nullptr;
    };
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        char next = i + 1 < p.size() ? p[i + 1] : '\0';
        if (c == '\'') {
            stressNext = true;
        } else if (std::string_view(",;:#_|-@ ").find(c) != std::string_view::npos) {
            // secondary stress, length, pauses and espeak-ng's own marks: no sound of their own
        } else if (c == 't' && next == 'S') {
            w.push_back({"tS", false});
            ++i;
        } else if (c == 'd' && next == 'Z') {
            w.push_back({"dZ", false});
            ++i;
        } else if (c == 'n' && next == '^') {
            w.push_back({"J", false});
            ++i;
        } else if (c == 'l' && next == '^') {
            w.push_back({"l", false});
            w.push_back({"y", false});
            ++i;
        } else if (std::string_view("a&EeiIyOouU").find(c) != std::string_view::npos) {
            bool nasal = next == '~';
            if (nasal) ++i;
            if ((c == 'I' || c == 'U') && !stressNext && lastNucleus()) {
                // The second half of a diphthong; "&U~" is the nasal diphthong of pão.
                if (nasal) nasalize(*lastNucleus());
                w.push_back({c == 'I' ? "y" : "w", false});
                continue;
            }
            std::string sound;
            switch (c) {
            case '&': sound = "a"; break;
            case 'I': case 'y': sound = "i"; break;
            case 'U': sound = "u"; break;
            default: sound = std::string(1, c);
            }
            CommonPhone v{sound, stressNext};
            if (nasal) nasalize(v);
            stressNext = false;
            w.push_back(v);
        } else if (c == 'N') {
            // A nasal closing the syllable: the vowel before it (e in "eIN") is nasal.
            size_t v = w.size();
            if (v >= 2 && w[v - 1].sound == "y" && isNucleus(w[v - 2])) {
                w.pop_back();
                --v;
            }
            if (v >= 1 && isNucleus(w[v - 1])) nasalize(w[v - 1]);
        } else if (c == 'j') {
            w.push_back({"y", false});
        } else if (c == 'x' || c == 'h') {
            w.push_back({"R", false});
        } else if (c == '*' || c == 'R' || c == 'r') {
            w.push_back({"r", false});
        } else {
            w.push_back({std::string(1, c), false});
        }
    }
    normalize(w);
    stressLoneVowel(w);
    return w;
}

// Stress is written as an apostrophe before the phone, e.g. "tS'E".
std::string commonText(const CommonWord& word) {
    std::string text;
    for (const auto& p : word) {
        if (p.stressed) text += '\'';
        text += p.sound;
    }
    return text;
}

// Stress agreement needs the same nucleus index and the same sound, and a word with no stress
// never agrees. The open/closed test is counted only when both stressed vowels belong to the e/E
// or o/O family. A word is the same only if the lengths match and every pair matches. Stressed
// nuclei must be identical, while unstressed ones are compared by unstressedKind, so unstressed
// "e" against "i" passes but stressed "E" against "e" fails.
WordComparison compareWords(const CommonWord& ours, const CommonWord& espeak) {
    WordComparison r;
    std::string ourVowel, espeakVowel;
    long ourPlace = stressPlace(ours, &ourVowel);
    long espeakPlace = stressPlace(espeak, &espeakVowel);
    // Comparing a place of -1 would let two unstressed words agree, which the >= 0 check prevents.
    bool samePlace = ourPlace >= 0 && ourPlace == espeakPlace;
    r.stressAgrees = samePlace && ourVowel == espeakVowel;
    auto family = [](const std::string& v) { return v == "e" || v == "E" ? 'e' : v == "o" || v == "O" ? 'o' : '\0'; };
    r.openClosedCounted = samePlace && family(ourVowel) != '\0' && family(ourVowel) == family(espeakVowel);
    r.openClosedAgrees = r.openClosedCounted && ourVowel == espeakVowel;
    r.same = ours.size() == espeak.size();
    for (size_t i = 0; r.same && i < ours.size(); ++i) {
        const CommonPhone& a = ours[i];
        const CommonPhone& b = espeak[i];
        if (isNucleus(a) && isNucleus(b)) {
            if (a.stressed != b.stressed) r.same = false;
            else if (a.stressed) r.same = a.sound == b.sound;
            else r.same = unstressedKind(a.sound) == unstressedKind(b.sound);
        } else {
            r.same = a.sound == b.sound;
        }
    }
    return r;
}

VoiceAgreement measureVoiceAgreement(Translator& translator, const std::vector<std::string>& words,
                                     const std::vector<std::string>& espeakLines) {
    // Each word is translated on its own, through the translator's shared word state.
    return measureAgreement([&translator](const std::string& word) { return commonFromOurs(translator.translateText(word)); },
                            words, espeakLines);
}

// Words and espeak-ng lines are paired by index, stopping at the shorter list. A word goes into
// each list whose test it fails, so one word can show up in all three.
VoiceAgreement measureAgreement(const CommonReader& reader, const std::vector<std::string>& words,
                                const std::vector<std::string>& espeakLines) {
    VoiceAgreement a;
    for (size_t i = 0; i < words.size() && i < espeakLines.size(); ++i) {
        CommonWord ours = reader(words[i]);
        CommonWord theirs = commonFromEspeak(espeakLines[i]);
        WordComparison c = compareWords(ours, theirs);
        VoiceAgreement::Disagreement d{words[i], commonText(ours), commonText(theirs)};
        ++a.words;
        if (c.same) ++a.agreeing;
        else a.wordDisagreements.push_back(d);
        if (c.stressAgrees) ++a.stressAgreeing;
        else a.stressDisagreements.push_back(d);
        if (c.openClosedCounted) {
            ++a.openClosedWords;
            if (c.openClosedAgrees) ++a.openClosedAgreeing;
            else a.openClosedDisagreements.push_back(d);
        }
    }
    return a;
}

// The e/o percentage is taken over openClosedWords alone, and percentText writes 0 when that count
// is 0.
void writeVoiceAgreement(const VoiceAgreement& a, size_t examples, std::ostream& out) {
    writeList("words that differ", a.wordDisagreements, examples, out);
    writeList("stressed vowels that differ", a.stressDisagreements, examples, out);
    writeList("stressed e/o open in one and closed in the other", a.openClosedDisagreements, examples, out);
    out << "whole words: " << a.agreeing << '/' << a.words << "; stressed vowel: " << a.stressAgreeing << '/'
        << a.words << "; open/closed e/o: " << a.openClosedAgreeing << '/' << a.openClosedWords << '\n';
    out << "words agreeing: " << a.agreeing << '/' << a.words << " (" << percentText(a.agreeing, a.words, 1)
        << " %); stressed vowel: " << percentText(a.stressAgreeing, a.words, 1)
        << " %; open/closed e/o: " << percentText(a.openClosedAgreeing, a.openClosedWords, 1) << " %\n";
}

// One word per line, CP1252 turned into UTF-8 and ended with a period; the tool later requires
// exactly one output line per word.
std::string espeakInput(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words) text += cp1252ToUtf8(w) + ".\n";
    return text;
}

bool runEspeak(std::string_view input, std::string& output, std::string& error) {
    // "-v pt-br" picks the Brazilian Portuguese voice, "-q" plays no sound and "-x" writes the
    // phoneme mnemonics that commonFromEspeak reads.
    return runEspeakNg({"-v", "pt-br", "-q", "-x"}, input, output, error);
}

// Returns 2 on a usage error or any failure and 0 on success. The word list is read and sampled
// first; --sample prints the sample and stops before espeak-ng runs. espeak-ng's output comes from
// --espeak FILE or from the runner, and the words are then read by the front end or by the
// built-in voice.
int runVoiceAgreementTool(const std::vector<std::string>& args, Files& files, std::string_view defaultSoundFolder,
                          EspeakRunner espeak, std::ostream& out, std::ostream& err, const FrontEndChoice& frontEnd) {
    std::string list(kBrazilianWordList);
    std::string sound;
    std::string espeakFile;
    size_t count = kDefaultCount;
    uint64_t seed = kDefaultSeed;
    size_t examples = kDefaultExamples;
    bool listGiven = false, sampleOnly = false, useFrontEnd = false;
    auto number = [](const std::string& text, uint64_t& value) {
        // At most 19 digits keeps stoull within uint64_t, since 19 digits stay below 10^19, which
        // is under 2^64 (about 1.8e19); empty or non-digit text is rejected.
        if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) return false;
        value = std::stoull(text);
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        uint64_t value = 0;
        if (a == "--data" && hasValue) {
            sound = args[++i];
        } else if (a == "--espeak" && hasValue) {
            espeakFile = args[++i];
        } else if (a == "--count" && hasValue && number(args[i + 1], value) && value > 0) {
            count = static_cast<size_t>(value);
            ++i;
        } else if (a == "--seed" && hasValue && number(args[i + 1], value)) {
            seed = value;
            ++i;
        } else if (a == "--front-end" && frontEnd.open) {
            useFrontEnd = true;
        } else if (a == "--all") {
            examples = 0;
        } else if (a == "--sample") {
            sampleOnly = true;
        } else if (!a.empty() && a[0] != '-' && !listGiven) {
            list = a;
            listGiven = true;
        } else {
            err << "usage: voice_agreement [WORDLIST] [--front-end] [--data FOLDER] [--espeak FILE] [--count N]"
                   " [--seed S] [--all] [--sample]\n";
            return 2;
        }
    }
    std::string text, error;
    if (!files.readFile(list, text, error)) {
        err << "voice_agreement: cannot read the word list " << list << ": " << error << '\n';
        return 2;
    }
    // Debian's list is UTF-8; an older or hand-made one may be ISO-8859-1.
    std::vector<std::string> words = sampleWords(cp1252FromEither(text), count, seed);
    if (sampleOnly) {
        for (const auto& w : words) out << cp1252ToUtf8(w) << '\n';
        return 0;
    }
    std::string espeakText;
    if (!espeakFile.empty()) {
        if (!files.readFile(espeakFile, espeakText, error)) {
            err << "voice_agreement: cannot read espeak-ng's output " << espeakFile << ": " << error << '\n';
            return 2;
        }
    } else if (!espeak(espeakInput(words), espeakText, error)) {
        err << "voice_agreement: cannot run espeak-ng: " << error << '\n';
        return 2;
    }
    std::vector<std::string> lines = outputLines(espeakText);
    // A last line left blank, such as one of spaces only, is dropped before the counts are
    // compared.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    // Words and lines are matched only by position, so any difference in count would shift every
    // later pair.
    if (lines.size() != words.size()) {
        err << "voice_agreement: espeak-ng gave " << lines.size() << " lines for " << words.size()
            << " words: they cannot be matched\n";
        return 2;
    }
    std::string failure;
    if (useFrontEnd) {
        CommonReader reader;
        // Without --data, the front end opens its own default folder rather than the built-in
        // voice's.
        if (!frontEnd.open(files, sound.empty() ? frontEnd.defaultFolder : sound, reader, failure)) {
            err << "voice_agreement: " << failure << '\n';
            return 2;
        }
        writeVoiceAgreement(measureAgreement(reader, words, lines), examples, out);
        return 0;
    }
    // The sound goes to the discarding sink, and the translator is used only once start has
    // succeeded.
    ToolSynth voice(files, sound.empty() ? std::string(defaultSoundFolder) : sound);
    if (!voice.start(failure)) {
        err << "voice_agreement: " << failure << '\n';
        return 2;
    }
    writeVoiceAgreement(measureVoiceAgreement(voice.synth().translator(), words, lines), examples, out);
    return 0;
}

}  // namespace oralix
