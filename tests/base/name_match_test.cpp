// The one folding rule for names: Portuguese letters equal in both cases, in Windows-1252 and
// in UTF-8, but never equal to the plain letter; signs without case stay themselves.
#include <gtest/gtest.h>

#include "base/cp1252.h"
#include "base/name_match.h"

namespace oralix::testing {
namespace {

struct NameMatchCase {
    const char* a;  // Windows-1252
    const char* b;
    bool same;
};

const NameMatchCase kNameMatchCases[] = {
    {"a\xE7\xE3o", "A\xC7\xC3O", true},            // ação = AÇÃO
    {"\xE1\xE0\xE2\xE3", "\xC1\xC0\xC2\xC3", true},  // á à â ã
    {"\xE9\xEA\xED\xF3\xF4\xF5\xFA\xFC", "\xC9\xCA\xCD\xD3\xD4\xD5\xDA\xDC", true},
    {"\xF1", "\xD1", true},                          // ñ
    {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F", true},  // š œ ž ÿ
    {"Readme.TXT", "README.txt", true},
    {"a\xE7\xE3o", "acao", false},    // accents are never dropped: ã is not a, ç is not c
    {"\xE3", "a", false},
    {"\xC7", "C", false},
    {"\xF7", "\xD7", false},          // ÷ and × have no case
    {"\xDF", "\xFF", false},          // ß is not ÿ
    {"\xAA\xBA", "\xAA\xBA", true},   // ª º: themselves
    {"\xAA", "A", false},
    {"ab", "abc", false},
};

TEST(NameMatch, PortugueseLettersFoldInBothEncodings) {
    for (const auto& c : kNameMatchCases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sameName(c.a, c.b), c.same) << "Windows-1252";
        EXPECT_EQ(sameUtf8Name(cp1252ToUtf8(c.a), cp1252ToUtf8(c.b)), c.same) << "UTF-8";
        if (c.same) {
            EXPECT_EQ(utf8ToCp1252(foldUtf8Name(cp1252ToUtf8(c.a))), foldName(c.b)) << "one rule for both";
        }
    }
}

TEST(NameMatch, UnknownCharactersAndBrokenUtf8StayAsTheyAre) {
    // Greek letters have no Windows-1252 form: they must not become equal through "?".
    EXPECT_FALSE(sameUtf8Name("\xCE\xB1", "\xCE\xB2"));
    EXPECT_TRUE(sameUtf8Name("\xCE\xB1x", "\xCE\xB1X"));
    EXPECT_EQ(foldUtf8Name("\xE2\x80\xA6" "a"), "\xE2\x80\xA6" "A");  // … and a letter after it
    EXPECT_EQ(foldUtf8Name("\xC3"), "\xC3") << "a lead byte at the end";
    EXPECT_EQ(foldUtf8Name("\xE3" "a"), "\xE3" "A") << "a Windows-1252 byte in a host name";
    EXPECT_EQ(foldUtf8Name("\xC3\x28"), "\xC3\x28") << "a lead byte without its continuation";
}

}  // namespace
}  // namespace oralix::testing
