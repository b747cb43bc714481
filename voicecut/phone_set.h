// The natural voice's phones: our names (those the front end writes), the espeak-ng pt-br
// phoneme each is recorded from, its kind and a word that has it.
#pragma once

#include <span>
#include <string_view>

namespace oralix {

enum class PhoneKind {
    Consonant,  // may start a syllable
    Coda,       // only ends a syllable: s2 and r2
    Vowel,
    Glide,      // y and w, the second part of a diphthong or the first of "quatro"
    Silence,    // _
};

struct VoicePhone {
    std::string_view name;     // ours, as in the voice file and portug.dfn
    std::string_view espeak;   // espeak-ng's mnemonic in phoneme input ("" for silence)
    PhoneKind kind;
    std::string_view example;  // a word with the phone, Windows-1252
};

// Every phone, in a fixed order (the order diphones are recorded in).
std::span<const VoicePhone> voicePhones();
// The phone of that name, or nullptr.
const VoicePhone* findPhone(std::string_view name);
// Spoken without voice: the stops p t k, the fricatives f s x s2 and the strong r, the affricate
// tx. Their marks are unvoiced whatever the recording's periodicity (espeak-ng's noise can
// repeat at the pitch period, which would make its stretches pitch periods).
bool isVoiceless(const VoicePhone& phone);

}  // namespace oralix
