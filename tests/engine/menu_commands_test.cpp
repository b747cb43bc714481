// MENU as scripts use it: creating the box, adding items, running with keys and reading back the
// item number, the key text and the item text; removing the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/script_cases.h"
#include "tests/support/script_run.h"

namespace oralix::testing {
namespace {

// The main menu of the sound-scheme script, then one run of it.
constexpr std::string_view kMainMenu =
    "menu cria 1 1 30 5\n"
    "menu adiciona \"Associar sons a eventos do windows\"\n"
    "menu adiciona \"Salvar o esquema de som atual\"\n"
    "menu adiciona \"Retirar som de todos os eventos\"\n"
    "menu adiciona \"Carregar um esquema salvo\"\n"
    "menu adiciona \"Sair\"\n";

std::string withRun(std::string_view before) {
    return std::string(kMainMenu) + std::string(before) + "menu executa n l t\n";
}

struct RunCase {
    std::string_view setup;  // lines before MENU EXECUTA
    std::string_view keys;
    std::string_view n, l, t;
};

void expectRuns(std::initializer_list<RunCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " keys " + std::string(c.keys));
        ScriptRun r;
        r.setKeys(c.keys);
        ScriptResult res = r.run(withRun(c.setup));
        EXPECT_EQ(res.outcome, Outcome::NormalEnd) << "line " << res.line;
        EXPECT_FALSE(res.consoleClosed);
        EXPECT_EQ(r.var("n"), c.n);
        EXPECT_EQ(r.var("l"), c.l);
        EXPECT_EQ(r.var("t"), c.t);
    }
}

TEST(MenuExecuta, ReturnsTheItemTheKeyAndTheText) {
    expectRuns({
        {"", "{Down}{Enter}", "2", "#13", "Salvar o esquema de som atual"},
        {"", "{Down}s", "2", "s", "Salvar o esquema de som atual"},
        {"", "{Esc}", "1", "#27", "Associar sons a eventos do windows"},
        {"", "{F2}", "1", "#0#60", "Associar sons a eventos do windows"},
        {"", "{Down}{Down}{F1}", "3", "#0#59", "Retirar som de todos os eventos"},
        {"", "{F12}", "1", "#0#70", "Associar sons a eventos do windows"},
        {"", "{Ctrl+a}", "1", "#1", "Associar sons a eventos do windows"},
        {"", "\xC3\xA7", "1", "\xE7", "Associar sons a eventos do windows"},
        {"", "{Down}{Down}{Down}{Down}{Down}{Esc}", "6", "#27", ""},  // after the last item
        {"", "{Up}{Esc}", "0", "#27", ""},                             // before the first
    });
}

TEST(MenuExecuta, StartsOnTheItemTheFirstVariableNames) {
    expectRuns({
        {"seja n 3\n", "{Enter}", "3", "#13", "Retirar som de todos os eventos"},
        {"seja n \" 4 \"\n", "{Enter}", "4", "#13", "Carregar um esquema salvo"},
        {"seja n \"abc\"\n", "{Enter}", "1", "#13", "Associar sons a eventos do windows"},  // 1 after MENU CRIA
        {"seja n 0\n", "{Enter}", "1", "#13", "Associar sons a eventos do windows"},
        {"seja n -3\n", "{Enter}", "1", "#13", "Associar sons a eventos do windows"},
        {"seja n 9\n", "{Up}{Enter}", "4", "#13", "Carregar um esquema salvo"},  // opens on the last item
    });
    // Not a number: the start item of the previous MENU EXECUTA stays.
    ScriptRun r;
    r.setKeys("{Enter}{Down}{Enter}");
    ASSERT_EQ(r.run(withRun("seja n 4\n") + "seja n \"x\"\nmenu executa n l t\n").outcome, Outcome::NormalEnd);
    EXPECT_EQ(r.var("n"), "5");
    EXPECT_EQ(r.var("t"), "Sair");
}

