// Operand readers: values, variable targets, named variables and their capacity, channels and
// bracketed names.
#include <gtest/gtest.h>

#include "engine/operands.h"
#include "tests/engine/script_cases.h"

namespace oralix::testing {
namespace {

TEST(ReadValue, LiteralsVariablesAndExpressions) {
    // Each case is a script, the variable to read afterwards and its expected text. The value is
    // kept as text, so "007" keeps its zeros and a lone "-" is a value. A quote with no closing
    // quote takes the rest of the line. Plain letters and named variables are found whatever their
    // case.
    expectVars({
        {"seja x -12", "x", "-12"},
        {"seja x 007", "x", "007"},
        {"seja x -", "x", "-"},
        {"seja x \"a  b\"", "x", "a  b"},
        {"seja x \"\"", "x", ""},
        {"seja x \"di\"\"z\"", "x", "di\"z"},
        {"seja x \"\"\"\"", "x", "\""},
        {"seja x \"sem fim", "x", "sem fim"},
        {"seja $nome \"v\"\nseja x $nome", "x", "v"},
        {"seja $Nome \"v\"\nseja x $NOME", "x", "v"},
        {"seja b \"bb\"\nseja x b", "x", "bb"},
        {"seja b \"bb\"\nseja x B", "x", "bb"},
        {"seja x (1+2)", "x", "3"},
        {"seja x ( 1 + 2 )", "x", "3"},
        {"seja x $novo", "x", ""},
        // A quoted text keeps a doubled quote as one quote and goes on after it.
        {"seja $comando \"reg add  HKEY_CURRENT_USER\\AppEvents\\Schemes /ve /d \"\".None\"\" /f\"", "$comando",
         "reg add  HKEY_CURRENT_USER\\AppEvents\\Schemes /ve /d \".None\" /f"},
    });
}

TEST(ReadValue, FailsOnWhatIsNoValueOrLeavesText) {
    // The number is the line expected to fail. In "1.5" the reader takes 1 and the ".5" left over
    // fails the command, just as the B after A does in "ab".
    expectFailures({
        {"seja x 1.5", 1},     // the point ends the number and is left over
        {"seja x @", 1},       // no value starts with "@"
        {"seja x $", 1},       // a "$" without a name
        {"seja x (1+2", 1},    // no ")"
        {"seja x ab", 1},      // reads A and leaves B
        {"seja x \"a\" \"b\"", 1},
    });
}

TEST(ReadVariable, TargetsOfACommand) {
    // A target is one letter, or "$" and a name of letters, digits and underscores. "$x_1" is read
    // back as "$X_1", so named targets ignore case too.
    expectVars({
        {"seja b \"bb\"\nseja a b", "a", "bb"},
        {"seja A 1", "a", "1"},
        {"seja $x_1 5", "$X_1", "5"},
        {"seja $total_geral 7", "$total_geral", "7"},
    });
    expectFailures({
        {"seja ab 1", 1},  // a letter followed by a letter is no variable
        {"seja a1 1", 1},  // nor one followed by a digit
        {"seja $ 1", 1},
        {"seja 5 1", 1},
        {"seja \"a\" 1", 1},
    });
}

TEST(NamedVariables, EnterTheNameListOnFirstMentionEvenWhenOnlyRead) {
    // The script writes, reads, writes again under another case, then reads a new name.
    ScriptRun r;
    ASSERT_EQ(r.run("seja $b 1\nseja x $novo\nseja $B 2\nseja $a $b").outcome, Outcome::NormalEnd);
    // The list keeps first-mention order, in capitals. $B reuses B, and $novo gets a slot though
    // it is only read.
    EXPECT_EQ(r.interp().vars.names(), (std::vector<std::string>{"B", "NOVO", "A"}));
    EXPECT_EQ(r.var("x"), "");
    // $a gets 2 because $B overwrote the $b set to 1.
    EXPECT_EQ(r.var("$a"), "2");
}

TEST(NamedVariables, A102ndNameIsRefusedAndNothingElseChanges) {
    ScriptRun r;
    std::string script;
    // These 101 names fill every slot.
    for (int i = 1; i <= 101; ++i) script += "seja $v" + std::to_string(i) + " " + std::to_string(i) + "\n";
    script += "seja x $v101\n";             // line 102: an existing name still works
    script += "seja x $extra\n";            // line 103: a new name has no slot
    ScriptResult res = r.run(script);
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_EQ(res.line, 103);
    EXPECT_EQ(r.interp().vars.names().size(), 101u);
    EXPECT_EQ(r.var("x"), "101") << "the failing command leaves its target alone";
    EXPECT_EQ(r.var("$v1"), "1");
    EXPECT_EQ(r.var("$v101"), "101");

    ScriptRun full;
    std::string asTarget;
    for (int i = 1; i <= 101; ++i) asTarget += "seja $v" + std::to_string(i) + " 1\n";
    asTarget += "seja $extra 1\n";
    ScriptResult res2 = full.run(asTarget);
    EXPECT_EQ(res2.outcome, Outcome::RunTimeError);
    EXPECT_EQ(res2.line, 102);
}

TEST(ReadChannel, HashAndOneDigitThenABlankOrTheEnd) {
    struct Case {
        std::string_view text;
        int channel;
        std::string_view rest;
    };
    const Case cases[] = {
        {"#3", 3, ""},
        {"#0   x y", 0, "x y"},
        {"  #9 x", 9, "x"},
        {"#3x", -1, "#3x"},
        {"#", -1, "#"},
        {"#a", -1, "#a"},
        {"3", -1, "3"},
    };
    // readChannel advances rest past leading blanks, the channel and the blanks after it, so "#0
    // x y" leaves "x y". On -1, rest is untouched. "#3x" fails because the digit must be followed
    // by a blank or the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        std::string_view rest = c.text;
        EXPECT_EQ(readChannel(rest), c.channel);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(ReadBracketed, TextUpToTheFirstClosingBracketAfterOneCharacter) {
    struct Case {
        std::string_view text;
        bool ok;
        std::string_view name;
        std::string_view rest;
    };
    const Case cases[] = {
        {"[nomes]", true, "nomes", ""},
        {"  [a b] resto", true, "a b", " resto"},  // blanks after "]" stay
        {"[]]", true, "]", ""},
        {"[]", false, "", "[]"},
        {"[abc", false, "", "[abc"},
        {"[", false, "", "["},
        {"x[a]", false, "", "x[a]"},
    };
    // The character after "[" always belongs to the name, so "[]]" gives "]" and "[]" has no
    // closing bracket. Blanks before "[" are skipped, and those after "]" stay. On failure rest is
    // unchanged, and name is only checked on success.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        std::string_view rest = c.text, name;
        EXPECT_EQ(readBracketed(rest, name), c.ok);
        if (c.ok) {
            EXPECT_EQ(name, c.name);
        }
        EXPECT_EQ(rest, c.rest);
    }
}

}  // namespace
}  // namespace oralix::testing
