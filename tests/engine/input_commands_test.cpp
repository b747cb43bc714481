// LE in all its forms, FALA, SOLETRA, BIPA and FALAHORA as scripts use them.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/script_cases.h"
#include "tests/support/script_run.h"

namespace oralix::testing {
namespace {

// Compares whole lines by exact text, so a spoken message counts only when one line equals it in
// full, not when a line merely contains it.
bool contains(const std::vector<std::string>& lines, std::string_view line) {
    return std::find(lines.begin(), lines.end(), std::string(line)) != lines.end();
}

// Runs a script with a key script; it must end normally.
struct Keyed {
    // Public so each test can read the variables, output and speech after the constructor has run
    // the script.
    ScriptRun run;
    // The keys are queued before the run so the script's reads find them; a bad outcome or a
    // closed console is reported through EXPECT, so the test goes on and its later checks still
    // run.
    Keyed(std::string_view script, std::string_view keys) {
        run.setKeys(keys);
        ScriptResult res = run.run(script);
        EXPECT_EQ(res.outcome, Outcome::NormalEnd) << script << " stopped on line " << res.line;
        EXPECT_FALSE(res.consoleClosed) << script;
    }
};

// Codes are stored as #n, and an extended key as #0 followed by its second code, e.g. F1 gives
// "#0#59"; TECLA puts three flag digits first, which these cases show as 100 for Shift, 010 for
// Ctrl and 001 for Alt.
TEST(Le, KeyFormsStoreTheKeyAsText) {
    struct Case {
        std::string_view script, keys, value;
        // Whether any speech came out: the MUDO and SENHA forms stay silent, the others announce
        // the key.
        bool spoken;
    } cases[] = {
        {"le mudo $opcao &", "x", "x", false},
        {"le mudo $opcao &", "{Enter}", "#13", false},
        {"LE SENHA $opcao &", "{Esc}", "#27", false},
        {"le $opcao &", "a", "a", true},
        {"l\xEA $opcao&", "{F1}", "#0#59", true},
        {"le $opcao &", "{Up}", "#0#72", true},
        {"le tecla $opcao", "{Ctrl+Right}", "010#0#116", true},
        {"le tecla $opcao", "a", "000#97", true},
        {"le tecla mudo $opcao &", "{Shift+F1}", "100#0#59", false},
        {"le mudo tecla $opcao", "{Alt+Left}", "001#0#75", false},
        {"le tecla $opcao", "{Ctrl+A}", "010#1", true},
    };
    // Each case gets a fresh Keyed, so neither the variable nor the speech carries over from the
    // case before.
    for (const auto& c : cases) {
        Keyed k(c.script, c.keys);
        EXPECT_EQ(k.run.var("$opcao"), c.value) << c.script << " " << c.keys;
        // Only whether speech is empty is compared, not what was said.
        EXPECT_EQ(!k.run.speech().empty(), c.spoken) << c.script << " " << c.keys;
    }
}

TEST(Le, LineFormsReadThroughTheEditorOrThePlainReader) {
    Keyed edited("le v", "abc{Enter}");
    EXPECT_EQ(edited.run.var("v"), "abc");
    // One "char: n" line per typed character, n being its code, 97 for a.
    EXPECT_EQ(edited.run.speech(), (std::vector<std::string>{"char: 97", "char: 98", "char: 99"}));
    // The editor echoes the line and ends it with CR LF in the output mirror.
    EXPECT_EQ(edited.run.output(), "abc\r\n");

    Keyed escaped("seja v \"x\"\nle v", "abc{Esc}");
    // Escape empties the variable rather than leaving its earlier "x".
    EXPECT_EQ(escaped.run.var("v"), "");

    Keyed plain("le mudo v", "ab{Backspace}c{Enter}");
    // The plain reader applies Backspace before storing, so b is gone and "ac" remains.
    EXPECT_EQ(plain.run.var("v"), "ac");
    EXPECT_TRUE(plain.run.speech().empty());
    EXPECT_EQ(plain.run.sys().console.screen().cursorRow(), 2);

    // EDITA starts from the variable's current text, so End then s appends to "velho".
    Keyed edit("seja $nome \"velho\"\nle edita $nome", "{End}s{Enter}");
    EXPECT_EQ(edit.run.var("$nome"), "velhos");
    // Typing before any cursor key replaces the old text instead of inserting into it.
    Keyed replaced("seja $nome \"velho\"\nle edita $nome", "novo{Enter}");
    EXPECT_EQ(replaced.run.var("$nome"), "novo");
    Keyed escapedEdit("seja $nome \"velho\"\nle edita $nome", "{Esc}");
    // Escape empties even a variable EDITA started from.
    EXPECT_EQ(escapedEdit.run.var("$nome"), "");

    // Without a target: a whole line, or one key (an extended key counts as one).
    Keyed discard("le\nle mudo k &", "abc{Enter}z");
    // The bare LE took "abc" and Enter, so only z is left for the next read.
    EXPECT_EQ(discard.run.var("k"), "z");
    Keyed oneKey("le &\nle mudo k &", "{F1}z");
    // F1 was taken whole by "le &", so its second code does not reach the next read.
    EXPECT_EQ(oneKey.run.var("k"), "z");
}

// The status code tells a line confirmed with Enter (0) from one the editor gave up on another
// key (1): Escape, an arrow or Tab end the editor too, with the text typed so far.
TEST(Le, StatusCodeTellsWhetherEnterEndedTheEditor) {
    struct Case {
        std::string_view script, keys, value;
        int status;
    } cases[] = {
        {"le v", "abc{Enter}", "abc", 0},
        {"le v", "{Enter}", "", 0},
        {"le v", "abc{Up}", "abc", 1},
        {"le v", "ab{Down}", "ab", 1},
        {"le v", "abc{Tab}", "abc", 1},
        {"le v", "abc{Esc}", "", 1},
        {"seja v \"velho\"\nle edita v", "{End}s{Enter}", "velhos", 0},
        {"seja v \"velho\"\nle edita v", "{End}s{Down}", "velhos", 1},
        {"seja v \"velho\"\nle edita v", "{Esc}", "", 1},
    };
    // CHECA is appended as a second line so it reads the code the LE line left.
    for (const auto& c : cases) {
        Keyed k(std::string(c.script) + "\ncheca s", c.keys);
        EXPECT_EQ(k.run.var("v"), c.value) << c.script << " " << c.keys;
        // The status is read back as text, hence the comparison with to_string.
        EXPECT_EQ(k.run.var("s"), std::to_string(c.status)) << c.script << " " << c.keys;
    }
}

// COR 14 sets the attribute the password must hide behind; F1 is not stored, and Backspace removes
// d, so the value is "abc".
TEST(Le, PasswordIsEchoedBlackOnBlack) {
    ScriptRun r;
    r.setKeys("abd{Backspace}c{F1}{Enter}");
    ASSERT_EQ(r.run("cor 14\nle senha s\nescreve mudo \"x\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.var("s"), "abc");
    // Only the password's line break and the line with x reach the mirror.
    EXPECT_EQ(r.output(), "\r\nx\r\n") << "the password stays out of the output mirror";
    const Screen& screen = r.sys().console.screen();
    EXPECT_EQ(screen.charAt(1, 1), 'a');
    EXPECT_EQ(screen.attrAt(1, 1), 0) << "typed characters cannot be seen";
    EXPECT_EQ(screen.attrAt(3, 1), 0);
    // Only the low four bits are compared, the part COR 14 set.
    EXPECT_EQ(screen.attrAt(1, 2) & 15, 14) << "the previous attribute is back";
    EXPECT_TRUE(r.speech().empty());
}

TEST(Le, ChannelFormsAndStatusCode) {
    ScriptRun r;
    // A nonzero code is planted first so a 0 afterwards shows that LE reset it.
    r.interp().run.statusCode = 7;
    r.setKeys("a{Enter}");
    ASSERT_EQ(r.run("le mudo v").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.interp().run.statusCode, 0) << "LE starts by clearing the status code";

    ScriptRun closed;
    // Channel 1 was never opened, so reading from it fails with the file-processing message, both
    // spoken and written.
    ScriptResult res = closed.run("le #1 v");
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_TRUE(contains(closed.spoken(), "Erro no processamento de arquivo"));
    EXPECT_NE(closed.output().find("Erro no processamento de arquivo\r\n"), std::string::npos);

    ScriptRun missing;
    EXPECT_EQ(missing.run("le #1").outcome, Outcome::RunTimeError);
    EXPECT_TRUE(contains(missing.spoken(), "Erro no processamento de arquivo"));
    // Each pair is a script and the line it must fail on: a bad channel, EDITA with no variable, a
    // number as target, and the MOUSE and RATO forms.
    expectFailures({
        {"le #x v", 1},
        {"le #12 v", 1},
        {"le edita", 1},
        {"le mudo 5", 1},
        {"le mouse 1 2", 1},
        {"le rato 1 2", 1},
    });
}

TEST(Le, ConsoleFormTakesTheChildProgramsOutput) {
    // With no child output to read, CONSOLE empties the variable that held "x".
    expectVars({{"seja v \"x\"\nle console v", "v", ""}});
    ScriptRun r;
    // The reader returns a fixed text that must arrive unchanged, blank line and CR LF included.
    r.sys().readChildOutput = [] { return std::string("a\r\n\r\n"); };
    ASSERT_EQ(r.run("le console $saida").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.var("$saida"), "a\r\n\r\n");
}

TEST(Fala, SpeaksWithoutWriting) {
    ScriptRun r;
    // The arguments join into one utterance, "a", "b" and x giving "abc"; a bare FALA, with or
    // without &, says nothing.
    ASSERT_EQ(r.run("seja x \"c\"\nfala \"a\" \"b\"x\nfala \"d\" &\nfala\nfala &").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.spoken(), (std::vector<std::string>{"abc", "d"}));
    EXPECT_EQ(r.output(), "");

    ScriptRun leftover;
    // The stray % makes the run fail, yet x had already been said.
    ScriptResult res = leftover.run("fala \"x\" %");
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_EQ(leftover.spoken(), (std::vector<std::string>{"x"})) << "spoken before failing";
}

TEST(Soletra, SpellsThenWritesWithoutLineBreak) {
    ScriptRun r;
    // Only the first argument is spelled, "resto" is ignored, and % spells an empty text without
    // failing.
    ASSERT_EQ(r.run("soletra \"abc\" resto\nsoletra %").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.speech(), (std::vector<std::string>{"spell: abc", "spell: "}));
    EXPECT_EQ(r.output(), "abc");
    expectFailures({{"soletra", 1}});
}

// BIPA 1 gives the tick; no argument, 0 or 2 give the edge tone; a variable holding 1 counts like
// the number.
TEST(Bipa, TickOrEdgeToneThatDropsTypedAheadKeys) {
    struct Case {
        std::string_view script, sound, key;
    } cases[] = {
        {"bipa 1", "tick", "x"},
        {"bipa", "edge", "y"},
        {"bipa 0", "edge", "y"},
        {"bipa 2", "edge", "y"},
        {"seja v \"1\"\nbipa v", "tick", "x"},
    };
    for (const auto& c : cases) {
        // x is typed ahead while the script runs; y when the script waits for a key.
        Keyed k(std::string(c.script) + "\nle mudo k &", "{wait 0}xy");
        EXPECT_EQ(k.run.speech(), (std::vector<std::string>{std::string(c.sound)})) << c.script;
        // After the tick x is still queued; the edge tone drops it, so the read gets y.
        EXPECT_EQ(k.run.var("k"), c.key) << c.script;
    }
    expectFailures({{"bipa %", 1}});
}

TEST(Falahora, NeedsTwoDigitHoursAndMinutes) {
    ScriptRun r;
    // Only that something was spoken is checked, not what.
    ASSERT_EQ(r.run("falahora \"07:30\"").outcome, Outcome::NormalEnd);
    EXPECT_FALSE(r.speech().empty());
    expectFailures({
        {"falahora \"7:30\"", 1},
        {"falahora", 1},
        {"falahora \"07-30\"", 1},
        {"falahora \"ab:30\"", 1},
        {"falahora \"07:3x\"", 1},
    });
}

}  // namespace
}  // namespace oralix::testing