// The run opens on a real item and Enter only ever hands back a real item: a start past the last
// item (as a counting loop leaves its variable) opens on the last one and says it; Enter where
// there is no item sounds the edge tone and the run goes on.
TEST(MenuExecuta, OpensOnARealItemAndEnterNeverReturnsAMissingOne) {
    struct Case {
        std::string_view script;  // the menu and the lines before MENU EXECUTA
        std::string_view keys;
        std::string_view n, l, t;
        std::vector<std::string> speech;
    } cases[] = {
        {"seja n 44\n", "{Enter}", "5", "#13", "Sair", {"speak: Sair"}},
        {"repete n 5\nfim repete\n", "{Enter}", "5", "#13", "Sair", {"speak: Sair"}},
        {"seja n 6\n", "{Up}{Enter}", "4", "#13", "Carregar um esquema salvo",
         {"speak: Sair", "speak: Carregar um esquema salvo"}},
        {"seja n -1\n", "{Enter}", "1", "#13", "Associar sons a eventos do windows",
         {"speak: Associar sons a eventos do windows"}},
        {"seja n 5\n", "{Down}{Enter}{Up}{Enter}", "5", "#13", "Sair", {"speak: Sair", "edge", "edge", "speak: Sair"}},
        {"seja n 5\n", "{Down}{Enter}{Esc}", "6", "#27", "", {"speak: Sair", "edge", "edge"}},
        {"seja n 1\n", "{Up}{Enter}s", "0", "s", "", {"speak: Associar sons a eventos do windows", "edge", "edge"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " keys " + std::string(c.keys));
        inEachLineMemory([&](ScriptRun& r) {
            r.setKeys(c.keys);
            ScriptResult res = r.run(withRun(c.script));
            EXPECT_EQ(res.outcome, Outcome::NormalEnd) << "line " << res.line;
            EXPECT_EQ(r.var("n"), c.n);
            EXPECT_EQ(r.var("l"), c.l);
            EXPECT_EQ(r.var("t"), c.t);
            EXPECT_EQ(r.speech(), c.speech);
        });
    }
    // An empty menu has no item to open on: Enter sounds the edge tone and chooses nothing.
    inEachLineMemory([](ScriptRun& r) {
        r.setKeys("{Enter}{Down}{Enter}{Esc}");
        ASSERT_EQ(r.run("menu cria 1 1 30 5\nseja n 3\nmenu executa n l t\n").outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.var("l"), "#27");
        EXPECT_EQ(r.var("t"), "");
        EXPECT_EQ(r.speech(), (std::vector<std::string>{"edge", "edge", "edge"}));
    });
}

TEST(MenuExecuta, LeftRightAndOtherExtendedKeysStartAgainAtTheNamedItem) {
    struct Case {
        std::string_view keys;
        std::vector<std::string> spoken;
    } cases[] = {
        {"{Down}{Left}{Enter}", {"Retirar som de todos os eventos", "Carregar um esquema salvo", "Retirar som de todos os eventos"}},
        {"{Down}{Down}{Right}{Enter}",
         {"Retirar som de todos os eventos", "Carregar um esquema salvo", "Sair", "Retirar som de todos os eventos"}},
        {"{Down}{Ctrl+F1}{Enter}", {"Retirar som de todos os eventos", "Carregar um esquema salvo", "Retirar som de todos os eventos"}},
        {"{Down}{Ctrl+Right}{Enter}", {"Retirar som de todos os eventos", "Carregar um esquema salvo", "Retirar som de todos os eventos"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ScriptRun r;
        r.setKeys(c.keys);
        ASSERT_EQ(r.run(withRun("seja n 3\n")).outcome, Outcome::NormalEnd);
        EXPECT_EQ(r.var("n"), "3");
        EXPECT_EQ(r.var("l"), "#13");
        EXPECT_EQ(r.spoken(), c.spoken);
    }
}

TEST(MenuExecuta, FailsWithoutItsVariablesOrAMenu) {
    expectFailures({
        {std::string(kMainMenu) + "menu executa n l", 7},
        {std::string(kMainMenu) + "menu executa n l 5", 7},
        {"menu executa n l t", 1},                              // no menu was ever created
        {std::string(kMainMenu) + "menu termina\nmenu executa n l t", 8},  // nor after it was removed
        {"menu adiciona \"x\"", 1},
        {"menu", 1},
        {"menu abre", 1},
    });
    // Text after the last variable: the run happens and the variables are set all the same.
    ScriptRun r;
    r.setKeys("{Down}{Enter}");
    ScriptResult res = r.run(std::string(kMainMenu) + "menu executa n l t resto");
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_EQ(res.line, 7);
    EXPECT_EQ(r.var("n"), "2");
}

TEST(MenuCria, MakesABoxOfTheGivenRowsAndColumns) {
    ScriptRun r;
    r.setKeys("{Down}{Enter}");
    ASSERT_EQ(r.run(withRun("tela @1,7\nescreve mudo \"abaixo\"\n")).outcome, Outcome::NormalEnd);
    Screen& s = r.sys().console.screen();
    EXPECT_EQ(std::string(s.rowText(0).substr(0, 31)), "Associar sons a eventos do win ");
    EXPECT_EQ(s.charAt(30, 1), 'n');
    EXPECT_EQ(s.charAt(31, 1), ' ') << "30 columns";
    EXPECT_EQ(std::string(s.rowText(4).substr(0, 4)), "Sair");
    EXPECT_EQ(s.attrAt(1, 2) & 15, 14) << "the current item";
    EXPECT_EQ(std::string(s.rowText(6).substr(0, 6)), "abaixo") << "5 rows";
}

TEST(MenuCria, FailsWithoutFourWholeNumbersAndCreatesNothing) {
    expectFailures({
        {"menu cria 1 1 30", 1},
        {"menu cria 1 1 30 x", 1},
        {"menu cria 1 1 \"trinta\" 5", 1},
        {"menu cria", 1},
    });
    ScriptRun r;
    EXPECT_EQ(r.run("menu cria 1 1 30").outcome, Outcome::RunTimeError);
    EXPECT_FALSE(r.interp().menu.exists());

    // Text after the box: the menu exists all the same.
    ScriptRun trailing;
    ScriptResult res = trailing.run("menu cria 1 1 30 5 6\n");
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_TRUE(trailing.interp().menu.exists());
    // Likewise an item with text after it is added.
    ScriptRun item;
    EXPECT_EQ(item.run("menu cria 1 1 30 5\nmenu adiciona \"a\" \"b\"").line, 2);
    EXPECT_EQ(item.interp().menu.itemCount(), 1);
    EXPECT_EQ(item.interp().menu.menuItem(1).text, "a");
}

TEST(MenuCria, SubCommandsNeedNoBlankAndIgnoreCase) {
    ScriptRun r;
    r.setKeys("{Enter}");
    ScriptResult res = r.run("seja $x \"valor\"\nMENU CRIA(1) 1 30 5\nmenu ADICIONA$x\nmenu executan l t");
    EXPECT_EQ(res.outcome, Outcome::NormalEnd) << res.line;
    EXPECT_EQ(r.var("t"), "valor");
}

TEST(MenuTermina, ErasesTheBoxAndRemovesTheMenu) {
    ScriptRun r;
    r.setKeys("{Enter}");
    ASSERT_EQ(r.run(withRun("") + "menu termina\n").outcome, Outcome::NormalEnd);
    Screen& s = r.sys().console.screen();
    for (int row = 0; row < 5; ++row) EXPECT_EQ(s.rowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(s.cursorColumn(), 1);
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_FALSE(r.interp().menu.exists());
    // Without a menu it does nothing and succeeds; text after the word fails.
    ScriptRun none;
    EXPECT_EQ(none.run("menu termina\nmenu termina").outcome, Outcome::NormalEnd);
    ScriptRun trailing;
    EXPECT_EQ(trailing.run(std::string(kMainMenu) + "menu termina agora").line, 7);
    EXPECT_FALSE(trailing.interp().menu.exists());
}

}  // namespace
}  // namespace oralix::testing
