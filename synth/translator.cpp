// The text-to-phoneme translator: tables, file readers, clean-up, words, exceptions, stress,
// spelling and rule translation.
#include "synth/translator.h"

#include <algorithm>

namespace oralix {

namespace {

// Character classes.
bool isVowel(char c) { return std::string_view("AEIOUaeiou").find(c) != std::string_view::npos && c != '\0'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isConsonant(char c) { return isLetter(c) && !isVowel(c); }
bool isAccentMark(char c) { return c == '"' || c == '\'' || c == '^' || c == '`' || c == '~'; }
bool isWordChar(char c) { return isLetter(c) || isAccentMark(c); }
bool isPauseSign(char c) { return c != '\0' && std::string_view(" !,.:;?").find(c) != std::string_view::npos; }
bool isBackVowel(char c) { return c == 'A' || c == 'O' || c == 'a' || c == 'o'; }
bool isFrontVowel(char c) { return c == 'E' || c == 'I' || c == 'e' || c == 'i'; }
bool isGQ(char c) { return c == 'g' || c == 'q'; }
// The grave of the crase (a`, a`quele) marks no stress: those words go to the stress marker.
bool isStressAccent(char c) { return c == '\'' || c == '^' || c == '~'; }
bool inSet(char c, std::string_view set) { return c != '\0' && set.find(c) != std::string_view::npos; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Bytes 128-255: base letter and accent mark, or a substitute; empty means no replacement.
struct Decomposition {
    std::array<std::string, 128> table;
    Decomposition() {
        auto set = [this](std::string_view rep, std::initializer_list<int> bytes) {
            for (int b : bytes) table[static_cast<size_t>(b - 128)] = std::string(rep);
        };
        set("a'", {0x86, 0x8F, 0xA0, 0xC1, 0xE1});
        set("a`", {0x85, 0xC0, 0xE0});
        set("a^", {0x83, 0xC2, 0xE2});
        set("a~", {0x84, 0x8E, 0xC3, 0xC4, 0xE3, 0xE4});
        set("a", {0xC5, 0xE5});
        set("ae", {0x91, 0xC6, 0xE6});
        set("e'", {0x82, 0x90, 0xC9, 0xE9});
        set("e`", {0x8A, 0xC8, 0xE8});
        set("e^", {0x88, 0xCA, 0xEA});
        set("e\"", {0x89, 0xCB, 0xEB});
        set("i'", {0xA1, 0xCD, 0xED});
        set("i`", {0x8D, 0xCC, 0xEC});
        set("i^", {0x8C, 0xCE, 0xEE});
        set("i\"", {0x8B, 0xCF, 0xEF});
        set("o'", {0xA2, 0xD3, 0xF3});
        set("o`", {0x95, 0xD2, 0xD6, 0xF2, 0xF6});
        set("o^", {0x93, 0xD4, 0xF4});
        set("o~", {0x94, 0x99, 0xD5, 0xF5});
        set("u'", {0xA3, 0xDA, 0xFA});
        set("u`", {0x97, 0xD9, 0xF9});
        set("u^", {0x96, 0xDB, 0xFB});
        set("u\"", {0x81, 0x9A});
        // The u of güe, qüi is a semivowel: as w it is no vowel of the word, so the stress
        // falls past it (tranqüilo), and the rules read gw, qw as [gw], [kw].
        set("w", {0xDC, 0xFC});
        set("nh", {0xA4, 0xA5, 0xD1, 0xF1});
        set("ss", {0x80, 0x87, 0xC7, 0xE7});
        set("y-", {0x98});
        set("-", {0x92});
        set("x", {0xD7, 0xF7});
        set("0", {0xD8, 0xF8});
        set("?", {0xA8, 0xBF});
        set("!", {0xAD});
        set("\"", {0xAE, 0xAF});
        set("\xA7", {0xA7});
        set("\xAA", {0xAB});
        set("\xBA", {0xBB});
    }
};

const Decomposition& decomposition() {
    static const Decomposition d;  // constant after construction
    return d;
}

// The lines of a text file, without their line ends.
template <typename F>
void forEachLine(std::string_view text, F&& f) {
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        f(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
}

// Cuts the field that ends at the separator, or runs to the end of the line.
std::string_view cutField(std::string_view& rest, char sep, bool& missing) {
    if (missing) return {};
    size_t i = rest.find(sep);
    if (i == std::string_view::npos) {
        missing = true;
        std::string_view all = rest;
        rest = {};
        return all;
    }
    std::string_view field = rest.substr(0, i);
    rest.remove_prefix(i + 1);
    return field;
}

std::string firstN(std::string_view s, size_t n) { return std::string(s.substr(0, std::min(n, s.size()))); }

}  // namespace

void Translator::loadRulesText(std::string_view fileText) {
    freeRules();
    exceptions_.clear();
    forEachLine(fileText, [this](std::string_view line) {
        if (line.empty() || line[0] == ';') return;
        bool missing = false;
        std::string_view rest = line;
        Rule r;
        r.left = firstN(cutField(rest, '(', missing), 5);
        r.match = firstN(cutField(rest, ')', missing), 5);
        r.right = firstN(cutField(rest, '=', missing), 5);
        r.phonemes = firstN(cutField(rest, '|', missing), 11);
        // A rule must consume a character and belong to one of the lists; others can never
        // be selected and are not kept.
        if (r.match.empty()) return;
        auto first = static_cast<unsigned char>(r.match[0]);
        if (first < 32 || first > 95) return;
        index_[first - 32].push_back(std::move(r));
    });
}

void Translator::loadExceptionsText(std::string_view fileText) {
    exceptions_.clear();
    forEachLine(fileText, [this](std::string_view line) {
        if (exceptions_.size() >= kMaxExceptions) return;
        line = line.substr(0, std::min(line.size(), kMaxExceptionLine));
        if (line.empty()) return;
        std::string l(line);
        l += "|=|";
        size_t eq = l.find('=');
        size_t bar = l.find('|', eq + 1);
        exceptions_.push_back({l.substr(0, eq), l.substr(eq + 1, bar - eq - 1)});
    });
    // Sorted by word; when a word is listed twice the later line wins, so a correction
    // appended to the file takes effect.
    std::stable_sort(exceptions_.begin(), exceptions_.end(),
                     [](const Exception& a, const Exception& b) { return a.palavra < b.palavra; });
    std::vector<Exception> unique;
    unique.reserve(exceptions_.size());
    for (auto& e : exceptions_) {
        if (!unique.empty() && unique.back().palavra == e.palavra) unique.back() = std::move(e);
        else unique.push_back(std::move(e));
    }
    exceptions_ = std::move(unique);
}

void Translator::freeRules() {
    for (auto& list : index_) list.clear();
}

size_t Translator::ruleCount() const {
    size_t n = 0;
    for (const auto& list : index_) n += list.size();
    return n;
}

std::string Translator::cleanText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    auto controlWord = [&out] {
        out += ' ';
        out += '\0';
        out += ' ';
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        auto u = static_cast<unsigned char>(c);
        char before = out.empty() ? '\0' : out.back();
        char after = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == 'w' || c == 'W') {
            out += (isLetter(before) || isLetter(after)) ? 'u' : c;
        } else if (c == 'y' || c == 'Y') {
            bool alone = (out.empty() || before == ' ') && (i + 1 == text.size() || after == ' ');
            out += (isLetter(before) || isLetter(after) || alone) ? 'i' : c;
        } else if (c == '\'' && (before == 'd' || before == 'D')) {
            // d'água is read as dágua
        } else if (u < 32) {
            controlWord();
        } else if (u >= 128) {
            const std::string& rep = decomposition().table[u - 128];
            if (rep.empty()) controlWord();
            else out += rep;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Translator::translateText(std::string_view text) {
    std::string clean = cleanText(text);
    std::string out;
    size_t i = 0;
    while (true) {
        while (i < clean.size() && clean[i] == ' ') ++i;
        if (i >= clean.size()) break;
        word_.clear();
        vowelCount_ = 0;
        accented_ = false;
        char first = lower(clean[i]);
        if (isLetter(first)) {
            // A run longer than the buffer goes on as the next word.
            while (i < clean.size() && isWordChar(clean[i]) && word_.size() < kMaxWord) {
                char c = lower(clean[i++]);
                if (isVowel(c)) ++vowelCount_;
                if (!word_.empty() && isStressAccent(c)) accented_ = true;
                word_ += c;
            }
        } else {
            word_ += first;
            ++i;
        }
        translateWord(out);
    }
    return out;
}

void Translator::translateWord(std::string& out) {
    substituteException();
    markStress(word_, vowelCount_, accented_);
    bool spell = !word_.empty() && word_[0] == '\0';
    if (!spell) {
        spell = std::all_of(word_.begin(), word_.end(), [](char c) { return isConsonant(c) || isPauseSign(c); });
    }
    if (spell) spellWord(out);
    else translateByRules(out);
}

void Translator::substituteException() {
    if (exceptions_.empty() || word_.empty() || word_[0] == '\0') return;
    std::string suffix;
    std::string w = word_;
    while (!w.empty()) {
        auto it = std::lower_bound(exceptions_.begin(), exceptions_.end(), w,
                                   [](const Exception& e, const std::string& key) { return e.palavra < key; });
        if (it != exceptions_.end() && it->palavra == w) {
            w = it->alias;
            break;
        }
        char last = w.back();
        if (last != 's' && last != 'm') {
            // Not in the dictionary: the word stays as it was.
            return;
        }
        suffix.insert(suffix.begin(), last);
        w.pop_back();
    }
    if (w.empty()) return;  // nothing found down to the empty word
    w += suffix;
    if (w.size() > kMaxWord) w.resize(kMaxWord);
    word_ = std::move(w);
}

bool Translator::isUnstressedWord(std::string_view word) {
    // Articles, prepositions and their contractions, object pronouns and conjunctions of one
    // syllable lean on the next word and keep their units short; sorted for the search.
    static constexpr std::string_view kWords[] = {
        "a",   "a`",  "a`s",  "as",  "com", "da",  "das",  "de",  "do",  "dos", "dum", "duns", "e",   "em",
        "la",  "las", "lha",  "lhas", "lhe", "lhes", "lho", "lhos", "lo",  "los", "ma",  "mas",  "me",  "mo",
        "mos", "na",  "nas",  "nem", "no",  "nos", "num",  "nuns", "o",   "os",  "per", "por",  "pra", "pras",
        "pro", "pros", "que", "se",  "sem", "sob", "ta",   "tas",  "te",  "to",  "tos", "vos",
    };
    if (word.size() > 4) return false;
    std::string lowered(word);
    for (char& c : lowered) c = lower(c);
    return std::binary_search(std::begin(kWords), std::end(kWords), std::string_view(lowered));
}

void Translator::markStress(std::string& w, int vowelCount, bool accented) {
    if (accented || vowelCount == 0 || isUnstressedWord(w)) return;
    size_t len = w.size();
    if (len == 0) return;
    auto at = [&w, len](size_t k) -> char { return k >= 1 && k <= len ? w[k - 1] : '\0'; };
    auto mark = [&w, len](size_t j) {
        if (j >= 1 && j <= len) w[j - 1] = upper(w[j - 1]);
    };
    // The u of gu/qu before e or i is silent: not a vowel of the word.
    auto silentU = [&at](size_t k) { return at(k) == 'u' && k >= 2 && isGQ(at(k - 1)) && inSet(at(k + 1), "ei"); };
    int state = 0;
    size_t candidate = 0;  // the vowel the scan holds in states 3, 5 and 6
    auto go = [&state, &candidate](int next, size_t k) {
        state = next;
        candidate = k;
    };
    for (size_t k = len; k >= 1; --k) {
        char ch = at(k);
        switch (state) {
        case 0:
            if (inSet(ch, "aeo")) go(5, k);
            else if (inSet(ch, "iu")) go(3, k);
            else if (inSet(ch, "lnrxz")) state = 1;
            else if (ch == 'm') state = 2;
            else if (ch == 's') state = 4;
            break;
        case 1:
            if (isVowel(ch)) return mark(k);
            break;
        case 2:
            if (inSet(ch, "ae")) go(5, k);
            else if (inSet(ch, "iu")) go(3, k);
            else if (ch == 'o') return mark(k);
            break;
        case 3:
            // The diaeresis of gü/qü: the u is a glide before the vowel.
            if (isConsonant(ch) || ch == '"') return mark(k + 1);
            if (ch == 'u' && k >= 2 && isGQ(at(k - 1))) return mark(k + 1);
            return mark(k);
        case 4:
            if (inSet(ch, "aeo")) go(5, k);
            else if (inSet(ch, "iu")) go(3, k);
            break;
        case 5:
            if (inSet(ch, "aeo")) return mark(k);
            if (inSet(ch, "iu") && !silentU(k)) go(6, k);
            break;
        case 6: {
            if (isConsonant(ch) || ch == '"') return mark(k + 1);
            if (ch == 'u' && k >= 2 && isGQ(at(k - 1))) return mark(k + 1);
            char c2 = at(k + 2), c3 = at(k + 3);
            bool closing = inSet(c2, "lmnrz") &&
                           ((c2 == 'n' && c3 == 'h') || (c2 == 'r' && c3 == 'r') || (isConsonant(c3) && c3 != 'h'));
            return mark(closing ? k + 1 : k);
        }
        }
    }
    // The first letter is reached with a vowel in hand and none before it: it is the stressed
    // one (urro, ilha, tem, quem).
    if (state == 3 || state == 5 || state == 6) mark(candidate);
}

void Translator::spellWord(std::string& out) const {
    for (char ch : word_) {
        out += "[ /_";
        out += ch;
        out += ']';
    }
}

void Translator::translateByRules(std::string& out) const {
    out += '[';
    size_t len = word_.size();
    size_t p = 1;
    std::string unit;
    while (p <= len) {
        char CH = upper(at(p));
        const Rule* selected = nullptr;
        auto code = static_cast<unsigned char>(CH);
        if (code >= 32 && code <= 95) {
            for (const Rule& r : index_[code - 32]) {
                if (matches(r, p) && !swallowsStress(r, p)) {
                    selected = &r;
                    break;
                }
            }
        }
        if (selected) {
            unit = selected->phonemes;
        } else {
            unit = " /_";
            unit += CH;
            if (defaultUnitObserver) defaultUnitObserver(CH);
        }
        char wp = at(p);
        if (isVowel(wp) && wp >= 'A' && wp <= 'Z') {
            for (char& c : unit) {
                if (isVowel(c)) {
                    c = upper(c);
                    break;
                }
            }
        }
        out += unit;
        p += selected ? selected->match.size() : 1;
        if (p <= len) out += '/';
    }
    out += ']';
}

bool Translator::swallowsStress(const Rule& r, size_t p) const {
    // Only the first letter of a match passes its stress to the unit; the marker puts the
    // stress on the second vowel of a pair only where the two are separate syllables
    // (ra-i-nha, con-clu-ir, a-ve-ri-gu-a), so a rule joining them is passed over.
    for (size_t i = 1; i < r.match.size(); ++i) {
        char c = at(p + i);
        if (isVowel(c) && c >= 'A' && c <= 'Z') return true;
    }
    return false;
}

bool Translator::matches(const Rule& r, size_t p) const {
    size_t len = word_.size();
    for (size_t i = 0; i < r.match.size(); ++i) {
        if (p + i > len || upper(at(p + i)) != r.match[i]) return false;
    }
    return leftContextMatches(r.left, p) && rightContextMatches(r.right, p + r.match.size());
}

bool Translator::leftContextMatches(std::string_view ctx, size_t p) const {
    size_t len = word_.size();
    // k is a 1-based index; 0 is the boundary before the word.
    size_t k = p - 1;
    auto inside = [len](size_t k) { return k >= 1 && k <= len; };
    for (size_t i = ctx.size(); i-- > 0;) {
        char c = ctx[i];
        char w = at(k);
        switch (c) {
        case '#':
            if (!inside(k) || !(isVowel(w) || isAccentMark(w))) return false;
            while (inside(k) && (isVowel(at(k)) || isAccentMark(at(k)))) --k;
            break;
        case '%':
            if (inside(k)) return false;
            break;
        case ']':
            if (!inside(k)) return false;
            if (isBackVowel(w)) --k;
            else if (isAccentMark(w) && k >= 2 && isBackVowel(at(k - 1))) k -= 2;
            else return false;
            break;
        case '_':
            if (k == 0) break;
            if (!inside(k)) return false;
            if (isVowel(w)) --k;
            else if (isAccentMark(w) && k >= 2 && isVowel(at(k - 1))) k -= 2;
            else return false;
            break;
        case '|':
            if (!inside(k) || !inSet(w, "nrs")) return false;
            --k;
            break;
        default:
            if (!inside(k) || upper(w) != c) return false;
            --k;
            break;
        }
    }
    return true;
}

bool Translator::rightContextMatches(std::string_view ctx, size_t k) const {
    size_t len = word_.size();
    auto inside = [len](size_t k) { return k >= 1 && k <= len; };
    for (char c : ctx) {
        char w = at(k);
        switch (c) {
        case '#':
            if (!inside(k) || !(isVowel(w) || isAccentMark(w))) return false;
            while (inside(k) && (isVowel(at(k)) || isAccentMark(at(k)))) ++k;
            break;
        case '%':
            if (inside(k)) return false;
            break;
        case '&':
            if (!inside(k) || !inSet(w, "lmnrz")) return false;
            ++k;
            break;
        case '*':
            if (!inside(k) || !isConsonant(w) || w == 'r' || w == 'l') return false;
            break;
        case '+':
            if (!inside(k) || !isFrontVowel(w)) return false;
            ++k;
            if (inside(k) && isAccentMark(at(k))) ++k;
            break;
        case '[':
            if (inside(k) && !(isConsonant(w) && w != 'h')) return false;
            break;
        case '\\':
            if (inside(k) && w == 's') ++k;
            break;
        default:
            if (!inside(k) || upper(w) != c) return false;
            ++k;
            break;
        }
    }
    return true;
}

}  // namespace oralix
