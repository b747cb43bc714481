// SEJA: the assignment forms, the built-in values (date, time, weekday, elapsed time, arguments)
// and the functions.
#include <gtest/gtest.h>

#include "tests/engine/script_cases.h"

namespace oralix::testing {
namespace {

// The = between name and value is optional and may touch either side, and the keyword crlf is read
// without regard to case.
TEST(Seja, AssignmentForms) {
    expectVars({
        {"seja x = 5", "x", "5"},
        {"seja x 5", "x", "5"},
        {"seja x =5", "x", "5"},
        {"SEJA X   =   \"a\"", "x", "a"},
        {"seja x crlf", "x", "\r\n"},
        {"seja x = CrLf", "x", "\r\n"},
    });
    expectFailures({
        {"seja x =", 1},
        {"seja x", 1},
        {"seja", 1},
        {"seja x == 5", 1},
        {"seja x 5 6", 1},
        {"seja x data extra", 1},  // a keyword must be the whole rest
        {"seja x tamanho", 1},     // a function word needs its blank and an operand
    });
}

// The values are read from the clock the harness starts with.
TEST(Seja, DateTimeAndWeekdayFromTheClock) {
    // The harness clock starts on Sunday 13/12/2026 at 10:30:00.
    expectVars({
        {"seja x data", "x", "13/12/2026"},
        {"seja x hora", "x", "10:30:00"},
        {"seja x dia", "x", "Domingo"},
    });

    // The fourth field of LocalTime is the weekday, with 0 for Sunday, as the weekday test below
    // uses; day, month, hour, minute and second come out padded to two digits.
    ScriptRun early(LocalTime{2026, 3, 5, 4, 9, 5, 7, 99});
    ASSERT_EQ(early.run("seja d data\nseja h HORA").outcome, Outcome::NormalEnd);
    EXPECT_EQ(early.var("d"), "05/03/2026");
    EXPECT_EQ(early.var("h"), "09:05:07");
}

// Each pass moves both the date and the weekday on by one day from Sunday the 13th, so day indexes
// names directly.
TEST(Seja, WeekdayNames) {
    const std::string_view names[] = {"Domingo", "Segunda", "Ter\xE7" "a", "Quarta", "Quinta", "Sexta", "S\xE1" "bado"};
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        ScriptRun r(LocalTime{2026, 12, 13 + day, day, 12, 0, 0, 0});
        ASSERT_EQ(r.run("seja x dia").outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.var("x"), names[day]);
    }
}

// TEMPO counts hundredths of a second from the clock's start: 1234 ms divided by 10 is 123, with
// the remainder dropped.
TEST(Seja, TempoCountsHundredthsSinceStart) {
    ScriptRun r;
    r.clock().advance(1234);
    ASSERT_EQ(r.run("seja x tempo").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.var("x"), "123");
}

// Two minutes are 120000 ms, which is 12000 hundredths; the count keeps growing past midnight
// instead of restarting with the new day.
TEST(Seja, TempoStaysRightAcrossMidnightAndTheWeekEnd) {
    // Saturday 23:59:00; two minutes later it is Sunday 00:01.
    ScriptRun r(LocalTime{2026, 12, 19, 6, 23, 59, 0, 0});
    r.clock().advance(2 * 60 * 1000);
    ASSERT_EQ(r.run("seja x tempo").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.var("x"), "12000");

    // Saturday 23:00; 25 hours later it is Monday 00:00.
    ScriptRun longer(LocalTime{2026, 12, 19, 6, 23, 0, 0, 0});
    // 25 hours are 90000000 ms, which is 9000000 hundredths, while the date and weekday have moved
    // on to the Monday two days later.
    longer.clock().advance(25LL * 3600 * 1000);
    ASSERT_EQ(longer.run("seja x tempo\nseja d dia\nseja t data").outcome, Outcome::NormalEnd);
    EXPECT_EQ(longer.var("x"), "9000000");
    EXPECT_EQ(longer.var("d"), "Segunda");
    EXPECT_EQ(longer.var("t"), "21/12/2026");
}

// The first argument is not counted, so PARAMS gives the count of the others followed by each of
// them after a blank; "dois tres" is one argument even though it holds a blank.
TEST(Seja, Params) {
    auto withArgs = [](std::vector<std::string> args) {
        return [args](ScriptRun& r) { r.interp().args = args; };
    };
    expectVars({{"seja x params", "x", "0"}}, withArgs({}));
    expectVars({{"seja x params", "x", "0"}}, withArgs({"script.txt"}));
    expectVars({{"seja x PARAMS", "x", "2 um dois tres"}}, withArgs({"script.txt", "um", "dois tres"}));
}

// TAMANHO counts bytes of the Windows-1252 text; POS is 1-based, matches case exactly and gives 0
// when the search text is not found or either text is empty.
TEST(Seja, TextFunctions) {
    expectVars({
        {"seja x tamanho \"abc\"", "x", "3"},
        {"seja x TAMANHO \"\"", "x", "0"},
        {"seja x tamanho \"a\xE7\xE3o\"", "x", "4"},
        {"seja x maiusc \"a\xE7\xE3o x1\"", "x", "A\xC7\xC3O X1"},
        {"seja x trim \"  a b \"", "x", "a b"},
        {"seja $result \"abc REG_SZ x\"\nseja p pos \"REG_SZ\" $result", "p", "5"},
        {"seja x pos \"c\" \"abcabc\"", "x", "3"},
        {"seja x pos \"B\" \"abc\"", "x", "0"},
        {"seja x pos \"\" \"abc\"", "x", "0"},
        {"seja x pos \"z\" \"\"", "x", "0"},
    });
    expectFailures({
        {"seja x tamanho \"a\" \"b\"", 1},
        {"seja x pos \"a\"", 1},
        {"seja x trim @", 1},
    });
}

// Runs of blanks between words count as one separator, so word 3 of the text with two blanks is
// still "tres"; a word past the end gives empty text.
TEST(Seja, Palavra) {
    const char* setup = "seja t \"um dois  tres\"\n";
    auto s = [&](const char* line) { return std::string(setup) + line; };
    std::string w1 = s("seja w palavra 1 t"), w2 = s("seja w palavra 2 t"), w3 = s("seja w palavra 3 t"),
                w4 = s("seja w palavra 4 t"), w0 = s("seja w palavra 0 t"), wx = s("seja w palavra \"x\" t");
    expectVars({
        {w1, "w", "um"},
        {w2, "w", "dois"},
        {w3, "w", "tres"},
        {w4, "w", ""},
        // Leading blanks are not skipped before the first word.
        {"seja w palavra 1 \"  a b\"", "w", ""},
        {"seja w palavra 2 \"  a b\"", "w", "a"},
        {"seja w palavra 2147483647 \"a b\"", "w", ""},
    });
    expectFailures({{w0, 2}, {wx, 2}, {"seja w palavra -1 \"a\"", 1}, {"seja w palavra 1", 1}});
}

// CHR reads the code after #; "#321" keeps 321 & 0xFF = 65, and "$41" is read as hexadecimal 0x41
// = 65; every other form in these cases, including code 0, gives empty text rather than a failure.
TEST(Seja, ChrAndAsc) {
    expectVars({
        {"seja t \"#65\"\nseja c chr t", "c", "A"},
        {"seja t \"000#66\"\nseja c chr t", "c", "B"},
        {"seja t \"101#67\"\nseja c chr t", "c", "C"},
        {"seja c chr \"#233\"", "c", "\xE9"},
        {"seja c chr \"#321\"", "c", "A"},  // only the low 8 bits count
        {"seja c chr \"#$41\"", "c", "A"},
        {"seja t \"#065\"\nseja c chr t", "c", ""},
        {"seja t \"x\"\nseja c chr t", "c", ""},
        {"seja c chr \"#0\"", "c", ""},
        {"seja c chr \"#\"", "c", ""},
        {"seja c chr \"#6x\"", "c", ""},
        {"seja c chr \"200#67\"", "c", ""},
        {"seja c chr \"0#65\"", "c", ""},
        {"seja c chr \"65\"", "c", ""},
        {"seja t \"A\"\nseja n asc t", "n", "#65"},
        {"seja n asc \"\xE9\"", "n", "#233"},
        {"seja t \"AB\"\nseja n asc t", "n", ""},
        {"seja n asc \"\"", "n", ""},
    });
}

// A fresh interpreter starts the generator from the same seed, so the same script always draws the
// same numbers; a limit of zero, a negative limit or text fails the line.
TEST(Seja, RandFollowsTheFixedSequenceFromSeedZero) {
    ScriptRun r;
    ASSERT_EQ(r.run("seja a rand 100\nseja b rand 100\nseja c rand 100\nseja d rand 100\nseja e rand 1").outcome,
              Outcome::NormalEnd);
    EXPECT_EQ(r.var("a"), "0");
    EXPECT_EQ(r.var("b"), "3");
    EXPECT_EQ(r.var("c"), "86");
    EXPECT_EQ(r.var("d"), "20");
    EXPECT_EQ(r.var("e"), "0");

    expectFailures({
        {"seja x rand 0", 1},
        {"seja x rand -5", 1},
        {"seja x rand \"abc\"", 1},
    });
}

}  // namespace
}  // namespace oralix::testing
