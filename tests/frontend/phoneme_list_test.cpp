// The phoneme list of coded tokens: markers, stress marks, pauses, word linking, and the
// shipped rules and exceptions on words whose phonemes are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "frontend/letter_rules.h"
#include "frontend/phoneme_list.h"
#include "platform/environment.h"
#include "tests/frontend/frontend_text.h"

namespace oralix::testing {
namespace {

using frontend::buildPhonemeList;
using frontend::FrontEndRules;
using Lines = std::vector<std::string>;

// A small rule set: one phoneme a letter, with a word-final r2 and s2, an s between vowels
// read z, an x and a y of two phonemes, syllable marks and a silent h.
FrontEndRules plSmallRules(const char* exceptions = "") {
    FrontEndRules rules;
    rules.load(feText(
                   "(A)=a\n(Á)=a\n(E)=e\n(I)=i\n(O)=o\n(U)=u\n(ÃO)=am&w\n"
                   "(R)%=r2\n(R)=r\n(S)%=s2\n#(S)#=z\n(S)=s\n(X)=k&\xA8s\n(H)=\n"
                   "(Y)=\xA8i&y\n(B)=b\n(C)=k\n(D)=d\n(L)=l\n(M)=m\n(N)=n\n(P)=\xA8p\n(T)=t\n(Z)=z\n"),
               feText(exceptions));
    return rules;
}

// Tokens and lines in UTF-8.
Lines plBuild(const Lines& tokens, const FrontEndRules& rules) {
    Lines coded, utf8;
    for (const std::string& token : tokens) coded.push_back(feText(token.c_str()));
    for (const std::string& line : buildPhonemeList(coded, rules)) utf8.push_back(cp1252ToUtf8(line));
    return utf8;
}

TEST(FrontEndPhonemeList, MarkerThenPhonemesThenEmptyLineAndFinalPause) {
    FrontEndRules rules = plSmallRules();
    EXPECT_EQ(plBuild({"555|casa"}, rules), (Lines{";555|casa", "k", ">a", "z", "a", "", "__"}));
    // "&" gives one line for each phoneme; a "¨" follows the ">" on its line
    EXPECT_EQ(plBuild({"123|taxi"}, rules), (Lines{";123|taxi", "t", "a", "k", "¨s", ">i", "", "__"}));
    EXPECT_EQ(plBuild({"123|tyt"}, rules), (Lines{";123|tyt", "t", ">¨i", "y", "t", "", "__"}));
    // a letter whose rule writes nothing, or that has no rule, gives no line; the mark waits for the next phoneme
    EXPECT_EQ(plBuild({"555|hotel"}, rules), (Lines{";555|hotel", "o", "t", ">e", "l", "", "__"}));
    EXPECT_EQ(plBuild({"555|aqa"}, rules), (Lines{";555|aqa", ">a", "a", "", "__"}));
}

TEST(FrontEndPhonemeList, OneStressMarkExceptInFunctionWords) {
    FrontEndRules rules = plSmallRules();
    auto marks = [&rules](const std::string& word) {
        Lines list = buildPhonemeList({"555|" + feText(word.c_str())}, rules);
        return std::count_if(list.begin(), list.end(), [](const std::string& l) { return !l.empty() && l[0] == '>'; });
    };
    for (const char* word : {"casa", "mar", "cantar", "balão", "pão", "Brasil", "ssa"}) EXPECT_EQ(marks(word), 1) << word;
    for (const char* word : {"a", "de", "em", "por", "das", "dos", "com", "não", "sim", "NÃO"}) EXPECT_EQ(marks(word), 0) << word;
    EXPECT_EQ(marks("brr"), 0);  // no vowel, no stress
}

TEST(FrontEndPhonemeList, EmptyTokensAndPauses) {
    FrontEndRules rules = plSmallRules();
    EXPECT_EQ(plBuild({"555|", "12"}, rules), (Lines{";555|", "__", "", ";12", "__", "", "__"}));
    EXPECT_EQ(plBuild({"555|casa", "555|,", "555| ", "555|?!", "555|(", "555|)"}, rules),
              (Lines{";555|casa", "k", ">a", "z", "a", "", ";555|,", "_,", ";555| ", ";555|?!", "_?", ";555|(", "_(",
                     ";555|)", "_)", "__"}));
    for (const char* sign : {".", ":", ";", "!"})
        EXPECT_EQ(plBuild({std::string("555|") + sign}, rules), (Lines{std::string(";555|") + sign, std::string("_") + sign, "__"}));
}

TEST(FrontEndPhonemeList, FinalR2AndS2LinkedToANextVowelOnly) {
    FrontEndRules rules = plSmallRules();
    // before a vowel, also behind its stress mark
    EXPECT_EQ(plBuild({"555|mar", "555|azul"}, rules),
              (Lines{";555|mar", "m", ">a", "r", "", ";555|azul", "a", "z", ">u", "l", "", "__"}));
    EXPECT_EQ(plBuild({"555|mas", "555|ela"}, rules)[3], "z");
    EXPECT_EQ(plBuild({"555|mar", "555|ótimo"}, rules)[3], "r2");  // no rule for Ó: the token's first phoneme is t
    EXPECT_EQ(plBuild({"555|mar", "555|uma"}, rules)[3], "r");
    // before a consonant, a pause, an empty token or the end, and in the middle of a word
    EXPECT_EQ(plBuild({"555|mar", "555|tem"}, rules)[3], "r2");
    EXPECT_EQ(plBuild({"555|mas", "555|,", "555|ela"}, rules)[3], "s2");
    EXPECT_EQ(plBuild({"555|mar", "555|", "555|ela"}, rules)[3], "r2");
    EXPECT_EQ(plBuild({"555|mar"}, rules)[3], "r2");
    // no rule for É: the stress mark falls on the s2, and stays on it when it is linked
    EXPECT_EQ(plBuild({"555|pés", "555|ela"}, rules), (Lines{";555|pés", "¨p", ">z", "", ";555|ela", ">e", "l", "a", "", "__"}));
}

TEST(FrontEndPhonemeList, ExceptionsReplaceTheWordBeforeItIsStressed) {
    FrontEndRules rules = plSmallRules("tatu=TÁTU\nbom=BOMBOM\n");
    EXPECT_EQ(plBuild({"555|tatu"}, rules), (Lines{";555|tatu", "t", ">a", "t", "u", "", "__"}));
    EXPECT_EQ(plBuild({"555|tatus"}, rules), (Lines{";555|tatus", "t", ">a", "t", "u", "s2", "", "__"}));
    // the replacement is no longer a function word of two or three letters
    EXPECT_EQ(plBuild({"555|bom"}, rules), (Lines{";555|bom", "b", "o", "m", "b", ">o", "m", "", "__"}));
}

// Rules, exceptions and tokens of arbitrary bytes: every token still gets its marker, the list
// its final pause, and nothing stalls or reads outside a word.
TEST(FrontEndPhonemeList, ArbitraryBytesEverywhere) {
    uint32_t seed = 17;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<char>(seed >> 24);
    };
    auto text = [&next](size_t lines, const std::string& alphabet) {
        std::string t;
        for (size_t i = 0; i < lines * 12; ++i) {
            char c = next();
            t += (i % 12 == 11) ? '\n' : (static_cast<unsigned char>(c) % 3 == 0 ? alphabet[static_cast<unsigned char>(c) % alphabet.size()] : c);
        }
        return t;
    };
    FrontEndRules rules;
    rules.load(text(400, "()=|&%#_[]\\*+ABCS"), text(200, "=|SM"));
    Lines tokens;
    for (int i = 0; i < 200; ++i) {
        std::string token = text(1, "AEIOUSMR");
        token.pop_back();
        tokens.push_back(token.substr(0, static_cast<size_t>(i % 14)));
    }
    Lines list = buildPhonemeList(tokens, rules);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back(), "__");
    size_t markers = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        bool isMarker = markers < tokens.size() && list[i] == ";" + tokens[markers];
        if (isMarker) ++markers;
    }
    EXPECT_EQ(markers, tokens.size());
}

