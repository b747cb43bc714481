#include "voicecut/carrier.h"

namespace oralix {
namespace {

using K = PhoneKind;

const VoicePhone& named(std::string_view name) { return *findPhone(name); }

// What goes before a phone so that it stands in its usual place.
std::vector<const VoicePhone*> leftContext(const VoicePhone& p) {
    switch (p.kind) {
        case K::Vowel: return {&named("t")};
        case K::Consonant: return {&named("a")};
        case K::Glide:
        case K::Coda: return {&named("t"), &named("a")};
        case K::Silence: break;
    }
    return {};
}

// What goes after the second phone of the pair.
std::vector<const VoicePhone*> rightContext(const VoicePhone& first, const VoicePhone& second) {
    switch (second.kind) {
        case K::Vowel:
        case K::Coda: return {&named("t"), &named("a")};
        case K::Consonant: return {&named("a")};
        case K::Glide:
            if (first.kind == K::Vowel || first.kind == K::Glide) return {&named("t"), &named("a")};
            return {&named("a")};
        case K::Silence: break;
    }
    return {};
}

// espeak reads the longest mnemonic it knows, so t followed by S would be read as tS (and t
// followed by s as its ts): a syllable mark keeps such neighbours apart. The mark changes the
// carrier's syllables and timing, so it goes only where it is needed.
bool needsSeparator(const VoicePhone& a, const VoicePhone& b) {
    static constexpr std::string_view espeakOnly[] = {"ts", "dz"};
    const std::string joined = std::string(a.espeak) + std::string(b.espeak);
    for (const VoicePhone& p : voicePhones())
        if (p.espeak.size() > a.espeak.size() && joined.starts_with(p.espeak)) return true;
    for (std::string_view m : espeakOnly)
        if (m.size() > a.espeak.size() && joined.starts_with(m)) return true;
    return false;
}

size_t chooseStress(const Carrier& c, size_t secondIndex) {
    auto isVowel = [&](size_t i) { return c.phones[i]->kind == K::Vowel; };
    if (!c.startsWithPause && isVowel(c.firstIndex)) return c.firstIndex;
    if (!c.endsWithPause && secondIndex < c.phones.size() && isVowel(secondIndex)) return secondIndex;
    // A coda or a glide belongs to the syllable of the vowel before it: that one is stressed.
    const VoicePhone& first = *c.phones[c.firstIndex];
    if (!c.startsWithPause && (first.kind == K::Coda || first.kind == K::Glide))
        for (size_t i = c.firstIndex; i-- > 0;)
            if (isVowel(i)) return i;
    for (size_t i = secondIndex; i < c.phones.size(); ++i)
        if (isVowel(i)) return i;
    for (size_t i = c.phones.size(); i-- > 0;)
        if (isVowel(i)) return i;
    return c.phones.size();  // no vowel at all
}

}  // namespace

Carrier carrierFor(const PhonePair& pair) {
    const VoicePhone& a = *pair.first;
    const VoicePhone& b = *pair.second;
    Carrier c;
    if (a.kind == K::Silence && b.kind == K::Silence) return c;
    c.startsWithPause = a.kind == K::Silence;
    c.endsWithPause = b.kind == K::Silence;
    if (!c.startsWithPause) {
        c.phones = leftContext(a);
        c.firstIndex = c.phones.size();
        c.phones.push_back(&a);
    }
    if (!c.endsWithPause) {
        c.phones.push_back(&b);
        for (const VoicePhone* p : rightContext(c.startsWithPause ? named("_") : a, b)) c.phones.push_back(p);
    }
    const size_t secondIndex = c.startsWithPause ? 0 : c.firstIndex + 1;
    c.stressed = chooseStress(c, secondIndex);

    c.phonemeInput = "[[";
    for (size_t i = 0; i < c.phones.size(); ++i) {
        if (i > 0 && needsSeparator(*c.phones[i - 1], *c.phones[i])) c.phonemeInput += '-';
        if (i == c.stressed) c.phonemeInput += '\'';
        c.phonemeInput += c.phones[i]->espeak;
    }
    c.phonemeInput += "]]";
    return c;
}

}  // namespace oralix
