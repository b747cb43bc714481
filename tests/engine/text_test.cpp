// Byte-text helpers the interpreter relies on: whole-number conversion, the interpreter's
// upper-casing, trimming, decimal formatting and the Windows-1252 / UTF-8 edges.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "base/cp1252.h"
#include "base/text.h"

namespace oralix {
namespace {

// One row of the conversion table: the input text and the expected result, where an empty optional
// means the conversion must fail.
struct IntegerCase {
    std::string_view text;
    std::optional<int32_t> value;
};

TEST(ToInteger, DecimalHexadecimalAndFailures) {
    // Hexadecimal text is read as a 32-bit pattern, so "$FFFFFFFF" gives -1 and "$80000000" gives
    // INT32_MIN. More than eight hex digits fail even when the extra one is a leading zero
    // ("$000000001"). Leading blanks are accepted but a trailing blank fails ("12 "). Decimal text
    // past the int32 range fails rather than wrapping.
    const IntegerCase cases[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"+7", 7},
        {"   12", 12},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"$FF", 255},
        {"$ff", 255},
        {"xFF", 255},
        {"XfF", 255},
        {"0x10", 16},
        {"0X10", 16},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"$0000000A", 10},
        // failures
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"12 ", std::nullopt},
        {"1a", std::nullopt},
        {"1.5", std::nullopt},
        {"- 5", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"$G", std::nullopt},
        {"$100000000", std::nullopt},
        {"$000000001", std::nullopt},
    };
    for (const auto& c : cases) {
        // All rows share one EXPECT, so the trace names the input that failed.
        SCOPED_TRACE(std::string("text: '") + std::string(c.text) + "'");
        EXPECT_EQ(toInteger(c.text), c.value);
    }
}

// Bytes 224-255 move down by 32 whether or not they form a letter pair, so 0xF7 becomes 0xD7 and
// 0xFF becomes 0xDF.
TEST(UpperCase, LettersAndTheUpperHalfFrom224) {
    EXPECT_EQ(upperCase("abc xyz ABC 123_-"), "ABC XYZ ABC 123_-");
    EXPECT_EQ(upperCase("\xE0\xE7\xE3\xE9\xFA"), "\xC0\xC7\xC3\xC9\xDA");  // àçãéú
    EXPECT_EQ(upperCase("\xF7"), "\xD7");  // ÷ becomes ×
    EXPECT_EQ(upperCase("\xFF"), "\xDF");  // ÿ becomes ß
    // Below 224 nothing changes: ß, µ, š, ª stay as they are.
    EXPECT_EQ(upperCase("\xDF\xB5\x9A\xAA\xC9"), "\xDF\xB5\x9A\xAA\xC9");
    // asciiUpperChar changes only ASCII letters, so 0xE9 is kept as it is.
    EXPECT_EQ(asciiUpperChar('\xE9'), '\xE9');
    EXPECT_EQ(asciiUpperChar('q'), 'Q');
}

// Every byte whose code is 32 or less counts as blank at either end, tab, CR, LF and 0x01
// included. 0x7F (127) is above that limit and stays.
TEST(Trim, RemovesCodesUpTo32OnBothEnds) {
    EXPECT_EQ(trim("\x01\t a  b \r\n"), "a  b");
    EXPECT_EQ(trim(" \x7F "), "\x7F");
    EXPECT_EQ(trim("   "), "");
}

TEST(Decimal, ShortestTextWithMinusSign) {
    EXPECT_EQ(decimal(0), "0");
    EXPECT_EQ(decimal(-5), "-5");
    // The most negative 64-bit value is printed in full, with no overflow from negating it.
    EXPECT_EQ(decimal(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(decimal(2147483648LL), "2147483648");
}

TEST(Cp1252, ConvertsToAndFromUtf8) {
    // The euro sign is byte 0x80 in Windows-1252 and the three bytes E2 82 AC in UTF-8.
    EXPECT_EQ(cp1252ToUtf8("a\xE7\xE3o \x80"), "a\xC3\xA7\xC3\xA3o \xE2\x82\xAC");  // "ação €"
    EXPECT_EQ(utf8ToCp1252("a\xC3\xA7\xC3\xA3o \xE2\x82\xAC"), "a\xE7\xE3o \x80");
    // A code point with no Windows-1252 byte becomes a single '?'.
    EXPECT_EQ(utf8ToCp1252("\xE2\x86\x92"), "?") << "an arrow has no Windows-1252 form";

    // All 256 byte values are converted, control bytes and 0x80-0x9F included. The result must be
    // valid UTF-8 and must convert back to the very same bytes.
    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    std::string utf8 = cp1252ToUtf8(every);
    EXPECT_TRUE(isValidUtf8(utf8));
    EXPECT_EQ(utf8ToCp1252(utf8), every) << "every byte survives the round trip";
}

TEST(Cp1252, RecognisesWellFormedUtf8) {
    EXPECT_TRUE(isValidUtf8("plain"));
    EXPECT_TRUE(isValidUtf8("\xC3\xA7"));
    EXPECT_FALSE(isValidUtf8("\xE7"));          // a lone Windows-1252 ç
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));      // overlong
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_TRUE(hasNonAscii("a\xE7"));
    EXPECT_FALSE(hasNonAscii("abc"));
}

// Text that may arrive in either encoding reaches the same text in each.
TEST(Cp1252, TextInEitherEncoding) {
    // Each case gives the input and the results expected from the UTF-8 and the Windows-1252
    // conversions.
    struct Case {
        const char* in;
        const char* utf8;
        const char* cp1252;
    } cases[] = {
        {"can\xC3\xA7\xC3\xA3o", "can\xC3\xA7\xC3\xA3o", "can\xE7\xE3o"},  // UTF-8
        {"can\xE7\xE3o", "can\xC3\xA7\xC3\xA3o", "can\xE7\xE3o"},            // Windows-1252
        {"plain", "plain", "plain"},
        {"", "", ""},
    };
    // Input that is valid UTF-8 is taken as UTF-8, and other input as Windows-1252, so both
    // spellings of "canção" reach the same pair of results. ASCII and empty text pass through
    // unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(utf8FromEither(c.in), c.utf8) << c.in;
        EXPECT_EQ(cp1252FromEither(c.in), c.cp1252) << c.in;
    }
}

}  // namespace
}  // namespace oralix
