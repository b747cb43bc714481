/*
 * Holds the fixed table of the natural voice's phones, each with our name, the espeak-ng mnemonic
 * it is recorded from, its kind and an example word, and looks phones up by name or by voicing.
 */
#include "voicecut/phone_set.h"

namespace oralix {
namespace {

using K = PhoneKind;

// The mnemonics are those `espeak-ng -v pt-br -x` writes for the example words.
constexpr VoicePhone kPhones[] = {
    {"p", "p", K::Consonant, "pato"},
    {"b", "b", K::Consonant, "bato"},
    {"t", "t", K::Consonant, "tato"},
    {"d", "d", K::Consonant, "dado"},
    {"k", "k", K::Consonant, "casa"},
    {"g", "g", K::Consonant, "gato"},
    {"f", "f", K::Consonant, "faca"},
    {"v", "v", K::Consonant, "vaca"},
    {"s", "s", K::Consonant, "saco"},
    {"z", "z", K::Consonant, "zero"},
    {"x", "S", K::Consonant, "ch\xe1"},
    {"j", "Z", K::Consonant, "j\xe1"},
    {"m", "m", K::Consonant, "mato"},
    {"n", "n", K::Consonant, "nada"},
    {"nh", "n^", K::Consonant, "banho"},
    {"l", "l", K::Consonant, "lado"},
    {"lh", "l^", K::Consonant, "filho"},
    {"r", "*", K::Consonant, "caro"},
    {"rr", "x", K::Consonant, "carro"},
    {"tx", "tS", K::Consonant, "tia"},
    {"dj", "dZ", K::Consonant, "dia"},
    {"s2", "s", K::Coda, "mas"},
    {"r2", "r", K::Coda, "mar"},
    {"a", "a", K::Vowel, "p\xe1"},
    {"@", "&", K::Vowel, "casa"},
    {"am", "&~", K::Vowel, "l\xe3"},
    {"e", "e", K::Vowel, "p\xea"},
    {"ee", "E", K::Vowel, "p\xe9"},
    {"em", "e~", K::Vowel, "tempo"},
    {"i", "i", K::Vowel, "vi"},
    {"im", "i~", K::Vowel, "lindo"},
    {"o", "o", K::Vowel, "av\xf4"},
    {"oo", "O", K::Vowel, "av\xf3"},
    {"om", "o~", K::Vowel, "som"},
    {"u", "u", K::Vowel, "tu"},
    {"um", "u~", K::Vowel, "um"},
    {"y", "j", K::Glide, "pai"},
    {"w", "w", K::Glide, "pau"},
    {"_", "", K::Silence, "(pausa)"},
};

}  // namespace

// The span views the static table, so pointers into it stay valid for the whole program; the
// carrier and inventory code keep such pointers.
std::span<const VoicePhone> voicePhones() { return kPhones; }

// A linear scan over our names, not espeak's mnemonics: "x" finds the phone recorded from espeak's
// S, and "_" finds silence.
const VoicePhone* findPhone(std::string_view name) {
    for (const VoicePhone& phone : voicePhones())
        if (phone.name == name) return &phone;
    return nullptr;
}

bool isVoiceless(const VoicePhone& phone) {
    // Matched by our name, so s2 counts as voiceless while z, b, d, g and the tap r do not.
    for (std::string_view name : {"p", "t", "k", "f", "s", "x", "s2", "rr", "tx"})
        if (phone.name == name) return true;
    return false;
}

}  // namespace oralix