// The shipped rules and exceptions of the natural voice.
std::string plDataFile(const char* name) {
    std::ifstream in(readEnvironment().dataFolder + "/oxhome/aureatts/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FrontEndPhonemeList, ShippedRulesReadKnownWords) {
    FrontEndRules rules;
    std::string nrl = plDataFile("portug.nrl"), exc = plDataFile("portug.exc");
    ASSERT_FALSE(nrl.empty());
    ASSERT_FALSE(exc.empty());
    rules.load(nrl, exc);
    EXPECT_EQ(rules.unusableLines(), 0u);
    struct Case {
        const char* word;
        Lines phonemes;  // without the marker and the word's end
    } cases[] = {
        {"casa", {"¨k", ">a", "¨z", "@"}},
        {"tia", {"¨tx", ">i", "@"}},
        {"dia", {"¨dj", ">i", "@"}},
        {"carro", {"¨k", ">a", "¨rr", "u"}},
        {"mar", {"¨m", ">a", "r2"}},
        {"festas", {"¨f", ">ee", "s", "¨t", "@", "s2"}},
        {"chão", {"¨x", ">am", "w"}},
        {"filho", {"¨f", ">i", "¨lh", "u"}},
        {"homem", {">om", "¨m", "em", "y"}},   // an exception closes the o
        {"ideia", {"i", "¨d", ">ee", "y", "@"}},  // an exception opens the e
        {"quando", {"¨k", "w", ">am", "¨d", "u"}},
        {"exame", {"e", "¨z", ">a", "¨m", "i"}},
        {"caindo", {"¨k", "a", ">im", "¨d", "u"}},     // the stressed i is not taken into a diphthong
        {"muito", {"¨m", ">u", "y", "¨t", "u"}},
        {"freguês", {"¨f", "r", "e", "¨g", ">e", "s2"}},
        {"títulos", {"¨tx", ">i", "¨t", "u", "¨l", "u", "s2"}},
        {"almoça", {"a", "w", "¨m", ">oo", "¨s", "@"}},
    };
    for (const auto& c : cases) {
        Lines list = plBuild({std::string("555|") + c.word}, rules);
        Lines phonemes(list.begin() + 1, list.end() - 2);
        EXPECT_EQ(phonemes, c.phonemes) << c.word;
    }
}

}  // namespace
}  // namespace oralix::testing
