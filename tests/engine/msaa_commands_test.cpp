// MSAA through the real interpreter over a fake accessibility service: each word, the order the
// words are tried in, AREA setting its variables one by one, CAPTURA's operands, and what the
// desktop lacks said once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/script_cases.h"
#include "tests/support/fake_accessibility.h"

namespace oralix::testing {
namespace {

// Only the role code, the rectangle and the name are set here. Every other property keeps its
// default until the caller changes it.
AccessibleProperties msaaObject(int role, AccessibleRect rect, const char* name) {
    AccessibleProperties p;
    p.roleCode = role;
    p.rect = rect;
    p.name = name;
    return p;
}

// A desktop with a check box that takes the focus, an entry with a text, and a button at the
// screen point (100, 200). Texts are UTF-8, as the service gives them.
FakeAccessibility& msaaDesktop(ScriptRun& r) {
    auto fake = std::make_unique<FakeAccessibility>();
    // The map key is the name that focus() and the points map use. AREA reads this rectangle back
    // as 12, 34, 56, 78 into its four variables in order.
    AccessibleProperties& box = fake->objects["box"] = msaaObject(44, {12, 34, 56, 78}, "Aceito");
    box.checked = true;
    AccessibleProperties& entry = fake->objects["entry"] = msaaObject(42, {20, 40, 200, 24}, "Nome");
    // The service gives UTF-8, and TheValueOfAFocusedEntry expects the variable to hold "Jo\xE3o",
    // with one byte where the service gave two.
    entry.value = "Jo\xC3\xA3o";
    AccessibleProperties& button = fake->objects["button"] = msaaObject(43, {90, 190, 60, 30}, "Enviar");
    button.unavailable = true;
    // CAPTURA at (100, 200) finds the button through this map. Any other point, such as (1, 1),
    // finds no object.
    fake->points[{100, 200}] = "button";
    FakeAccessibility& ref = *fake;
    // The fake goes inside a monitor that the run owns. The returned reference stays valid because
    // only ownership moves.
    r.sys().msaa = std::make_unique<AccessibilityMonitor>(std::move(fake));
    return ref;
}

TEST(MsaaCommand, TheWordsReadTheLastValues) {
    // Focus moves to the check box when the script has hooked the monitor (its first line).
    auto focusBoxOnHook = [](ScriptRun& r) {
        FakeAccessibility& desk = msaaDesktop(r);
        r.setAfterPause([&desk] {
            if (desk.listening()) desk.focus("box");
        });
    };
    const char* hooked = "msaa monitora\nespera 10\n";
    auto script = [&](const char* tail) { return std::string(hooked) + tail; };
    std::string checa = script("msaa checa v"), nome = script("msaa checa v\nmsaa nome $n"),
                codigo = script("msaa checa v\nmsaa codigo c"), codigoAccent = script("msaa checa v\nmsaa C\xD3" "DIGO c"),
                tipo = script("msaa checa v\nmsaa tipo t"), estado = script("msaa checa v\nMSAA Estado e"),
                area = script("msaa checa v\nmsaa area a b c d"), twice = script("msaa checa v\nmsaa checa v"),
                ended = "msaa monitora\nmsaa fim\nespera 10\nmsaa checa v";
    // CHECA gives 1 for the focus change and 0 when asked again with no new change, as "twice"
    // shows. The accented spelling of CODIGO works like the plain word. A script that never hooks
    // the monitor gets 0.
    expectVars({{checa, "v", "1"},
                {nome, "$n", "Aceito"},
                {codigo, "c", "44"},
                {codigoAccent, "c", "44"},
                {tipo, "t", "caixa de sele\xE7\xE3o"},
                {estado, "e", "marcado"},
                {area, "a", "12"},
                {area, "b", "34"},
                {area, "c", "56"},
                {area, "d", "78"},
                {twice, "v", "0"},
                {ended, "v", "0"},
                {"msaa checa v", "v", "0"}},
               focusBoxOnHook);
}

TEST(MsaaCommand, CapturaReadsTheObjectAtAPoint) {
    // CAPTURA's operands can be variables or expressions, and (150 + 50) gives 200. A capture at
    // an empty point keeps the earlier object's values. With no capture at all, NOME gives an
    // empty text.
    expectVars({{"msaa captura 100 200\nmsaa nome n", "n", "Enviar"},
                {"seja x 100\nmsaa captura x (150 + 50)\nmsaa estado e", "e", "indispon\xEDvel"},
                {"msaa captura 100 200\nmsaa area a b c d", "d", "30"},
                {"msaa captura 100 200\nmsaa valor v", "v", ""},
                {"msaa captura 100 200\nmsaa captura 1 1\nmsaa nome n", "n", "Enviar"},  // nothing there: values stay
                {"msaa nome n", "n", ""}},
               [](ScriptRun& r) { msaaDesktop(r); });
}

TEST(MsaaCommand, TheValueOfAFocusedEntry) {
    // Here the monitor is hooked and the focus is moved before the script runs, so the first CHECA
    // already sees the entry.
    expectVars({{"msaa monitora\nmsaa checa v\nmsaa valor v", "v", "Jo\xE3o"}}, [](ScriptRun& r) {
        FakeAccessibility& desk = msaaDesktop(r);
        r.sys().msaa->hook(true);
        desk.focus("entry");
    });
}

TEST(MsaaCommand, AreaSetsEachVariableAsItIsRead) {
    inEachLineMemory([](ScriptRun& r) {
        msaaDesktop(r);
        ScriptResult res = r.run("msaa captura 100 200\nmsaa area a b 7 d");
        EXPECT_EQ(res.outcome, Outcome::RunTimeError);
        EXPECT_EQ(res.line, 2);
        EXPECT_EQ(r.var("a"), "90");
        EXPECT_EQ(r.var("b"), "190");
        EXPECT_EQ(r.var("d"), "");
    });
}

TEST(MsaaCommand, Failures) {
    // Every word but MONITORA and FIM needs its variables or operands. A literal where a variable
    // belongs, a text or 1.5 as a coordinate, and an unclosed expression all fail on their line.
    expectFailures({{"msaa", 1},
                    {"msaa liga", 1},
                    {"msaa checa", 1},
                    {"msaa checa 5", 1},
                    {"msaa nome", 1},
                    {"msaa codigo \"c\"", 1},
                    {"msaa tipo", 1},
                    {"msaa estado", 1},
                    {"msaa valor", 1},
                    {"msaa area a b c", 1},
                    {"msaa captura", 1},
                    {"msaa captura 100", 1},
                    {"seja x \"abc\"\nmsaa captura 100 x", 2},
                    {"msaa captura 1.5 2", 1},
                    {"msaa captura (1 +", 1}},
                   [](ScriptRun& r) { msaaDesktop(r); });
    // MONITORA and FIM never fail, whatever follows them.
    expectVars({{"msaa monitora agora\nmsaa fim de tudo\nseja v 1", "v", "1"}}, [](ScriptRun& r) { msaaDesktop(r); });
}

TEST(MsaaCommand, AMissingServiceIsSaidOnceAndTheScriptGoesOn) {
    inEachLineMemory([](ScriptRun& r) {
        FakeAccessibility& desk = msaaDesktop(r);
        desk.canListen = false;
        desk.lacking = "sem acessibilidade";
        std::vector<std::string> said;
        // Every line the run reports as missing is collected here, so the count of reports can be
        // checked.
        r.sys().missing.write = [&](const std::string& line) { said.push_back(line); };
        ScriptResult res = r.run("msaa monitora\nmsaa monitora\nmsaa captura 1 1\nmsaa checa v");
        EXPECT_EQ(res.outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.var("v"), "0");
        // Two MONITORA and a CAPTURA produce exactly one report, and CHECA still gives 0 without
        // stopping the script.
        EXPECT_EQ(said, std::vector<std::string>{"sem acessibilidade"});
    });
}

}  // namespace
}  // namespace oralix::testing
