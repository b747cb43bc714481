// The commands that change one variable's text: arithmetic (with SOMA's trailing-number rule and
// 32-bit wrapping), CONCATENA, COPIA, DELETA, SUBSTITUI's cascade, RANDOMIZA, the UTF-8 and
// quoted-printable conversions.
#include <gtest/gtest.h>

#include "base/cp1252.h"
#include "engine/string_commands.h"
#include "tests/engine/script_cases.h"

namespace oralix::testing {
namespace {

TEST(StringCommands, SomaAddsToTheTrailingNumber) {
    // The trailing digits, with a "-" just before them, are the number, and the rest is kept as
    // prefix: "a--2" plus 5 is -2+5=3 after the prefix "a-", giving "a-3"; leading zeros go, so
    // "r007" plus 1 is "r8"; with no digits the sum is appended.
    expectVars({
        {"seja v \"item9\"\nsoma v 1", "v", "item10"},
        {"seja v \"abc\"\nsoma v 5", "v", "abc5"},
        {"soma v 1", "v", "1"},
        {"seja v \"x-5\"\nsoma v 1", "v", "x-4"},
        {"seja v -1\nsoma v 1", "v", "0"},
        {"seja v \"a-\"\nsoma v 3", "v", "a3"},            // a lone "-" counts as 0
        {"seja v \"5-3\"\nsoma v 1", "v", "5-2"},          // the "-" belongs to the number
        {"seja v \"a--2\"\nsoma v 5", "v", "a-3"},
        {"seja v \"r007\"\nsoma v 1", "v", "r8"},
        {"seja v \" 7\"\nsoma v 1", "v", " 8"},            // the blank is part of the prefix
        {"seja v \"+7\"\nsoma v 1", "v", "+8"},
        {"seja v 10\nsoma v -15", "v", "-5"},
        {"seja v 10\nsoma v \"$10\"", "v", "26"},          // the value converts as hexadecimal
        {"seja v 1\nseja n 4\nsoma v n", "v", "5"},
        {"seja v 1\nsoma v (2*3)", "v", "7"},
        {"seja v 1\nsoma v 2 e mais", "v", "3"},          // text after the value is ignored
        {"seja v 2147483647\nsoma v 1", "v", "-2147483648"},
        {"seja v \"n2147483647\"\nsoma v 1", "v", "n-2147483648"},
        {"seja $conta 4\nSOMA $conta 1\nsoma $conta $conta", "$conta", "10"},
    });
    expectFailures({
        {"soma v", 1},
        {"soma 1 1", 1},
        {"soma v \"x\"", 1},
        {"soma v -", 1},
        {"soma v @", 1},
        {"seja v \"n99999999999\"\nsoma v 1", 2},  // the trailing number does not fit in 32 bits
    });
}

TEST(StringCommands, SubtractMultiplyDivide) {
    // Results wrap to 32 bits and division truncates toward zero: -7/2 and 7/-2 both give -3, and
    // -2147483648 / -1 wraps back to -2147483648.
    expectVars({
        {"seja x 10\nsubtrai x 3", "x", "7"},
        {"seja x 3\nsubtrai x 10", "x", "-7"},
        {"seja x -2147483648\nsubtrai x 1", "x", "2147483647"},
        {"seja x 2147483647\nmultiplica x 2", "x", "-2"},
        {"seja x 6\nmultiplica x -7", "x", "-42"},
        {"seja x -7\ndivide x 2", "x", "-3"},
        {"seja x 7\ndivide x -2", "x", "-3"},
        {"seja x 9\ndivide x 10", "x", "0"},
        {"seja x -2147483648\ndivide x -1", "x", "-2147483648"},  // wraps like any other result
        {"seja x \" 12\"\nsubtrai x 2", "x", "10"},                // leading blanks convert
        {"seja x \"$FF\"\nsubtrai x 1", "x", "254"},
        {"seja x 5\nseja y 3\nmultiplica x y", "x", "15"},
    });
    // "10a" and the empty text of an unset variable do not convert, nor does 1.5; a literal target
    // fails too.
    expectFailures({
        {"seja x \"10a\"\nsubtrai x 3", 2},
        {"subtrai x 3", 1},  // the empty text does not convert
        {"seja x 1\nsubtrai x", 2},
        {"seja x 1\nsubtrai x \"a\"", 2},
        {"seja x 1\nmultiplica x 1.5", 2},
        {"seja x 1\ndivide 5 1", 2},
    });
}

TEST(StringCommands, TextAfterTheValueFailsAfterTheVariableChanged) {
    ScriptRun r;
    ScriptResult res = r.run("seja x 10\ndivide x 2 z");
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_EQ(res.line, 2);
    // The quotient 10/2 = 5 is stored before the trailing "z" is rejected.
    EXPECT_EQ(r.var("x"), "5");

    ScriptRun s;
    res = s.run("seja x 10\nsubtrai x 2 3");
    EXPECT_EQ(res.line, 2);
    // Likewise 10-2 = 8 is stored before the trailing "3" fails the line.
    EXPECT_EQ(s.var("x"), "8");
}

TEST(StringCommands, DivisionByZeroIsReportedAndLeavesTheVariable) {
    ScriptRun r;
    ScriptResult res = r.run("seja x 7\ndivide x 0");
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_EQ(res.line, 2);
    EXPECT_EQ(r.var("x"), "7");
    // The written message is Windows-1252 while the spoken one is UTF-8.
    EXPECT_EQ(r.output(), "Divis\xE3o por zero\r\n");
    ASSERT_EQ(r.spoken().size(), 1u);
    EXPECT_EQ(r.spoken()[0], "Divis\xC3\xA3o por zero");
}

TEST(StringCommands, Concatena) {
    // An unset variable starts empty, and a variable can be appended to itself.
    expectVars({
        {"seja x \"ab\"\nconcatena x \"cd\"", "x", "abcd"},
        {"concatena x 12", "x", "12"},
        {"seja x \"ab\"\nconcatena x x", "x", "abab"},
        {"seja x \"a\"\nconcatena $y x\nconcatena $y \"!\"", "$y", "a!"},
    });
    expectFailures({
        {"concatena x", 1},
        {"concatena \"x\" \"y\"", 1},
        {"concatena x \"a\" \"b\"", 1},
    });
    ScriptRun r;
    // Unlike DIVIDE and SUBTRAI, CONCATENA rejects the trailing text before the variable changes,
    // so x stays "ab".
    EXPECT_EQ(r.run("seja x \"ab\"\nconcatena x \"c\" d").line, 2);
    EXPECT_EQ(r.var("x"), "ab");
}

TEST(StringCommands, CopiaTakesPositionsFromOne) {
    const std::string s = "seja s \"abcdef\"\n";
    auto with = [&](const char* line) { return s + line; };
    // The operands are start and end positions: "2 4" gives "bcd"; the count is end-start+1, kept
    // when the start is raised to 1, so "-3 0" (count 4) gives "abcd"; an end before the start
    // gives "".
    std::string c1 = with("copia d s 2 4"), c2 = with("copia d s 0 2"), c3 = with("copia d s 5 2"),
                c4 = with("copia d s 4 99"), c5 = with("copia d s 7 8"), c6 = with("copia d s \" 2 \" \"3\""),
                c7 = with("copia d s -3 0"), c8 = with("copia s s 3 3"), c9 = with("copia d s 1 6 resto");
    expectVars({
        {c1, "d", "bcd"},
        {c2, "d", "abc"},  // the count of 3 stays when the start moves to 1
        {c3, "d", ""},
        {c4, "d", "def"},
        {c5, "d", ""},
        {c6, "d", "bc"},   // positions are trimmed before conversion
        {c7, "d", "abcd"},
        {c8, "s", "c"},
        {c9, "d", "abcdef"},
        {"seja d \"x\"\ncopia d s 1 2", "d", ""},
    });
    expectFailures({
        {"copia d s 1", 1},
        {"copia d s \"a\" 2", 1},
        {"copia d \"abc\" 1 2", 1},
        {"copia d", 1},
    });
}

TEST(StringCommands, Deleta) {
    const std::string s = "seja s \"abcdef\"\n";
    auto with = [&](const char* line) { return s + line; };
    // DELETA takes a start and a count: "2 3" removes "bcd", a start of 0 or past the end or a
    // count of 0 removes nothing, and text after the count is ignored.
    std::string d1 = with("deleta s 2 3"), d2 = with("deleta s 9 1"), d3 = with("deleta s 4 99"),
                d4 = with("deleta s 0 2"), d5 = with("deleta s 1 0"), d6 = with("deleta s 6 1"),
                d7 = with("deleta s 1 6"), d8 = with("deleta s \" 1\" 2 x");
    expectVars({
        {d1, "s", "aef"},
        {d2, "s", "abcdef"},
        {d3, "s", "abc"},
        {d4, "s", "abcdef"},
        {d5, "s", "abcdef"},
        {d6, "s", "abcde"},
        {d7, "s", ""},
        {d8, "s", "cdef"},
    });
    expectFailures({{"deleta s 1", 1}, {"deleta s 1 \"x\"", 1}, {"deleta 1 1 1", 1}});
}

TEST(StringCommands, SubstituiCascadesFromRightToLeft) {
    // The rule is applied again until nothing matches: "aab" becomes "ab" and then "b"; an empty
    // pattern puts the replacement between every character and at both ends.
    expectVars({
        {"seja s \"banana\"\nseja x \"a\"\nseja y \"xy\"\nsubstitui s x y", "s", "bxynxynxy"},
        {"seja s \"aab\"\nsubstitui s \"ab\" \"b\"", "s", "b"},
        {"seja s \"aaab\"\nsubstitui s \"ab\" \"b\"", "s", "b"},
        {"seja s \"abc\"\nsubstitui s \"\" \"-\"", "s", "-a-b-c-"},
        {"seja s \"abc\"\nsubstitui s \"b\" \"\"", "s", "ac"},
        {"seja s \"aaaa\"\nsubstitui s \"aa\" \"b\"", "s", "bb"},
        {"seja s \"aaa\"\nsubstitui s \"aa\" \"b\"", "s", "ab"},  // the rightmost match is taken first
        {"seja s \"abc\"\nsubstitui s \"abcd\" \"x\"", "s", "abc"},
        {"seja s \"\"\nsubstitui s \"\" \"x\"", "s", "x"},
        {"seja s \"a.b\"\nsubstitui s \".\" \"\"\"\" e mais", "s", "a\"b"},
    });
    expectFailures({{"substitui s \"a\"", 1}, {"substitui \"s\" \"a\" \"b\"", 1}});
}

TEST(StringCommands, ReplaceCascadingOnLongTexts) {
    std::string text(100000, 'a');
    // A replacement that does not contain the pattern stops after one pass, doubling the text;
    // appending "b" turns the second call into 100000 cascade steps ending in "b".
    EXPECT_EQ(replaceCascading(text, "a", "bb"), std::string(200000, 'b'));
    EXPECT_EQ(replaceCascading(text + "b", "ab", "b"), "b");
}

TEST(StringCommands, RandomizaSeedsFromTheClock) {
    // Without RANDOMIZA the sequence starts from seed 0; with it the seed comes from the time of
    // day (10:30:00.00 in the harness), so the first draw differs.
    ScriptRun plain, seeded;
    ASSERT_EQ(plain.run("seja a rand 1000000").outcome, Outcome::NormalEnd);
    ASSERT_EQ(seeded.run("randomiza\nseja a rand 1000000").outcome, Outcome::NormalEnd);
    EXPECT_NE(plain.var("a"), seeded.var("a"));
    // 10:30:00.00 is (10·3600+30·60)·100 = 3780000 hundredths; the one RAND draw then advanced it
    // once: seed·134775813 + 1, wrapped to 32 bits.
    EXPECT_EQ(seeded.interp().randomSeed, 3780000u * 134775813u + 1u);

    ScriptRun later;
    later.clock().advance(1230);
    ASSERT_EQ(later.run("randomiza").outcome, Outcome::NormalEnd);
    // 1230 ms later is 123 hundredths more, 3780123, with no draw to advance it.
    EXPECT_EQ(later.interp().randomSeed, 3780123u);

    expectFailures({{"randomiza x", 1}});
}

TEST(StringCommands, Utf8Conversions) {
    // Every Windows-1252 byte maps to UTF-8; going back, a character with no Windows-1252 form
    // becomes "?", while text that is not valid UTF-8, is truncated, takes four bytes or is
    // overlong empties the variable.
    expectVars({
        {"seja t \"a\xE7\xE3o\"\nansiparautf8 t", "t", "a\xC3\xA7\xC3\xA3o"},
        {"seja t \"\x80\x9F\xFF\"\nansiparautf8 t", "t", "\xE2\x82\xAC\xC5\xB8\xC3\xBF"},
        {"seja t \"a\xC3\xA7\xC3\xA3o\"\nutf8paraansi t", "t", "a\xE7\xE3o"},
        {"seja t \"\xE2\x82\xAC\xE2\x80\x9C\xC5\xB8\"\nutf8paraansi t", "t", "\x80\x93\x9F"},
        {"seja t \"\xE2\x86\x90x\"\nutf8paraansi t", "t", "?x"},          // no Windows-1252 form
        {"seja t \"a\xE7\"\nutf8paraansi t", "t", ""},                     // not UTF-8
        {"seja t \"a\xC3\"\nutf8paraansi t", "t", ""},                     // truncated
        {"seja t \"a\xF0\x9F\x98\x80\"\nutf8paraansi t", "t", ""},         // four bytes
        {"seja t \"\xC0\xAF\"\nutf8paraansi t", "t", ""},                  // overlong
        {"seja $nome \"\xE9\"\nansiparautf8 $nome\nutf8paraansi $nome", "$nome", "\xE9"},
        {"seja t \"\xE9\"\nansiparautf8 t resto", "t", "\xC3\xA9"},
    });
    // The operand must be a variable: literals and expressions fail, and the quoted-printable
    // commands fail without one.
    expectFailures({
        {"ansiparautf8 \"abc\"", 1},
        {"utf8paraansi 12", 1},
        {"ansiparautf8 (1+1)", 1},
        {"adquoted \"a\"", 1},
        {"removequoted", 1},
    });
}

TEST(StringCommands, Utf8RoundTripKeepsEveryByte) {
    std::string all;
    // Bytes 1 to 255 are checked here; byte 0 is left out.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(strictUtf8ToCp1252(cp1252ToUtf8(all)), all);
}

TEST(StringCommands, QuotedPrintable) {
    const std::string abCrLf = "seja t \"a=b\"\nseja c crlf\nconcatena t c\n";
    std::string enc = abCrLf + "adquoted t", both = abCrLf + "adquoted t\nremovequoted t";
    // "=", CR and LF and bytes from 0x7F up or below 0x20 are encoded while space and "~" stay;
    // decoding takes hex in either case, keeps "=G1" and the short "=4" as they are, and drops a
    // final "=".
    expectVars({
        {enc, "t", "a=3Db=0D=0A"},
        {both, "t", "a=b\r\n"},
        {"seja t \"x \x7F\xE9\x1F~\"\nadquoted t", "t", "x =7F=E9=1F~"},
        {"seja t \"=41=4\"\nremovequoted t", "t", "A=4"},
        {"seja t \"abc=\"\nremovequoted t", "t", "abc"},
        {"seja t \"=3d=3D=\"\nremovequoted t", "t", "=="},
        {"seja t \"=G1=\"\"\nremovequoted t", "t", "=G1=\""},
        {"seja t \"==41\"\nremovequoted t", "t", "=A"},
        {"seja t \"=\"\nremovequoted t", "t", ""},
    });
    std::string all;
    // All 256 byte values, 0 included, survive encoding and decoding.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(quotedPrintableDecode(quotedPrintableEncode(all)), all);
}

}  // namespace
}  // namespace oralix::testing
