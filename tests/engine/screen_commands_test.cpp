// TELA, COR, FUNDO and TITULO as scripts use them.
#include <gtest/gtest.h>

#include "console/display_settings.h"
#include "tests/engine/script_cases.h"
#include "tests/support/script_run.h"

namespace oralix::testing {
namespace {

// In each case the expected position is given as column, then row, both counted from 1; a column
// of 200 is held to 80 and a row of 0 is raised to 1.
TEST(Tela, MovesClearsAndShowsTheWindow) {
    struct Case {
        std::string_view script;
        int column, row;
    } cases[] = {
        {"tela @ 5 , 3", 5, 3},
        {"tela @200,0", 80, 1},  // clamped
        {"seja p \"@2,4\"\ntela p", 2, 4},
        {"escreve mudo \"abc\" &\ntela limpa", 1, 1},
    };
    for (const auto& c : cases) {
        ScriptRun r;
        EXPECT_EQ(r.run(c.script).outcome, Outcome::NormalEnd) << c.script;
        EXPECT_EQ(r.sys().console.screen().cursorColumn(), c.column) << c.script;
        EXPECT_EQ(r.sys().console.screen().cursorRow(), c.row) << c.script;
    }
    // One interpreter runs both lines, so the second checks that the normal setting undoes the
    // minimised one.
    ScriptRun r;
    r.run("tela minimizada");
    EXPECT_TRUE(r.sys().console.minimised());
    r.run("tela normal");
    EXPECT_FALSE(r.sys().console.minimised());
    expectFailures({
        {"tela", 1},
        {"tela @5", 1},
        {"tela @a,3", 1},
        {"tela grande", 1},
        {"seja p \"limpa\"\ntela p", 2},  // the variable's text is not upper-cased again
    });
}

// COR sets the low 4 bits of the attribute and FUNDO the high 4: colour 14 on background 1 gives
// 0x1E; colour 18 keeps only 18 & 0xF = 2, giving 0x12.
TEST(CorFundo, SetTheAttributeOfLaterWrites) {
    ScriptRun r;
    ASSERT_EQ(r.run("cor 14\nfundo 1\nescreve mudo \"a\"\ncor 18\nescreve mudo \"b\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.sys().console.screen().attrAt(1, 1), 0x1E);
    EXPECT_EQ(r.sys().console.screen().attrAt(1, 2), 0x12) << "only the low 4 bits count";
    expectFailures({{"cor", 1}, {"cor \"x\"", 1}, {"fundo a", 1}});

    // The display settings are read from settings text and applied to the screen before the script
    // runs.
    ScriptRun fixed;
    applyDisplaySettings(fixed.sys().console.screen(), loadDisplaySettings(SettingsReader(Settings("[VIDEO]\nCORESFIXAS=S\n"))));
    ASSERT_EQ(fixed.run("cor 14\nfundo 1\nescreve mudo \"a\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(fixed.sys().console.screen().attrAt(1, 1), 0x0F) << "fixed colours ignore the requests";
}

// The accented spelling of the command is accepted, and text after the value is ignored, unlike
// SEJA, which fails on extra text.
TEST(Titulo, SetsTheWindowTitle) {
    ScriptRun r;
    ASSERT_EQ(r.run("titulo \"Sons\"").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.sys().console.title(), "Sons");
    ASSERT_EQ(r.run("t\xEDtulo \"Esquemas\" resto ignorado").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.sys().console.title(), "Esquemas");
    ASSERT_EQ(r.run("titulo %").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.sys().console.title(), "") << "a value that cannot be read is the empty title";
    expectFailures({{"titulo", 1}});
}

}  // namespace
}  // namespace oralix::testing
