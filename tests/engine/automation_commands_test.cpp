// DIGITA, ACIONA, CLICA, LE MOUSE and CAPTURA CAMPO run as scripts against the recorded input
// synthesiser. The pauses between keys are the console's ("pause 100" among the events).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/recorded_input.h"
#include "tests/engine/script_cases.h"
#include "tests/support/script_run.h"

namespace oralix::testing {
namespace {

using AutomationEvents = std::vector<std::string>;

// One script run with recorded input and, when given, a foreground window's origin. The
// console's pauses between keys are recorded in order with the keys.
struct AutomationRun {
    RecordedInput input;
    ScriptRun run;
    ScriptResult result;
    std::vector<std::string> standardError;

    // Wires input, pauses, standard error and the optional origin into the run, then calls setup,
    // and only then runs the script, so setup can queue console keys. The lambdas capture this, so
    // an AutomationRun must stay where it was built.
    explicit AutomationRun(std::string_view script, std::optional<ScreenPoint> windowOrigin = std::nullopt,
                           const std::function<void(AutomationRun&)>& setup = {}) {
        run.sys().input = &input;
        // The pause is noted before the console's own pause runs, so a pause in which the console
        // takes a key and ends the program is still among the events.
        run.sys().typingPause = [this, consolePause = run.sys().typingPause](int ms) {
            input.notePause(ms);
            consolePause(ms);
        };
        // These lines, such as the notice that input cannot be generated, must stay empty in
        // expectAutomationEvents.
        run.sys().missing.write = [this](const std::string& line) { standardError.push_back(line); };
        if (windowOrigin) run.sys().windowOrigin = [windowOrigin] { return windowOrigin; };
        if (setup) setup(*this);
        result = run.run(script);
    }
    // True only for a normal end; a run-time error or a closed console both count as not ended.
    bool ended() const { return result.outcome == Outcome::NormalEnd; }
};

struct AutomationCase {
    std::string_view script;
    AutomationEvents events;  // sleeps included
};

// Each case gets its own AutomationRun with the same origin and must end normally, send exactly
// the listed events in order and say nothing on standard error.
void expectAutomationEvents(std::initializer_list<AutomationCase> cases, std::optional<ScreenPoint> origin = {}) {
    for (const AutomationCase& c : cases) {
        SCOPED_TRACE(c.script);
        AutomationRun r(c.script, origin);
        EXPECT_TRUE(r.ended()) << "stopped on line " << r.result.line << ": " << r.result.cause;
        EXPECT_EQ(r.input.events(), c.events);
        EXPECT_TRUE(r.standardError.empty());
    }
}

// Each script must stop on line 1 having sent exactly the events given (usually none).
void expectAutomationFailures(std::initializer_list<AutomationCase> cases) {
    // Uses no window origin and ignores standard error; the events are those sent before the error
    // stopped the script.
    for (const AutomationCase& c : cases) {
        SCOPED_TRACE(c.script);
        AutomationRun r(c.script);
        EXPECT_EQ(r.result.outcome, Outcome::RunTimeError);
        EXPECT_EQ(r.result.line, 1);
        EXPECT_EQ(r.input.events(), c.events);
    }
}

TEST(Digita, TypesEachCharacterWithAPauseThenEnterUnlessAmpersand) {
    // Trace: "ab" sends 65 and 66 with a 100 ms pause after each, then Enter (13) and its pause;
    // with & there is no Enter, and the capital B is wrapped in Shift (16). An empty text sends
    // nothing, and the number 7 is typed as key 55.
    expectAutomationEvents({
        {"digita \"ab\"", {"down 65", "up 65", "pause 100", "down 66", "up 66", "pause 100", "down 13", "up 13",
                           "pause 100"}},
        {"digita \"aB\" &", {"down 65", "up 65", "pause 100", "down 16", "down 66", "up 66", "up 16", "pause 100"}},
        {"seja $t \"\"\ndigita $t&", {}},
        {"seja t 7\ndigita t", {"down 55", "up 55", "pause 100", "down 13", "up 13", "pause 100"}},
    });
    expectAutomationFailures({
        {"digita", {}},
        {"digita \"a\" b", {}},
        {"digita \"a\" & &", {}},
    });
}

TEST(Digita, AccentsGoThroughTheLayoutsDeadKeys) {
    RecordedInput input;
    // The dead key is given as 0x100 | 0xC0 and goes out as Shift with key 192; the first
    // character then follows as A (65), while the second, with no mapping, is reported as unmapped
    // 231.
    input.setDeadKey('~', 0x100 | 0xC0);
    ScriptRun r;
    r.sys().input = &input;
    ASSERT_EQ(r.run("digita \"\xE3\xE7\" &").outcome, Outcome::NormalEnd);
    EXPECT_EQ(input.keyEvents(), (AutomationEvents{"down 16", "down 192", "up 192", "up 16", "down 65", "up 65",
                                                    "unmapped 231"}));
}

TEST(Digita, AKeyArrivingWhileItTypesIsTakenByTheConsoleInThePause) {
    // Ctrl+Break comes 150 ms into the typing: the console takes it in the pause after the
    // second character, and the program ends there instead of after the whole text.
    AutomationRun r("digita \"abcdef\" &", std::nullopt, [](AutomationRun& a) { a.run.setKeys("{wait 150}{Break}"); });
    // Pauses end at 100 and 200 ms, so a key due at 150 ms is taken in the second pause and only
    // two characters were typed.
    EXPECT_TRUE(r.result.consoleClosed);
    EXPECT_EQ(r.input.events(), (AutomationEvents{"down 65", "up 65", "pause 100", "down 66", "up 66", "pause 100"}));
}

TEST(Aciona, PressesNamedKeysAndCombinations) {
    // A single character, in either case, gets a 1 ms sleep after press and release instead of the
    // console pause. Shift (16) goes down before Ctrl (17) even when written second and is
    // released first; #91 sends that key number.
    expectAutomationEvents({
        {"aciona \"a\"", {"down 65", "sleep 1", "up 65", "sleep 1"}},
        {"aciona \"A\"", {"down 65", "sleep 1", "up 65", "sleep 1"}},
        {"aciona \"ctrl+c\"", {"down 17", "down 67", "up 67", "up 17", "pause 100"}},
        {"aciona \"CTRL+SHIFT+ESC\"",
         {"down 16", "down 17", "down 27", "up 27", "up 16", "up 17", "pause 100"}},
        {"aciona \"alt+f4\"", {"down 18", "down 115", "up 115", "up 18", "pause 100"}},
        {"aciona \"#91\"", {"down 91", "up 91", "pause 100"}},
        {"aciona \"pagedn\"", {"down 34", "up 34", "pause 100"}},
        {"seja $k \"enter\"\naciona $k", {"down 13", "up 13", "pause 100"}},
    });
    // SHIFT+CTRL+A is refused although CTRL+SHIFT+ESC passes; every failure here sends no event.
    expectAutomationFailures({
        {"aciona \"SHIFT+CTRL+A\"", {}},
        {"aciona \"F13\"", {}},
        {"aciona \"ctrl+\"", {}},
        {"aciona \"#x\"", {}},
        {"aciona \"\"", {}},
        {"aciona", {}},
        {"aciona \"a\" b", {}},
    });
}

TEST(Clica, ClicksAtTheWindowOriginPlusThePoint) {
    const ScreenPoint origin{7, 24};
    // With origin 7,24 the point 10,20 becomes 17,44; TELA skips the origin, DUPLO clicks twice,
    // NULO only moves, and 5 and -5 give 12,19.
    expectAutomationEvents(
        {
            {"clica 10, 20", {"move 17,44", "button down", "button up"}},
            {"clica 10 ,20", {"move 17,44", "button down", "button up"}},
            {"clica tela 0 0", {"move 0,0", "button down", "button up"}},
            {"CLICA DUPLO 1 2", {"move 8,26", "button down", "button up", "button down", "button up"}},
            {"clica nulo tela 100 100", {"move 100,100"}},
            {"seja x 5\nseja y -5\nclica nulo x y", {"move 12,19"}},
        },
        origin);
    // Without a foreground window the screen's origin is used.
    expectAutomationEvents({{"clica 10, 20", {"move 10,20", "button down", "button up"}}});
}

TEST(Clica, FailsOnAPointThatIsNotWholeNumbersAndAfterTheClickOnSurplusText) {
    // Only the surplus case sends events: the click goes out before the trailing 3 stops the
    // script.
    expectAutomationFailures({
        {"clica", {}},
        {"clica 10", {}},
        {"clica \"a\" 2", {}},
        {"clica 1 \"2.5\"", {}},
        {"clica tela 1 2 3", {"move 1,2", "button down", "button up"}},
    });
}

TEST(LeMouse, ReadsThePointerRelativeToTheOrigin) {
    AutomationRun screen("clica nulo tela 100 100\nle mouse tela x y");
    ASSERT_TRUE(screen.ended()) << screen.result.cause;
    EXPECT_EQ(screen.run.var("x"), "100");
    EXPECT_EQ(screen.run.var("y"), "100");

    // From the screen point 100,100 and the origin 7,24, RATO reads 93,76, that is 100-7 and
    // 100-24.
    AutomationRun window("clica nulo tela 100 100\nle rato $px $py", ScreenPoint{7, 24});
    ASSERT_TRUE(window.ended()) << window.result.cause;
    EXPECT_EQ(window.run.var("$px"), "93");
    EXPECT_EQ(window.run.var("$py"), "76");

    AutomationRun half("clica nulo tela 3 4\nle mouse tela x");
    EXPECT_EQ(half.result.outcome, Outcome::RunTimeError);
    EXPECT_EQ(half.result.line, 2);
    EXPECT_EQ(half.run.var("x"), "3") << "X is set before Y is read";

    AutomationRun surplus("le mouse x y z");
    EXPECT_EQ(surplus.result.outcome, Outcome::RunTimeError);
}

// The program with the focus, as far as CAPTURA CAMPO needs one: Ctrl+Insert copies its line.
struct CampoCopyingInput : RecordedInput {
    Console* console = nullptr;
    std::optional<std::string> line;  // nothing: the program copies nothing
    bool ctrl = false;
    // The key is recorded first; Insert (45) with Ctrl held copies the line, if any, onto the
    // console's clipboard, so console must be set before the script runs.
    void keyDown(int virtualKey) override {
        RecordedInput::keyDown(virtualKey);
        if (virtualKey == kVkControl) ctrl = true;
        if (virtualKey == 45 && ctrl && line) console->putClipboardText(*line);
    }
    void keyUp(int virtualKey) override {
        RecordedInput::keyUp(virtualKey);
        if (virtualKey == kVkControl) ctrl = false;
    }
};

// The clipboard's text ends in v: unchanged, cut from 300 to 254 characters, or empty when nothing
// was copied.
TEST(CapturaCampo, SelectsTheLineCopiesItAndReadsTheClipboard) {
    const AutomationEvents keys = {"down 36", "up 36", "pause 100",                          // Home
                                   "down 16", "down 35", "up 35", "up 16", "pause 100",      // Shift+End
                                   "down 17", "down 45", "up 45", "up 17", "pause 100"};     // Ctrl+Insert
    struct Case {
        std::optional<std::string> line;
        std::string expected;
    } cases[] = {
        {"Nome: Jo\xE3o \x80", "Nome: Jo\xE3o \x80"},
        {std::string(300, 'x'), std::string(254, 'x')},
        {std::nullopt, ""},  // nothing copied, nothing on the clipboard
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        CampoCopyingInput input;
        input.line = c.line;
        ScriptRun run;
        input.console = &run.sys().console;
        run.sys().input = &input;
        // Only notes the pause; the console's own pause is not called.
        run.sys().typingPause = [&input](int ms) { input.notePause(ms); };
        ASSERT_EQ(run.run("seja v \"antes\"\ncaptura campo v").outcome, Outcome::NormalEnd);
        EXPECT_EQ(input.events(), keys);
        EXPECT_EQ(run.var("v"), c.expected);
    }
    expectAutomationFailures({{"captura campo", {}}, {"captura campo 5", {}}});
}

// With no input set, all four lines still end normally, the notice is written once for them all,
// and LE MOUSE sets both variables to 0.
TEST(InputUnavailable, CommandsGoOnAndSayOnceWhatIsMissing) {
    ScriptRun r;
    std::vector<std::string> said;
    r.sys().missing.write = [&](const std::string& line) { said.push_back(line); };
    ASSERT_EQ(r.run("digita \"abc\"\naciona \"ctrl+c\"\nclica 1 2\nle mouse tela x y").outcome, Outcome::NormalEnd);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "n\xC3\xA3o h\xC3\xA1 como gerar teclas e cliques para outros programas") << "said in UTF-8";
    EXPECT_EQ(r.var("x"), "0");
    EXPECT_EQ(r.var("y"), "0");
}

}  // namespace
}  // namespace oralix::testing
