#include "voicecut/inventory.h"

namespace oralix {
namespace {

bool isSounding(const VoicePhone& p) {
    return p.kind == PhoneKind::Consonant || p.kind == PhoneKind::Vowel || p.kind == PhoneKind::Glide;
}
bool isVocalic(const VoicePhone& p) { return p.kind == PhoneKind::Vowel || p.kind == PhoneKind::Glide; }

// Consonants that end a syllable inside a word before another consonant: the stops and f/v of
// learned words (apto, pneu, ritmo, pacto, digno, afta, advogado) and of the clusters with r
// and l (prato, bloco, frio); s, m and n, which the front end writes for a syllable-final s
// inside a word (festa, Alasca, Osvaldo) and for some nasal codas (Olímpia, Bisâncio,
// alfândega). Other consonants end a syllable only as s2 and r2 (or l spoken w), so a pair such
// as lh-p or z-t never occurs.
bool endsClusters(const VoicePhone& p) {
    static constexpr std::string_view names[] = {"p", "b", "t", "d", "k", "g", "f", "v", "s", "m", "n"};
    for (std::string_view n : names)
        if (p.name == n) return true;
    return false;
}
bool isStop(const VoicePhone& p) {
    return p.name == "p" || p.name == "b" || p.name == "t" || p.name == "d" || p.name == "k" || p.name == "g";
}

bool wanted(const VoicePhone& a, const VoicePhone& b) {
    using K = PhoneKind;
    if (a.kind == K::Silence) return b.kind != K::Coda;      // _-_ and every onset after a pause
    // Any phone may end an utterance but l: espeak-ng gives a final l no sound (a Brazilian
    // syllable-final l is spoken w, and the front end writes it so).
    if (b.kind == K::Silence) return a.name != "l";
    if (isSounding(a) && isSounding(b)) {
        if (a.kind == K::Consonant && b.kind == K::Consonant) return endsClusters(a);
        // espeak-ng gives l no length of its own before a glide (both start at one instant), so
        // l-y and l-w cannot be cut; no Portuguese word asks for them (l before a vowel is l-i or
        // l-u, and a syllable-final l is spoken w).
        if (a.name == "l" && b.kind == K::Glide) return false;
        return true;
    }
    if (b.kind == K::Coda) {
        if (isVocalic(a)) return true;                        // mas, mar, mais, Mauro's r2
        // bíceps, tórax; perspectiva; absténs (the front end's n before a final s)
        if (b.name == "s2") return isStop(a) || a.name == "r2" || a.name == "n" || a.name == "m";
        return false;
    }
    // a is s2 or r2: before a consonant or a pause. Before a vowel the front end links them
    // (s2 becomes z, r2 becomes the tap r), so s2-vowel and r2-vowel are never asked for.
    return b.kind == K::Consonant;
}

}  // namespace

std::string PhonePair::name() const { return std::string(first->name) + "-" + std::string(second->name); }

std::vector<PhonePair> diphoneInventory() {
    std::vector<PhonePair> pairs;
    for (const VoicePhone& a : voicePhones())
        for (const VoicePhone& b : voicePhones())
            if (wanted(a, b)) pairs.push_back({&a, &b});
    return pairs;
}

}  // namespace oralix
