// The agreement measure's pieces: both phoneme alphabets mapped to the common one, and the
// comparison of two words (whole word, stressed vowel, open/closed e/o).
// The command itself runs on the shipped voice in voice_data_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synth/voice_agreement.h"

namespace oralix {
namespace {

// Our phoneme strings and espeak-ng's for the same words meet in the common alphabet.
TEST(VoiceAgreementAlphabet, BothAlphabetsMapToTheCommonOne) {
    // Each row pairs our bracketed phoneme string with espeak-ng's for the same word, and gives
    // the one common-alphabet text both must reduce to. For "porta", our "[ p/O/r/ t/a]" and
    // espeak-ng's "p'O*@-t&" must both become "p'Orta", so espeak-ng's coda vowel leaves no sound
    // of its own.
    struct Case {
        const char* word;
        const char* ours;
        const char* espeak;
        const char* common;
    } cases[] = {
        {"casa", "[ k/A/ z/a]", "k'az&", "k'aza"},
        {"porta (tap, espeak-ng's coda vowel)", "[ p/O/r/ t/a]", "p'O*@-t&", "p'Orta"},
        {"rato (strong r)", "[ rr/A/ t/u]", "x'atU", "R'atu"},
        {"filho (lh as l + y)", "[ f/I/ lh/u]", "f'iljU", "f'ilyu"},
        {"família (unstressed i before a vowel)", "[ f/a/ m/I/ l/i/a]", "f,&m'ilj&", "fam'ilya"},
        {"pão (nasal diphthong)", "[ p/A~w]", "p'&U~", "p'a~w"},
        {"cantam", "[ k/A~/ t/a~w]", "k'&~Nt&U~", "k'a~ta~w"},
        {"tempo (nasal e, closing m)", "[ t/E~/ p/u]", "t'eImpU", "t'e~pu"},
        {"bem (the y of nasal e)", "[ b/E~y]", "b'eIN", "b'e~"},
        {"cama (nasalized before m)", "[ k/A/ m/a]", "k'&~m&", "k'ama"},
        {"chave", "[ x/A/ v/i]", "S'avy", "S'avi"},
        {"tia, dia", "[ tch/I/a dj/I/a]", "tS'i;&dZ'i;&", "tS'iadZ'ia"},
        {"ninho", "[ n/I/ nh/u]", "n'in^U", "n'iJu"},
        {"café (open e)", "[ k/a/ f/E]", "kaf'E", "kaf'E"},
        {"você (closed e)", "[ v/o^/ s/E^]", "vos'e", "vos'e"},
        {"mar (one vowel, no mark)", "[ m/ar]", "m'ar", "m'ar"},
        {"desde (s voiced before d)", "[ d/E^s/ dj/i]", "d'ezdZy", "d'ezdZi"},
        {"quando", "[ kw/A~/ d/u]", "kw'&~NdU", "kw'a~du"},
        {"pai", "[ p/Ay]", "p'aI", "p'ay"},
    };
    // A row passes only when both alphabets land on the same common text, so a mapping change on
    // either side fails the rows it touches.
    for (const auto& c : cases) {
        // The word label names the failing row, since one loop checks all of them.
        SCOPED_TRACE(c.word);
        // The common text marks stress with ' before the vowel, even when our string has no
        // stressed capital: "[ m/ar]" must give "m'ar".
        EXPECT_EQ(commonText(commonFromOurs(c.ours)), c.common);
        EXPECT_EQ(commonText(commonFromEspeak(c.espeak)), c.common);
    }
}

// The natural voice front end's phoneme lines (br1 names, "\xA8" syllable marks, ">" stress)
// meet espeak-ng's in the same alphabet; marker, pause and end-of-word lines are no sounds.
TEST(VoiceAgreementAlphabet, FrontEndPhonemeListMapsToTheCommonOne) {
    using Lines = std::vector<std::string>;
    // Front-end rows are lists of phoneme lines rather than one string. The "casa" row mixes in a
    // marker line, an empty line and "__", which must add nothing to "k'aza".
    struct Case {
        const char* word;
        Lines frontEnd;
        const char* espeak;
        const char* common;
    } cases[] = {
        {"casa (reduced final a)", {";555|CASA", "k", ">a", "\xA8z", "@", "", "__"}, "k'az&", "k'aza"},
        {"porta (r2 the tap)", {"p", ">oo", "r2", "\xA8t", "@"}, "p'O*@-t&", "p'Orta"},
        {"rato (strong r)", {"rr", ">a", "t", "u"}, "x'atU", "R'atu"},
        {"filho (lh as l + y)", {"f", ">i", "lh", "u"}, "f'iljU", "f'ilyu"},
        {"pão", {"p", ">am", "w"}, "p'&U~", "p'a~w"},
        {"tempo (em)", {"t", ">em", "p", "u"}, "t'eImpU", "t'e~pu"},
        {"chave", {"x", ">a", "v", "i"}, "S'avy", "S'avi"},
        {"tia, dia", {"tx", ">i", "@", "dj", ">i", "@"}, "tS'i;&dZ'i;&", "tS'iadZ'ia"},
        {"ninho, já", {"n", ">i", "nh", "u", "j", "a"}, "n'in^UZa", "n'iJuZa"},
        {"café (open e)", {"k", "a", "f", ">ee"}, "kaf'E", "kaf'E"},
        {"você (closed e, final s2)", {"v", "o", "s", ">e", "s2"}, "vos'es", "vos'es"},
        {"mar (one vowel, no mark)", {"m", "a", "r2"}, "m'ar", "m'ar"},
        {"the mark on a consonant stresses the next vowel", {"m", ">\xA8s", "o", "l"}, "ms'ol", "ms'ol"},
    };
    // The same loop as the first test, now over the front end's line lists.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // The front end's lines go through their own conversion, but the expected text is the
        // same, so all three alphabets are held to one result.
        EXPECT_EQ(commonText(commonFromFrontEnd(c.frontEnd)), c.common);
        // The espeak-ng column repeats many strings from the first test, so espeak-ng's mapping is
        // checked twice over.
        EXPECT_EQ(commonText(commonFromEspeak(c.espeak)), c.common);
    }
}

// Unstressed vowels only need to be of the same kind: espeak-ng's "min'inU" matches our "m/e^/
// n/I/ n/u". Stressed vowels must match exactly, so a stressed o that is open in one reading and
// closed in the other fails both the whole-word and the stressed-vowel checks.
TEST(VoiceAgreementAlphabet, ComparesStressedVowelsExactlyAndUnstressedOnesByKind) {
    // same is the whole-word check, stress the stressed-vowel check, counted whether the pair
    // enters the open/closed e/o measure, and openClosed whether it agrees there.
    struct Case {
        const char* what;
        const char* ours;
        const char* espeak;
        bool same, stress, counted, openClosed;
    } cases[] = {
        {"unstressed e and o raised or opened", "[ m/e^/ n/I/ n/u]", "min'inU", true, true, false, false},
        {"pretonic open o", "[ k/o^/ r/A/ s/a~w]", "kO*'as&U~", true, true, false, false},
        {"open against closed stressed e", "[ m/e^/ d/r/O^/ z/a/s]", "m,edR'Oz&s", false, false, true, false},
        {"same closed stressed o", "[ b/O^/ l/u]", "b'olU", true, true, true, true},
        {"stress on another syllable", "[ s/A/ l/a]", "sal'a", false, false, false, false},
        {"a consonant differs", "[ f/i/ x/A/ v/a]", "f,iks'av&", false, true, false, false},
        {"unstressed a against e", "[ k/A/ z/a]", "k'azy", false, true, false, false},
        {"nasal against oral stressed vowel", "[ l/A~]", "l'a", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first argument is always our reading and the second espeak-ng's.
        WordComparison r = compareWords(commonFromOurs(c.ours), commonFromEspeak(c.espeak));
        EXPECT_EQ(r.same, c.same);
        EXPECT_EQ(r.stressAgrees, c.stress);
        // In these rows counted is true only where both readings stress an o, as in "medrosas" and
        // "bolo". Rows stressing a, i or a nasal vowel, or stressing different syllables, stay out
        // of the measure.
        EXPECT_EQ(r.openClosedCounted, c.counted);
        EXPECT_EQ(r.openClosedAgrees, c.openClosed);
    }
}

}  // namespace
}  // namespace oralix
