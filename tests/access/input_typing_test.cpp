// The typing rules over the recorded input synthesiser: modifier order, the accent table, dead
// keys and their fallbacks, control characters, Num Lock and clicks.
#include "access/input_typing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/key_names.h"
#include "platform/recorded_input.h"

namespace oralix {
namespace {

using Events = std::vector<std::string>;

// Dead-key characters that accentParts is expected to return, one for each row of the accent table
// below.
constexpr unsigned char kTypingGrave = '`', kTypingAcute = 0xB4, kTypingCircumflex = '^', kTypingTilde = '~',
                        kTypingDiaeresis = 0xA8;

// Bits above the low byte select modifiers, as these cases show: 0x100 is shift (16), 0x200 ctrl
// (17) and 0x400 alt (18), so 0x741 holds all three on key 65.
TEST(PressKey, ModifiersGoDownShiftCtrlAltAndUpInTheSameOrder) {
    struct Case {
        int code, count;
        bool release;
        Events events;
    };
    // With count 2 the modifier stays down across both presses. With release false the key is
    // never released, but an alt pressed for it still is.
    const Case cases[] = {
        {0x241, 1, true, {"down 17", "down 65", "up 65", "up 17"}},
        {0x741, 1, true, {"down 16", "down 17", "down 18", "down 65", "up 65", "up 16", "up 17", "up 18"}},
        {0x141, 2, true, {"down 16", "down 65", "up 65", "down 65", "up 65", "up 16"}},
        {0x41, 3, false, {"down 65", "down 65", "down 65"}},
        {0x441, 1, false, {"down 18", "down 65", "up 18"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        RecordedInput input;
        pressKey(input, c.code, c.count, c.release);
        EXPECT_EQ(input.events(), c.events);
        // RecordedInput must see one round of its own message handling after every event, so the
        // dispatch count equals the event count.
        EXPECT_EQ(input.dispatches(), static_cast<int>(c.events.size())) << "own messages after every event";
    }
}

TEST(PressKey, NumLockFlipsItsStateOnceWithoutKeyEvents) {
    RecordedInput input;
    // Num Lock ignores count and release: one toggle is recorded whatever they are, and a second
    // call turns it back off.
    pressKey(input, kVkNumLock, 3, true);
    EXPECT_EQ(input.events(), (Events{"numlock"}));
    EXPECT_TRUE(input.numLockOn());
    pressKey(input, kVkNumLock);
    EXPECT_FALSE(input.numLockOn());
}

TEST(PressKeyCombo, PausesAfterTheKeysOnlyWhenAsked) {
    RecordedInput input;
    // The arguments are key, ctrl, shift and pause. Shift still goes down before ctrl, and a pause
    // of 0 adds no sleep.
    pressKeyCombo(input, 'C', true, false, 100);
    pressKeyCombo(input, 27, true, true, 0);
    EXPECT_EQ(input.events(), (Events{"down 17", "down 67", "up 67", "up 17", "sleep 100", "down 16", "down 17",
                                      "down 27", "up 27", "up 16", "up 17"}));
}

TEST(AccentTable, EveryAccentedLetterHasItsDeadKeyAndBase) {
    struct Row {
        unsigned char accent;
        std::string letters, bases;
    };
    // Each row pairs its letters with their bases position by position, so both strings must have
    // the same length.
    const Row rows[] = {
        {kTypingGrave, "\xC0\xC8\xCC\xD2\xD9\xE0\xE8\xEC\xF2\xF9", "AEIOUaeiou"},
        {kTypingAcute, "\xC1\xC9\xCD\xD3\xDA\xDD\xE1\xE9\xED\xF3\xFA\xFD", "AEIOUYaeiouy"},
        {kTypingCircumflex, "\xC2\xCA\xCE\xD4\xDB\xE2\xEA\xEE\xF4\xFB", "AEIOUaeiou"},
        {kTypingTilde, "\xC3\xD1\xD5\xE3\xF1\xF5", "ANOano"},
        {kTypingDiaeresis, "\xC4\xCB\xCF\xD6\xDC\x9F\xE4\xEB\xEF\xF6\xFC\xFF", "AEIOUYaeiouy"},
    };
    int accented = 0;
    for (const Row& row : rows) {
        // Asserted first, so that bases[i] below never reads past its string.
        ASSERT_EQ(row.letters.size(), row.bases.size());
        for (size_t i = 0; i < row.letters.size(); ++i) {
            const auto c = static_cast<unsigned char>(row.letters[i]);
            SCOPED_TRACE(int{c});
            AccentParts parts = accentParts(c);
            ASSERT_TRUE(parts.deadKey);
            EXPECT_EQ(*parts.deadKey, row.accent);
            EXPECT_EQ(parts.base, static_cast<unsigned char>(row.bases[i]));
            ++accented;
        }
    }
    // Every other character from 128 to 255 is its own base, without a dead key.
    int plain = 0;
    // Bytes with a dead key were checked above. Every other byte from 128 to 255 must come back as
    // its own base.
    for (int c = 128; c <= 255; ++c) {
        AccentParts parts = accentParts(static_cast<unsigned char>(c));
        if (parts.deadKey) continue;
        EXPECT_EQ(parts.base, c);
        ++plain;
    }
    // Every table letter has a dead key and so is not counted as plain. The sum reaches 128 only
    // if no byte outside the table has a dead key.
    EXPECT_EQ(accented + plain, 128) << "no character outside the table has a dead key";
    EXPECT_FALSE(accentParts(0xC7).deadKey) << "\xC7 has a key of its own or none";
}

class TypeCharTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tilde is mapped to key 0xDE (222), and acute to the same key with the 0x100 shift bit,
        // so typing acute needs shift.
        input.setDeadKey(kTypingTilde, 0xDE);  // ' on a US-International keyboard
        input.setDeadKey(kTypingAcute, 0x100 | 0xDE);
    }
    Events typed(unsigned char c, int pause = 0) {
        // Clears earlier events, so each call returns only the events of its own character.
        input.clear();
        typeChar(input, c, pause);
        return input.events();
    }
    RecordedInput input;
};

TEST_F(TypeCharTest, PrintableAsciiTakesItsShiftFromTheLayout) {
    EXPECT_EQ(typed('a'), (Events{"down 65", "up 65"}));
    EXPECT_EQ(typed('A'), (Events{"down 16", "down 65", "up 65", "up 16"}));
    // A non-zero pause adds one sleep after the character.
    EXPECT_EQ(typed('?', 5), (Events{"down 16", "down 191", "up 191", "up 16", "sleep 5"}));
}

TEST_F(TypeCharTest, AccentedLetterGoesThroughItsDeadKey) {
    EXPECT_EQ(typed(0xE3), (Events{"down 222", "up 222", "down 65", "up 65"}));  // ã
    // Both the dead key and the base letter (69) are pressed with shift.
    EXPECT_EQ(typed(0xC9), (Events{"down 16", "down 222", "up 222", "up 16", "down 16", "down 69", "up 69", "up 16"}));
}

TEST_F(TypeCharTest, OwnKeyComesBeforeTheDeadKey) {
    // A key of its own for the character is used in place of the dead-key sequence.
    input.setKey(0xE3, 0xBA);
    EXPECT_EQ(typed(0xE3), (Events{"down 186", "up 186"}));
}

TEST_F(TypeCharTest, WithoutADeadKeyASpareKeyThenTheSpaceBar) {
    // No circumflex dead key on this layout: â is typed through a spare key.
    EXPECT_EQ(typed(0xE2), (Events{"unmapped 226"}));
    EXPECT_EQ(input.dispatches(), 1) << "own messages after the character too";
    EXPECT_EQ(typed(0xC7), (Events{"unmapped 199"}));  // Ç
    // With unmapped typing turned off, the character falls back to the space bar with its pause. A
    // key set afterwards, with the shift bit, takes over.
    input.setUnmappedTyping(false);
    EXPECT_EQ(typed(0xC7, 7), (Events{"down 32", "up 32", "sleep 7"}));
    input.setKey(0xC7, 0x100 | 0xBA);
    EXPECT_EQ(typed(0xC7), (Events{"down 16", "down 186", "up 186", "up 16"}));
}

TEST_F(TypeCharTest, ControlCharactersAreCtrlWithALetterAndPauseTwice) {
    // A control code c is ctrl plus key c + 64: 9 gives 73, 1 gives 65 and 13 gives 77. The pause
    // is slept twice.
    EXPECT_EQ(typed(9, 10), (Events{"down 17", "down 73", "up 73", "up 17", "sleep 10", "sleep 10"}));
    EXPECT_EQ(typed(1), (Events{"down 17", "down 65", "up 65", "up 17"}));
    EXPECT_EQ(typed(13), (Events{"down 17", "down 77", "up 77", "up 17"}));
}

TEST_F(TypeCharTest, PlainTypingPressesTheBareKey) {
    typeCharPlain(input, 'A');
    // Plain typing sleeps 1 after the bare key's press and again after its release. A dead-key
    // letter gets only the final sleep.
    EXPECT_EQ(input.events(), (Events{"down 65", "sleep 1", "up 65", "sleep 1"}));
    input.clear();
    typeCharPlain(input, 0xE3);
    EXPECT_EQ(input.events(), (Events{"down 222", "up 222", "down 65", "up 65", "sleep 1"}));
}

TEST_F(TypeCharTest, TextIsEachCharacterWithItsPause) {
    // Each character of the text is followed by the pause.
    typeText(input, "o\xE3", 100);
    EXPECT_EQ(input.events(), (Events{"down 79", "up 79", "sleep 100", "down 222", "up 222", "down 65", "up 65",
                                      "sleep 100"}));
}

TEST(MouseClicks, MoveThenButtonPairs) {
    RecordedInput input;
    mouseClick(input, {10, 20});
    EXPECT_EQ(input.events(), (Events{"move 10,20", "button down", "button up"}));
    input.clear();
    // A double click is one move followed by two press-and-release pairs. The pointer stays where
    // the move left it.
    mouseDoubleClick(input, {-3, 4});
    EXPECT_EQ(input.events(), (Events{"move -3,4", "button down", "button up", "button down", "button up"}));
    EXPECT_EQ(input.pointer(), (ScreenPoint{-3, 4}));
}

TEST(KeyNames, NamesCodesCharactersAndModifierOrder) {
    struct Case {
        const char* text;
        std::optional<KeyCombo> combo;
    };
    // The prefixes are accepted only in the order ctrl, shift, alt, and each at most once. #0 and
    // #300 are rejected, as are unknown names and bare prefixes. KeyCombo{13} has no modifiers.
    const Case cases[] = {
        {"ctrl+c", KeyCombo{'C', true, false, false}},
        {"CTRL+SHIFT+ESC", KeyCombo{27, true, true, false}},
        {"ctrl+shift+alt+del", KeyCombo{46, true, true, true}},
        {"alt+f4", KeyCombo{115, false, false, true}},
        {"shift+tab", KeyCombo{9, false, true, false}},
        {"#91", KeyCombo{91, false, false, false}},
        {"ctrl+#13", KeyCombo{13, true, false, false}},
        {"Enter", KeyCombo{13}}, {"return", KeyCombo{13}}, {"up", KeyCombo{38}}, {"down", KeyCombo{40}},
        {"left", KeyCombo{37}}, {"right", KeyCombo{39}}, {"escape", KeyCombo{27}}, {"backspace", KeyCombo{8}},
        {"ins", KeyCombo{45}}, {"home", KeyCombo{36}}, {"delete", KeyCombo{46}}, {"end", KeyCombo{35}},
        {"pageup", KeyCombo{33}}, {"prior", KeyCombo{33}}, {"pagedn", KeyCombo{34}}, {"next", KeyCombo{34}},
        {"snapshot", KeyCombo{44}}, {"F1", KeyCombo{112}}, {"f12", KeyCombo{123}},
        {"ctrl+5", KeyCombo{'5', true}},
        {"SHIFT+CTRL+A", std::nullopt},  // the prefixes come in one order only
        {"CTRL+CTRL+A", std::nullopt},
        {"ALT+SHIFT+A", std::nullopt},
        {"CTRL+", std::nullopt},
        {"F13", std::nullopt},
        {"#", std::nullopt},
        {"#x", std::nullopt},
        {"#0", std::nullopt},
        {"#300", std::nullopt},
        {"ab", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseKeyCombo(c.text), c.combo);
    }
}

}  // namespace
}  // namespace oralix
