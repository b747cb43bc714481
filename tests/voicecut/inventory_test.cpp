/*
 * Checks the Portuguese diphone inventory case by case against pairs the language does and does
 * not make, and that each phone both begins and ends some pair. It also checks that phones are
 * found by name with their espeak code, and that the carrier built for a pair becomes espeak-ng
 * phoneme input that places each phone in the right position.
 */
#include "voicecut/carrier.h"
#include "voicecut/inventory.h"

#include <gtest/gtest.h>

#include <set>

namespace oralix {
namespace {

std::set<std::string> voicecutInventoryNames() {
    std::set<std::string> names;
    // A failed insert means the inventory holds the same name twice, and that name is reported.
    for (const PhonePair& pair : diphoneInventory()) EXPECT_TRUE(names.insert(pair.name()).second) << pair.name();
    return names;
}

TEST(VoicecutInventory, HoldsThePairsPortugueseMakesAndNotTheOthers) {
    const std::set<std::string> names = voicecutInventoryNames();
    const struct {
        const char* name;
        bool held;
        const char* why;
    } cases[] = {
        {"p-a", true, "pato"},         {"_-a", true, "utterance start"}, {"a-_", true, "utterance end"},
        {"_-_", true, "two pauses"},   {"p-r", true, "prato"},           {"b-l", true, "bloco"},
        {"t-m", true, "ritmo"},        {"k-w", true, "quatro"},          {"a-y", true, "pai"},
        {"y-s2", true, "mais"},        {"s2-t", true, "festa"},          {"r2-t", true, "porta"},
        {"r2-s2", true, "perspectiva"}, {"s2-_", true, "mas"},           {"tx-i", true, "tia"},
        {"am-r2", true, "(irmã) mar"}, {"i-a", true, "tia"},             {"@-a", true, "casa azul"},
        {"s-t", true, "Afeganistão"},  {"m-p", true, "Olímpia"},         {"n-s2", true, "absténs"},
        {"s2-a", false, "linked to z"}, {"r2-a", false, "linked to r"},  {"z-t", false, "no z coda"},
        {"lh-p", false, "no lh coda"}, {"l-_", false, "espeak has no final l"}, {"l-y", false, "no length"},
        {"_-s2", false, "s2 ends a syllable"}, {"s2-s2", false, "never"},
    };
    // A pair is held when its name appears once in the set. The why text, an example word or a
    // reason, is printed on failure.
    for (const auto& c : cases) EXPECT_EQ(names.count(c.name) == 1, c.held) << c.name << " (" << c.why << ")";
}

TEST(VoicecutInventory, EveryPhoneStartsAndEndsSomeDiphone) {
    const std::set<std::string> names = voicecutInventoryNames();
    for (const VoicePhone& phone : voicePhones()) {
        const std::string p(phone.name);
        bool first = false, second = false;
        for (const std::string& n : names) {
            // The dash is matched along with the phone, so "s" does not count as starting "s2-t",
            // and "s" does not count as ending "n-s2".
            first = first || n.starts_with(p + "-");
            second = second || n.ends_with("-" + p);
        }
        EXPECT_TRUE(first) << p;
        EXPECT_TRUE(second) << p;
    }
    // findPhone returns a pointer, which is null for a name that is not a phone.
    EXPECT_EQ(findPhone("tx")->espeak, "tS");
    EXPECT_EQ(findPhone("zz"), nullptr);
}

TEST(VoicecutCarrier, PutsEachPhoneWhereItBelongsInEspeakPhonemeInput) {
    const struct {
        const char* first;
        const char* second;
        // Inside [[...]], a ' marks the stressed vowel and - keeps two phones from being read as
        // one.
        const char* input;
    } cases[] = {
        {"p", "a", "[[ap'ata]]"},   // a consonant before a vowel, the vowel stressed
        {"a", "y", "[[t'ajta]]"},   // a glide after its vowel
        {"t", "x", "[[at-S'a]]"},   // kept apart from the affricate tS
        {"t", "s", "[[at-s'a]]"},   // and from espeak's ts
        {"s2", "t", "[[t'asta]]"},  // a coda after a vowel
        {"_", "p", "[[p'a]]"},      // after a pause: the utterance's start
        {"oo", "_", "[[t'O]]"},     // before a pause: its end
        {"k", "w", "[[akw'a]]"},
    };
    for (const auto& c : cases) {
        const Carrier carrier = carrierFor({findPhone(c.first), findPhone(c.second)});
        EXPECT_EQ(carrier.phonemeInput, c.input) << c.first << "-" << c.second;
    }
    // A pair of two pauses gets a carrier with no phones.
    const Carrier silence = carrierFor({findPhone("_"), findPhone("_")});
    EXPECT_TRUE(silence.phones.empty());
}

}  // namespace
}  // namespace oralix
