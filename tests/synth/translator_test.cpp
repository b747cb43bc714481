// The text-to-phoneme translator: file readers, clean-up, exceptions with the suffix rule,
// stress marking, spelling, rule contexts and the output format.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "synth/translator.h"

namespace oralix {
namespace {

using namespace std::string_literals;

// A small rule set in the file format: s between vowels, ss, ch, c before front vowels,
// qu, initial r, final l, the accented a.
const char* kRules =
    "; test rules\r\n"
    "#(S)#=z\r\n"
    "(SS)=s\r\n"
    "(S)=s\r\n"
    "(CH)=x\r\n"
    "(C)+=s\r\n"
    "(C)=k\r\n"
    "(QU)+=k\r\n"
    "(QU)=kw\r\n"
    "(A')=A\r\n"
    "(A)=a\r\n"
    "(E)=e\r\n"
    "(I)=i\r\n"
    "(O)=o\r\n"
    "(U)=u\r\n"
    "(L)%=w\r\n"
    "(L)=l\r\n"
    "%(R)=rr\r\n"
    "(R)=r\r\n"
    "(T)=t\r\n"
    "(Z)=z\r\n"
    "\r\n"
    "(')=\r\n";

// Each test gets a fresh Translator loaded with kRules. Its output puts every word in brackets,
// separates phonemes with "/" and writes the stressed vowel in upper case.
class Translate : public ::testing::Test {
protected:
    Translate() { t.loadRulesText(kRules); }
    Translator t;
};

// For "casa" the marker stresses the vowel before the last one (cAsa), "(C)=k" applies because no
// front vowel follows, "#(S)#=z" voices the s between vowels, and "(A')=A" / "(A)=a" give
// "[k/A/z/a]".
TEST_F(Translate, WordsToPhonemes) {
    struct Case {
        const char* text;
        std::string phonemes;
    } cases[] = {
        {"casa", "[k/A/z/a]"},
        {"casas", "[k/A/z/a/s]"},
        {"sol", "[s/O/w]"},
        {"rato", "[rr/A/t/o]"},
        {"aqui", "[a/k/I]"},
        {"quota", "[kw/O/t/a]"},
        {"assa", "[A/s/a]"},
        {"ch\xE1", "[x/A]"},  // accented: no automatic mark, the rule gives the stress
        {"Casa Rosa", "[k/A/z/a][rr/O/z/a]"},
        {"", ""},
        {"    ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(t.translateText(c.text), c.phonemes) << c.text;
    // N has no rule in kRules, so the translator emits its default unit: a space, "/_", and the
    // upper-cased letter.
    EXPECT_EQ(t.translateText("cinco"), "[s/I/ /_N/k/o]") << "no rule for n: the default unit";
}

// A word with no vowels is spelled: each character becomes its own bracket holding " /_" and the
// lower-case character.
TEST_F(Translate, SpellingAndSingleCharacters) {
    EXPECT_EQ(t.translateText("bcd"), "[ /_b][ /_c][ /_d]") << "consonants only, lower case";
    EXPECT_EQ(t.translateText("w"), "[ /_w]") << "a lone w stays w";
    EXPECT_EQ(t.translateText("y"), t.translateText("i")) << "a lone y reads as i";
    // The "s" literals keep the embedded code 0 in the expected string. A C string would end
    // there.
    EXPECT_EQ(t.translateText("a\x01" "a"), "[a][ /_\0][a]"s) << "a control character splits the word";
    EXPECT_EQ(t.translateText("\x9B"), "[ /_\0]"s) << "a byte without replacement is spelled as code 0";
    EXPECT_EQ(t.translateText("?"), "[ /_?]") << "a pause sign alone is spelled";
    // The apostrophe can't start a word, so it makes an empty bracket of its own and "a" follows
    // as a separate word.
    EXPECT_EQ(t.translateText("'a"), "[][a]") << "an accent mark cannot start a word";
}

TEST_F(Translate, LongWordsAreSplitNotOverrun) {
    std::string word(300, 'a');
    std::string out = t.translateText(word);
    // Two brackets show the 300-character word was split after 256 characters and not written past
    // that limit.
    EXPECT_EQ(std::count(out.begin(), out.end(), '['), 2) << "256 characters, then the rest as a second word";
    // The counts of lower- and upper-case a together equal 300, so no character was lost at the
    // split, including the one upper-cased by stress.
    EXPECT_EQ(std::count(out.begin(), out.end(), 'a') + std::count(out.begin(), out.end(), 'A'), 300);
}

// cleanText works without a loaded rule set. In these cases a leading w becomes u unless it stands
// alone, and y becomes i unless it stands alone before a full stop. An apostrophe after d is
// dropped but one after l is kept. Control characters and bytes with no replacement become " \0 ".
// Some accented bytes turn into a letter followed by a mark such as "'" or "~".
TEST(TranslatorClean, CharacterCleanUp) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"wagner", "uagner"},     {"w", "w"},           {"a w b", "a w b"},   {"yara", "iara"},
        {"y", "i"},               {"a y", "a i"},       {"y.", "y."},         {"d'agua", "dagua"},
        {"D'A", "DA"},            {"l'a", "l'a"},       {"\x01", " \0 "s},    {"\xE7\xC7", "ssss"},
        {"\xF1", "nh"},           {"\xE1", "a'"},       {"\x9B", " \0 "s},    {"\xAB", "\xAA"},
        {"\xE3o", "a~o"},         {"\x81", "u\""},      {"\x98", "y-"},       {"\xC5", "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(Translator::cleanText(c.in), c.out) << c.in;
}

// markStress edits the word in place and takes the vowel count from the caller. With a count of 0,
// as for "bcd", the word comes back unchanged.
TEST(TranslatorStress, MarksTheStressedVowel) {
    struct Case {
        const char* word;
        int vowels;
        const char* marked;
    } cases[] = {
        {"casa", 2, "cAsa"},     {"papai", 3, "papAi"},   {"aqui", 3, "aquI"},     {"rainha", 3, "raInha"},
        {"sol", 1, "sOl"},       {"tudo", 2, "tUdo"},     {"ela", 2, "Ela"},       {"mar", 1, "mAr"},
        {"animal", 3, "animAl"}, {"falar", 2, "falAr"},   {"homem", 2, "hOmem"},   {"jardim", 2, "jardIm"},
        {"batom", 2, "batOm"},   {"caju", 2, "cajU"},     {"pais", 2, "pAis"},     {"saude", 3, "sAude"},
        {"ruim", 2, "rUim"},     {"raiz", 2, "raIz"},     {"quero", 3, "quEro"},   {"segui", 3, "seguI"},
        {"casas", 2, "cAsas"},   {"bcd", 0, "bcd"},       {"tchau", 2, "tchAu"},
    };
    for (const auto& c : cases) {
        std::string w = c.word;
        Translator::markStress(w, c.vowels, false);
        EXPECT_EQ(w, c.marked) << c.word;
    }
    // When the third argument is true, the word already carries an accent and no automatic mark is
    // added.
    std::string w = "cafe'";
    Translator::markStress(w, 2, true);
    EXPECT_EQ(w, "cafe'") << "an accented word is not marked";
}

// Where the scan used to leave a word without stress: the silent u of gu/qu taken for the vowel
// before the last, a first vowel that is the stressed one, the diaeresis of gü/qü, a one-syllable
// word. The rest of the table must read as before (frequente, aqui, linguiça, aguentar, quieto).
TEST(TranslatorStress, SilentUFirstVowelsAndMonosyllables) {
    struct Case {
        const char* word;
        const char* marked;
    } cases[] = {
        {"dengue", "dEngue"},         {"tonifique", "tonifIque"}, {"saques", "sAques"},
        {"albuquerque", "albuquErque"}, {"persigues", "persIgues"}, {"ataquem", "atAquem"},
        {"quem", "quEm"},             {"urro", "Urro"},           {"untes", "Untes"},
        {"ilhem", "Ilhem"},           {"ilha", "Ilha"},           {"uva", "Uva"},
        {"tranqu\"ilo", "tranqu\"Ilo"}, {"sagu\"i", "sagu\"I"},     {"mar", "mAr"},
        {"tem", "tEm"},               {"bom", "bOm"},             {"fim", "fIm"},
        {"ah", "Ah"},                 {"luz", "lUz"},             {"frequente", "frequEnte"},
        {"aqui", "aquI"},             {"linguissa", "linguIssa"}, {"aguentar", "aguentAr"},
        {"quieto", "quiEto"},         {"enxaguo", "enxagUo"},     {"averigua", "averigUa"},
        {"seguinte", "seguInte"},     {"de", "de"},               {"que", "que"},
        {"os", "os"},                 {"com", "com"},             {"a`s", "a`s"},
    };
    // Only plain lower-case vowels are counted. The diaeresis mark after u in "tranqu\"ilo" and
    // the grave in "a`s" add nothing to the count passed to markStress.
    auto isVowel = [](char ch) { return std::string_view("aeiou").find(ch) != std::string_view::npos; };
    for (const auto& c : cases) {
        std::string w = c.word;
        auto vowels = static_cast<int>(std::count_if(w.begin(), w.end(), isVowel));
        Translator::markStress(w, vowels, false);
        EXPECT_EQ(w, c.marked) << c.word;
    }
    // The words that stay unmarked in the table, such as "de", "que", "os" and "com", are the
    // function words this check recognises. Any case matches, while a longer word such as "dez"
    // does not.
    EXPECT_TRUE(Translator::isUnstressedWord("De")) << "either case";
    EXPECT_FALSE(Translator::isUnstressedWord("dez"));
}

// The marker stresses the second vowel of a pair only where the two are separate syllables; a
// rule that would join them is passed over, so the stress reaches the phonemes.
TEST(TranslatorRules, ARuleNeverSwallowsTheStressedVowel) {
    Translator t;
    // The diphthong rules "(AI)" and "(UI)" come before the single vowels, so they would win
    // wherever the stress did not stop them. "(GU)A" needs an a after the match.
    t.loadRulesText("(AI)=ay\n(UI)=uy\n(GU)A=gw\n(NH)=nh\n(A`)=a\n(A)=a\n(I)=i\n(U)=u\n(E)=e\n(G)=g\n(N)=n\n(R)=r\n"
                    "(P)=p\n(V)=v\n(Z)=z\n(L)=l\n(C)=k\n(Q)=k\n(S)=s\n(D)=d\n(O)=o\n");
    struct Case {
        const char* text;
        const char* phonemes;
    } cases[] = {
        {"papai", "[p/a/p/Ay]"},              // a falling diphthong keeps its rule
        {"rainha", "[r/a/I/nh/a]"},           // ra-i-nha
        {"concluir", "[k/o/n/k/l/u/I/r]"},    // con-clu-ir
        {"raiz", "[r/a/I/z]"},
        {"averigua", "[a/v/e/r/i/g/U/a]"},    // a-ve-ri-gu-a
        {"aguardar", "[a/gw/a/r/d/A/r]"},     // the stress elsewhere: gu-a is one syllable
        {"\xE0s", "[a/s]"},                   // the crase is a function word
        {"\xE0quele", "[a/k/u/E/l/e]"},        // its grave marks no stress
    };
    // Where the marker upper-cases the second vowel of a pair, the pair rule no longer matches and
    // each vowel gets its own phoneme, as in "[r/a/I/nh/a]".
    for (const auto& c : cases) EXPECT_EQ(t.translateText(c.text), c.phonemes) << c.text;
}

TEST(TranslatorRules, CharactersWithoutARuleAreTold) {
    Translator t;
    t.loadRulesText("(A)=a\n(S)=s\n");
    std::string told;
    // The observer gets the upper-cased character that fell back to the default unit. Here only C
    // does, once, because spelled words like "bcd" are not reported.
    t.defaultUnitObserver = [&told](char ch) { told += ch; };
    EXPECT_EQ(t.translateText("casa"), "[ /_C/A/s/a]");
    EXPECT_EQ(t.translateText("bcd"), "[ /_b][ /_c][ /_d]") << "a spelled word is no default unit";
    EXPECT_EQ(told, "C");
}

// Whether a rule for b with the given contexts fires in a word.
bool fires(const std::string& rule, const char* word) {
    // The single rule writes "!", and default units are a space, "/_" and a letter, so a "!" in
    // the output can only come from this rule.
    Translator t;
    t.loadRulesText(rule + "=!\n");
    return t.translateText(word).find('!') != std::string::npos;
}

// The cases show some context signs. "#" needs vowels next to the match, "%" needs the word's
// edge, and "+" needs e or i, accented or not. "(b)" never fires because rules are indexed by
// upper-case letters.
TEST(TranslatorContexts, SpecialCharacters) {
    struct Case {
        const char* rule;
        const char* word;
        bool fires;
    } cases[] = {
        {"#(B)", "aab", true},    {"#(B)", "xba", false},   {"#X(B)", "axba", true},  {"#X(B)", "xxba", false},
        {"%(B)", "ba", true},     {"%(B)", "aba", false},   {"(B)%", "ab", true},     {"(B)%", "aba", false},
        {"](B)", "ab", true},     {"](B)", "eb", false},    {"](B)", "a'b", true},    {"]](B)", "oab", true},
        {"](B)", "e'b", false},   {"_(B)", "ba", true},     {"_(B)", "eb", true},     {"_(B)", "xba", false},
        {"_(B)", "e'b", true},    {"|(B)", "anba", true},   {"|(B)", "atba", false},  {"(B)&", "abla", true},
        {"(B)&", "abta", false},  {"(B)&", "ab", false},    {"(B)*", "abta", true},   {"(B)*", "abla", false},
        {"(B)*", "abra", false},  {"(B)*", "ab", false},    {"(B)*T", "abta", true},  {"(B)+", "abe", true},
        {"(B)+", "abi'", true},   {"(B)+", "aba", false},   {"(B)+X", "abe'xa", true}, {"(B)+X", "abexa", true},
        {"(B)[", "ab", true},     {"(B)[", "abta", true},   {"(B)[", "abha", false},  {"(B)[", "aba", false},
        {"(B)\\%", "abs", true},  {"(B)\\%", "ab", true},   {"(B)\\A", "absa", true}, {"(B)\\A", "aba", true},
        {"(B)#%", "abao", true},  {"(B)#X", "abaex", true}, {"(BA)", "aba", true},    {"(BA)", "ab", false},
        {"A(B)", "ab", true},     {"A(B)", "eb", false},    {"(B)A", "ab", false},    {"(b)", "ab", false},
        {"(B)|", "abn", false},   {"&(B)", "nba", false},
    };
    for (const auto& c : cases) EXPECT_EQ(fires(c.rule, c.word), c.fires) << c.rule << " in " << c.word;
}

TEST(TranslatorRules, FileFormat) {
    Translator t;
    t.loadRulesText("ABCDEFG(HIJKLMN)OPQRSTU=0123456789ABCDEF|comment\n"
                    "(X=y\n"       // no ")": the match runs to the end
                    "A\n"          // all left context: no match, not kept
                    "()=e\n"       // empty match: not kept
                    "(\x80)=e\n"   // outside the index: not kept
                    "(q)=e\n"      // lower case: outside the index
                    "\n"
                    ";(B)=b\n"
                    "(V)=\n");
    // Three rules are kept: the long one, "(X=y" and "(V)=". The comment line, the blank line and
    // every rule with no usable upper-case match are dropped.
    EXPECT_EQ(t.ruleCount(), 3u);
    // V's rule gives an empty phoneme that still takes its "/" separator. The next letter, A, has
    // no rule, so it falls to the default unit.
    EXPECT_EQ(t.translateText("va"), "[/ /_A]") << "an empty output and the default unit";
    EXPECT_EQ(t.translateText("hijklmn"), "[ /_H/ /_I/ /_J/ /_K/ /_L/ /_M/ /_N]") << "contexts not met";
    // Loading again replaces the old rule set, so A falls back to the default unit. The
    // 16-character output is cut to its first 11 characters.
    t.loadRulesText("(HIJKL)=0123456789ABCDEF\n");
    EXPECT_EQ(t.translateText("hijklaa"), "[0123456789A/ /_A/ /_A]") << "phonemes keep 11 characters";
}

TEST(TranslatorExceptions, SubstitutionAndSuffixes) {
    Translator t;
    t.loadRulesText("(A)=a\n(E)=e\n(I)=i\n(O)=o\n(Z)=z\n(K)=k\n(S)=s\n(M)=m\n(X)=x\n");
    t.loadExceptionsText("kasa=kaza\n"
                         "\n"
                         "xi=ix|comment\n"
                         "dup=first\n"
                         "dup=second\n"
                         "nada\n"
                         "em=ei\n");
    // Six lines hold an entry, but the two "dup" lines count once. The later line replaces the
    // earlier one, so the count is 5.
    EXPECT_EQ(t.exceptionCount(), 5u);
    EXPECT_EQ(t.translateText("kasa"), "[k/A/z/a]");
    // A trailing s is stripped and the rest looked up. The singular's replacement is then
    // translated and the s added back.
    EXPECT_EQ(t.translateText("kasas"), "[k/A/z/a/s]") << "singular's alias and the s";
    EXPECT_EQ(t.translateText("kasass"), "[k/A/z/a/s/s]");
    EXPECT_EQ(t.translateText("kasam"), "[k/A/z/a/m]") << "m is a suffix as well";
    EXPECT_EQ(t.translateText("xi"), "[I/x]");
    EXPECT_EQ(t.translateText("dup"), "[s/e/ /_C/O/ /_N/ /_D]") << "the later line wins";
    // A line without "=" stores the whole line as the key, so the plain word "nada" is not found
    // and goes through the rules.
    EXPECT_EQ(t.translateText("nada"), "[ /_N/A/ /_D/a]") << "a line without = holds the word \"nada|\"";
    EXPECT_EQ(t.translateText("sasa"), "[s/A/s/a]") << "not in the dictionary";
    EXPECT_EQ(t.translateText("ems"), "[E/i/s]") << "one vowel, not a function word: marked";
    // When stripping suffix letters leaves nothing, no lookup succeeds. The vowel-less word is
    // then spelled letter by letter.
    EXPECT_EQ(t.translateText("ssss"), "[ /_s][ /_s][ /_s][ /_s]") << "all suffix, nothing found";
}

TEST(TranslatorExceptions, LimitsAndLongLines) {
    Translator t;
    std::string file;
    for (int i = 0; i < 15010; ++i) file += "w" + std::to_string(i) + "=x\n";
    t.loadExceptionsText(file);
    // 15010 distinct lines are offered and only the first 15000 are kept.
    EXPECT_EQ(t.exceptionCount(), 15000u);

    t.loadRulesText("(A)=a\n(S)=s\n");
    // The line is cut to 255 characters. "a=" takes two of them, which leaves 253 a's as the
    // replacement, and the s of "as" is appended after it.
    t.loadExceptionsText("a=" + std::string(400, 'a') + "\n");
    std::string out = t.translateText("as");
    EXPECT_EQ(std::count(out.begin(), out.end(), 'a') + std::count(out.begin(), out.end(), 'A'), 253)
        << "the line keeps 255 characters";
    t.loadExceptionsText("b=" + std::string(253, 'a') + "\n");
    // The 253-character replacement plus four suffix s's passes the 256-character word limit. The
    // expected size shows the output stays bounded and the overflow is not written past the word.
    out = t.translateText("bssss");
    EXPECT_EQ(out.size(), 2u + 256 + 255) << "a replacement never overruns the word";
}

}  // namespace
}  // namespace oralix
