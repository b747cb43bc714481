// BrlAPI key codes as the console's display keys: the movement commands, routing keys, dots
// typed with and without the space key, and the keyboard keys the display passes on.
#include <gtest/gtest.h>

#include "platform/brlapi_display.h"

namespace oralix {
namespace {

TEST(BrlapiKeys, CodesBecomeDisplayKeys) {
    using K = BrailleKey::Kind;
    // A command code is 0x20000000 | block << 16 | argument; a key symbol is the X keysym, with
    // 0x01000000 for a Unicode character.
    struct Case {
        uint64_t code;
        BrailleKey key;
    } cases[] = {
        {0x20000001, {K::LineUp, 0}},          // LNUP
        {0x20000002, {K::LineDown, 0}},        // LNDN
        {0x20000009, {K::Top, 0}},             // TOP
        {0x2000000B, {K::Top, 0}},             // TOP_LEFT
        {0x2000000A, {K::Bottom, 0}},          // BOT
        {0x2000000C, {K::Bottom, 0}},          // BOT_LEFT
        {0x20000003, {K::Other, 0}},           // WINUP: not one of the console's keys
        {0x20010000, {K::Route, 0}},           // ROUTE, first cell
        {0x20010027, {K::Route, 39}},
        {0x20220003, {K::Dots, 3}},            // PASSDOTS, dots 1 2
        {0x20220103, {K::Dots, 0x8003}},       // with the space key (DOTC)
        {0x20220100, {K::Dots, 0x8000}},       // the space key alone
        {0x202200C0, {K::Dots, 0xC0}},         // dots 7 8
        {0x00000000FF00000000ull | 0x20220001, {K::Dots, 1}},  // flags above do not matter
        {0x20630000, {K::Other, 0}},           // a block the console does not know
        {0xFF08, {K::Backspace, 0}},
        {0xFF09, {K::Tab, 0}},
        {0xFF0D, {K::Enter, 0}},
        {0xFF1B, {K::Escape, 0}},
        {0xFF50, {K::Home, 0}},
        {0xFF57, {K::End, 0}},
        {0xFF51, {K::Left, 0}},
        {0xFF52, {K::Up, 0}},
        {0xFF53, {K::Right, 0}},
        {0xFF54, {K::Down, 0}},
        {0xFFFF, {K::Delete, 0}},
        {'a', {K::Character, 'a'}},
        {0xE7, {K::Character, 0xE7}},
        {0x010000E3, {K::Character, 0xE3}},    // Unicode ã
        {0x01002022, {K::Other, 0}},           // a bullet: no Latin-1 character
        {0x1F, {K::Other, 0}},
        {0xFFBE, {K::Other, 0}},               // F1 of the keyboard: not passed on
    };
    for (const Case& c : cases) {
        BrailleKey k = brailleKeyFromBrlapi(c.code);
        EXPECT_EQ(k, c.key) << std::hex << c.code << ": kind " << static_cast<int>(k.kind) << " value " << k.value;
    }
}

}  // namespace
}  // namespace oralix
