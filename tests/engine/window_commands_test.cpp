// JANELA, CAPTURA and HANDLE over a desktop of the test's making: which window a pattern finds,
// which windows the walk skips, what each action word asks for, and the window texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/script_cases.h"
#include "tests/support/fake_desktop_windows.h"

namespace oralix::testing {
namespace {

// Topmost first. Titles are UTF-8, as the desktop gives them.
FakeDesktopWindows& janelaDesktop(ScriptRun& r) {
    // After the move the desktop is owned by r.sys().windows. The returned reference lets a test
    // read the requests or clear acceptRequests after setup, for as long as r lives.
    auto fake = std::make_unique<FakeDesktopWindows>();
    // The order of the add calls is the order of the walk, ids 1 to 6.
    auto add = [&](uint64_t id, std::string title, bool visible, bool minimised) {
        fake->windows.push_back(DesktopWindow{id, std::move(title), visible, minimised});
    };
    add(1, "Documento - Bloco de Notas", true, false);
    add(2, "", true, false);                            // no title: skipped
    add(3, "Bloco de notas escondido", false, false);   // neither visible nor minimised: skipped
    add(4, "Bloco de notas - lista.txt", false, true);  // minimised: found
    add(5, "Configura\xC3\xA7\xC3\xB5" "es do sistema", true, false);
    // The title is 150 'x' followed by "FIM". Because only the first 143 characters are compared,
    // "xxx" finds this window and "FIM" does not.
    add(6, std::string(150, 'x') + "FIM", true, false);  // compared up to 143 characters
    // The reference is taken before the move, since fake is empty afterwards.
    FakeDesktopWindows& ref = *fake;
    r.sys().windows = std::move(fake);
    return ref;
}

// As the case comments show, a leading star ties the pattern to the start of the title, a trailing
// star to its end, and no star matches anywhere. The Windows-1252 pattern "configura\xE7\xD5es"
// still finds the UTF-8 title of window 5, because the comparison ignores case in the
// upper-casing's sense. Under that upper-casing õ (0xF5) and Õ (0xD5) meet.
TEST(JanelaCommand, FindsTheFirstWindowTheSkipsAndStarsLeave) {
    struct Case {
        const char* script;
        // A window of 0 expects no match: status 1 and no request sent.
        uint64_t window;  // the window acted on; 0: none, status code 1
        // Rows that name no action expect Close.
        WindowAction action = WindowAction::Close;
    } cases[] = {
        {"janela fecha \"*BLOCO DE NOTAS\"", 4},  // begins with; the hidden window 3 is skipped
        {"janela fecha \"NOTAS*\"", 1},           // ends with
        {"janela fecha \"bloco\"", 1},            // anywhere, any case
        {"janela fecha \"*documento - bloco de notas*\"", 1},
        {"janela fecha \"*bloco de notas*\"", 0},  // both ends fixed: no title begins and ends so
        {"janela fecha \"configura\xE7\xD5" "es\"", 5},
        {"janela fecha \"*CONFIGURA\"", 5},
        {"janela fecha \"*\"", 1},
        {"janela fecha \"\"", 1},
        {"janela fecha \"xxx\"", 6},
        {"janela fecha \"FIM\"", 0},  // beyond the compared part of the title
        {"janela fecha \"escondido\"", 0},
        {"janela fecha \"planilha\"", 0},
        {"janela minimiza \"bloco\"", 1, WindowAction::Minimise},
        {"janela Normal \"lista.txt\"", 4, WindowAction::Normal},
        {"janela MAXIMIZA \"sistema\"", 5, WindowAction::Maximise},
        {"janela abre \"planilha\"", 0},  // an unknown action only fails at a match
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        inEachLineMemory([&](ScriptRun& r) {
            FakeDesktopWindows& desk = janelaDesktop(r);
            // The status code starts at 7 so that both 0 and 1 are shown to be written by the
            // command and not left over from before.
            r.interp().run.statusCode = 7;
            ASSERT_EQ(r.run(c.script).outcome, Outcome::NormalEnd);
            if (c.window == 0) {
                EXPECT_EQ(r.interp().run.statusCode, 1);
                EXPECT_TRUE(desk.requests.empty());
            } else {
                EXPECT_EQ(r.interp().run.statusCode, 0);
                // Exactly one request is sent, so the walk stops at the first window that matches.
                ASSERT_EQ(desk.requests.size(), 1u);
                EXPECT_EQ(desk.requests[0].first, c.window);
                EXPECT_EQ(desk.requests[0].second, c.action);
            }
        });
    }
}

TEST(JanelaCommand, FailsOnAnUnknownActionAtAMatchAnUnreadablePatternOrARefusedRequest) {
    // "x" matches a title here, so the unknown action "abre" fails. The same action with
    // "planilha", which matches nothing, only sets status 1.
    expectFailures({{"janela abre \"x\"", 1},
                    {"janela fecha", 1},
                    {"janela fecha (1 +", 1}},
                   [](ScriptRun& r) { janelaDesktop(r); });
    // A request the desktop refuses makes the command fail rather than set a status code.
    expectFailures({{"janela fecha \"bloco\"", 1}}, [](ScriptRun& r) { janelaDesktop(r).acceptRequests = false; });
}

TEST(JanelaCommand, NoDesktopWindowsIsNoMatch) {
    ScriptRun r;
    r.sys().windows = std::make_unique<FakeDesktopWindows>();
    // On an empty desktop even "*" finds nothing.
    ASSERT_EQ(r.run("janela fecha \"*\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.interp().run.statusCode, 1);
}

TEST(JanelaCommand, WhatTheDesktopLacksIsSaidOnceOnStandardError) {
    ScriptRun r;
    auto fake = std::make_unique<FakeDesktopWindows>();
    // The text lacking is given in Windows-1252, and it is expected on standard error in UTF-8.
    fake->lacking = "sem tela gr\xE1" "fica";
    r.sys().windows = std::move(fake);
    std::vector<std::string> lines;
    r.sys().missing.write = [&](const std::string& line) { lines.push_back(line); };
    // Three commands reach the lacking desktop, CAPTURA among them, yet only one line is written.
    ASSERT_EQ(r.run("janela fecha \"a\"\njanela fecha \"b\"\ncaptura titulo v").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.interp().run.statusCode, 1);
    EXPECT_EQ(lines, std::vector<std::string>{"sem tela gr\xC3\xA1" "fica"});
}

TEST(CapturaCommand, ReadsTheWindowTextTheWordChooses) {
    auto setup = [](ScriptRun& r) {
        auto fake = std::make_unique<FakeDesktopWindows>();
        fake->foreground = "Configura\xC3\xA7\xC3\xA3o do \xE2\x82\xAC";  // UTF-8, the euro sign included
        fake->focus = "Oralix";
        r.sys().windows = std::move(fake);
    };
    // "título", "TITULO" and "ativa" all read the foreground title, converted from UTF-8 to
    // Windows-1252 with the euro sign as 0x80. An unknown word stores the empty text and replaces
    // "antes".
    expectVars({{"captura t\xEDtulo v", "v", "Configura\xE7\xE3o do \x80"},
                {"captura TITULO v", "v", "Configura\xE7\xE3o do \x80"},
                {"captura ativa $t", "$t", "Configura\xE7\xE3o do \x80"},
                {"captura foco v", "v", "Oralix"},
                {"seja v \"antes\"\ncaptura xyz v", "v", ""}},
               setup);
    // A missing word or a missing variable makes the command fail.
    expectFailures({{"captura", 1}, {"captura titulo", 1}}, setup);
}

TEST(CapturaCommand, TheTitleIsCutAt254AndEmptyWithoutAForegroundWindow) {
    // A 300-character title is stored as its first 254 characters. With no foreground window, the
    // variable becomes empty and loses its earlier value.
    expectVars({{"captura titulo v", "v", std::string(254, 'a')}}, [](ScriptRun& r) {
        auto fake = std::make_unique<FakeDesktopWindows>();
        fake->foreground = std::string(300, 'a');
        r.sys().windows = std::move(fake);
    });
    expectVars({{"seja v \"antes\"\ncaptura titulo v", "v", ""}},
               [](ScriptRun& r) { r.sys().windows = std::make_unique<FakeDesktopWindows>(); });
}

TEST(HandleCommand, GivesTheConsoleWindowInDecimal) {
    // 4294967295 is printed as an unsigned decimal and not as -1. A desktop with no own handle set
    // gives "0".
    expectVars({{"handle v", "v", "4294967295"}}, [](ScriptRun& r) {
        auto fake = std::make_unique<FakeDesktopWindows>();
        fake->own = 4294967295u;
        r.sys().windows = std::move(fake);
    });
    expectVars({{"handle $h", "$h", "0"}}, [](ScriptRun& r) { r.sys().windows = std::make_unique<FakeDesktopWindows>(); });
    expectFailures({{"handle", 1}}, [](ScriptRun& r) { r.sys().windows = std::make_unique<FakeDesktopWindows>(); });
}

}  // namespace
}  // namespace oralix::testing
