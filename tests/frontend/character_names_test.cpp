// The spoken name of every byte.
#include <gtest/gtest.h>

#include "frontend/character_names.h"
#include "tests/frontend/frontend_text.h"

namespace oralix::testing {
namespace {

// One expected name. It is written in UTF-8 and passed through feText before the comparison.
struct FeNameCase {
    unsigned char byte;
    const char* name;  // UTF-8
};

// Upper and lower case may be named differently ("jóta" and "jota", "êne" and "ene"), and C, c, D
// and d begin with a blank. Bytes 224-252 take the name of the byte 32 below, so 0xE7 is named as
// 0xC7. 0xFD-0xFF have no name, like 0xDD-0xDF.
const FeNameCase kFeNameCases[] = {
    {' ', "espaço"}, {'"', "aspas"}, {'%', "porcento"}, {'&', "é comercial"}, {'0', "zéro"}, {'7', "séte"},
    {'9', "nóve"}, {':', "dois pontos"}, {';', "ponto e vírgula"}, {'@', "arrôba"}, {'A', "a"},
    {'C', " sê"}, {'D', " dê"}, {'c', " sê"}, {'d', " dê"},  // C and D begin with a blank
    {'J', "jóta"}, {'j', "jota"}, {'N', "êne"}, {'n', "ene"}, {'W', "dábliu"}, {'\\', "raiz"},
    {'`', "crase"}, {'~', "til"},
    {0xA1, "exclamação reversa"}, {0xAB, "Aspas esquerdas"}, {0xAD, "hífen"}, {0xAE, "Marca registrada"},
    {0xBA, "ordinal masculino"}, {0xBF, "interrogação reversa"},
    {0xC0, "A grave"}, {0xC6, "A É"}, {0xC7, "Cê cedilha"}, {0xD7, "vezes"}, {0xD8, "Ó cortado"}, {0xDC, "U com trema"},
    {0xE0, "A grave"}, {0xE7, "Cê cedilha"}, {0xF7, "vezes"}, {0xFC, "U com trema"},  // 224-255 as 32 below
    // No name.
    {0, ""}, {9, ""}, {31, ""}, {127, ""}, {0x80, ""}, {0xA0, ""}, {0xDD, ""}, {0xDE, ""}, {0xDF, ""},
    {0xFD, ""}, {0xFE, ""}, {0xFF, ""},
};

TEST(FrontEndCharacterNames, NamesFromEveryRange) {
    for (const auto& c : kFeNameCases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(frontend::characterName(c.byte), feText(c.name));
    }
}

// Two printable ranges are named in full: 32-126 and 161-220. 0xA0 and 221-223 fall outside them,
// as the table above shows.
TEST(FrontEndCharacterNames, EveryPrintableByteIsNamed) {
    for (int b = 32; b <= 126; ++b) EXPECT_FALSE(frontend::characterName(static_cast<unsigned char>(b)).empty()) << b;
    for (int b = 161; b <= 220; ++b) EXPECT_FALSE(frontend::characterName(static_cast<unsigned char>(b)).empty()) << b;
}

}  // namespace
}  // namespace oralix::testing
