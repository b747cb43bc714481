// The stress scan: a small state machine run over the word from its last letter.
#include "frontend/word_stress.h"

#include <string>

#include "frontend/letter_classes.h"

namespace oralix::frontend {

namespace {

char lowerLatin1(char c) {
    auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) return static_cast<char>(u + 32);
    return c;
}

enum class Scan {
    Start,            // nothing but final s read yet
    AfterFinalVowel,  // after a final a, e or o
    SeekVowel,        // seeking the vowel before
    CandidateIU,      // an i or u before, taken for now
    AfterUFinal,      // the final vowel has a u before it
    UBeforeCandidate,
    FinalU,
    FinalI,
    UBeforeFinalI,
    FinalConsonant,
    FinalM,
};

bool isAEO(char c) { return isIn(c, "aeo"); }
bool isGQ(char c) { return c == 'g' || c == 'q'; }

// True when the i or u at the 1-based place b, after a vowel, is a syllable of its own: an l,
// m, n, r or z follows it in the same syllable (ainda, caindo, concluindo, Coimbra, rainha).
bool closedHiatus(const std::string& w, int b) {
    auto next = static_cast<size_t>(b);
    return next < w.size() && isIn(w[next], "lmnrz") && (next + 1 == w.size() || isConsonant(w[next + 1]));
}

}  // namespace

int wordStress(std::string_view word) {
    std::string w;
    w.reserve(word.size());
    bool stressVowel = false;
    for (char c : word) {
        w += lowerLatin1(c);
        stressVowel = stressVowel || isStressVowel(w.back());
    }
    const int n = static_cast<int>(w.size());
    for (int k = n; k >= 1; --k)
        if (isAccentedVowel(w[k - 1])) return k;
    if (!stressVowel) return 0;

    Scan state = Scan::Start;
    int b = 0;
    for (int k = n; k >= 1; --k) {
        const char c = w[k - 1];
        switch (state) {
        case Scan::Start:
            if (isAEO(c)) b = k, state = Scan::AfterFinalVowel;
            else if (c == 'i') b = k, state = Scan::FinalI;
            else if (c == 'u') b = k, state = Scan::FinalU;
            else if (c == 'm') state = Scan::FinalM;
            // "-ns" is the plural of "-m" (homem, homens; jardim, jardins): read the n as the m.
            else if (c == 'n' && k == n - 1 && w[n - 1] == 's') state = Scan::FinalM;
            else if (c != 's') state = Scan::FinalConsonant;
            break;
        case Scan::AfterFinalVowel:
            if (c == 'u') state = Scan::AfterUFinal;
            // An i between a vowel and the final one is the glide of a diphthong (ideia,
            // praia, apoio, cuia, passeiem): the vowel before it is stressed, unless that is
            // the silent u of gu/qu (seguia).
            else if (c == 'i' && k >= 2 && isIn(w[k - 2], "aeou") && !(w[k - 2] == 'u' && k >= 3 && isGQ(w[k - 3])))
                return k - 1;
            else if (isStressVowel(c)) return k;
            else state = Scan::SeekVowel;
            break;
        case Scan::SeekVowel:
            if (isAEO(c)) return k;
            if (c == 'i' || c == 'u') b = k, state = Scan::CandidateIU;
            break;
        case Scan::CandidateIU:
            if (isAEO(c)) return closedHiatus(w, b) ? b : k;
            if (c != 'u') return b;
            state = Scan::UBeforeCandidate;
            break;
        case Scan::AfterUFinal:
            if (!isGQ(c)) return k + 1;
            b = k + 2, state = Scan::SeekVowel;
            break;
        case Scan::UBeforeCandidate:
            if (isGQ(c)) return k + 2;
            return closedHiatus(w, b) ? b : k + 1;
        case Scan::FinalU:
            if (isIn(c, "aeio")) return k;
            return b;
        case Scan::FinalI:
            // Only the vowel just before the final i makes a diphthong with it: one before
            // that is a syllable of its own (passeei, rodeais).
            if (isAEO(c) && w[static_cast<size_t>(b) - 1] != 'i') return b;
            if (isAEO(c)) b = k;
            else if (c == 'u') state = Scan::UBeforeFinalI;
            else return b;
            break;
        case Scan::UBeforeFinalI:
            if (isGQ(c)) return k + 2;
            // A u before a final ai, ei, oi is a glide (situei, espirituais); before the final
            // i alone it is the stressed vowel (possui).
            return w[static_cast<size_t>(b) - 1] == 'i' ? k + 1 : b;
        case Scan::FinalConsonant:
            if (isStressVowel(c)) return k;
            break;
        case Scan::FinalM:
            if (isIn(c, "iou")) return k;
            if (isIn(c, "ae")) b = k, state = Scan::AfterFinalVowel;
            else state = Scan::Start;
            break;
        }
    }
    return b;
}

}  // namespace oralix::frontend
