// LISTA as scripts use it: creating, filling, reading, deleting items, removing lists, the 20-list
// limit with its messages, exact names, and EM over the lists built this way.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/script_cases.h"
#include "tests/support/script_run.h"

namespace oralix::testing {
namespace {

constexpr std::string_view kXY = "lista [a] cria\nlista [a] adiciona \"x\"\nlista [a] adiciona \"y\"\n";

std::string xy(std::string_view more) { return std::string(kXY) + std::string(more); }

TEST(Lista, ItemsAreAddedReadCountedAndDeleted) {
    // Items count from 0; DELETA ignores case, "X" removing x, and removes only the first equal
    // item; blanks inside the brackets belong to the name; words after a complete command are
    // ignored; keywords ignore case and need no blank after the bracket.
    expectVars({
        {xy("lista [a] item 0 v"), "v", "x"},
        {xy("lista [a] item 1 v"), "v", "y"},
        {xy("lista [a] tamanho v"), "v", "2"},
        {xy("lista [a] deleta \"X\"\nlista [a] item 0 v"), "v", "y"},
        {xy("lista [a] deleta \"X\"\nlista [a] tamanho v"), "v", "1"},
        {xy("seja i 1\nlista [a] item i $v"), "$v", "y"},
        {xy("lista [a] item (2-1) v resto ignorado"), "v", "y"},
        {xy("lista [a] tamanho v resto"), "v", "2"},
        {xy("lista [a] adiciona \"x\" resto\nlista [a] tamanho v"), "v", "3"},
        {xy("lista [a] adiciona \"x\"\nlista [a] deleta \"x\"\nlista [a] item 1 v"), "v", "x"},  // first equal item
        {"lista [vazia] cria\nlista [vazia] tamanho v", "v", "0"},
        {"lista [ com  blancos ] cria\nlista [ com  blancos ]adiciona 5\nlista [ com  blancos ] item 0 v", "v", "5"},
        {"LISTA [a] CRIA\nlista [a] Adiciona\"z\"\nlista [a]item 0 v", "v", "z"},
    });
}

TEST(Lista, FailuresStopTheRun) {
    expectFailures({
        {xy("lista [a] item 2 v"), 4},
        {xy("lista [a] item -1 v"), 4},
        {xy("lista [a] item x v"), 4},
        {xy("lista [a] item 0"), 4},
        {xy("lista [a] tamanho"), 4},
        {xy("lista [a] adiciona"), 4},
        {xy("lista [a] deleta \"z\""), 4},
        {xy("lista [a] deleta"), 4},
        {xy("lista [a] cria agora"), 4},
        {xy("lista [a] apaga agora"), 4},
        {xy("lista [a] ordena"), 4},
        {xy("lista a tamanho v"), 4},
        {xy("lista [A] tamanho v"), 4},  // names are compared exactly
        {xy("lista [a ] tamanho v"), 4},
        {"lista [b] adiciona \"x\"", 1},
        {"lista [b] item 0 v", 1},
        {"lista [b] deleta \"x\"", 1},
        {"lista [b] apaga", 1},
        {xy("lista [a] apaga\nlista [a] tamanho v"), 5},
    });
    // A failed ITEM leaves the variable as it was.
    ScriptRun r;
    EXPECT_EQ(r.run(xy("seja v \"antes\"\nlista [a] item 2 v")).line, 5);
    EXPECT_EQ(r.var("v"), "antes");
}

TEST(Lista, CreatingAnExistingListOrATwentyFirstOneIsRefusedWithAMessage) {
    ScriptRun twice;
    ScriptResult res = twice.run(xy("lista [a] cria"));
    EXPECT_EQ(res.outcome, Outcome::RunTimeError);
    EXPECT_EQ(res.line, 4);
    EXPECT_EQ(twice.output(), "A lista especificada j\xE1 existe\r\n");
    EXPECT_EQ(twice.spoken(), (std::vector<std::string>{"A lista especificada j\xC3\xA1 existe"}));

    std::string twenty;
    for (int i = 1; i <= 20; ++i) twenty += "lista [l" + std::to_string(i) + "] cria\n";
    ScriptRun full;
    res = full.run(twenty + "lista [l21] cria");
    EXPECT_EQ(res.line, 21);
    EXPECT_EQ(full.output(), "Muitas listas no programa (m\xE1ximo 20)\r\n");

    // Removing one makes room again.
    ScriptRun again;
    // APAGA of l7 frees a slot, so [novo] becomes the twentieth list and can be filled.
    res = again.run(twenty + "lista [l7] apaga\nlista [novo] cria\nlista [novo] adiciona 1\nlista [novo] tamanho v");
    EXPECT_EQ(res.outcome, Outcome::NormalEnd) << res.line;
    EXPECT_EQ(again.var("v"), "1");
}

TEST(Lista, EmComparesWithTheItemsOfAList) {
    // EM ignores case, "X" matching x; the negated form holds when any item differs from the text;
    // numbers compare by value, "007" matching 7.
    expectVars({
        {xy("seja r 0\nse \"X\" em [a] seja r 1"), "r", "1"},
        {xy("seja r 0\nse \"z\" em [a] seja r 1"), "r", "0"},
        {xy("seja r 0\nse n\xE3o \"x\" em [a] seja r 1"), "r", "1"},  // "y" differs
        {xy("lista [a] deleta \"y\"\nseja r 0\nse nao \"x\" em [a] seja r 1"), "r", "0"},
        {"lista [n] cria\nlista [n] adiciona 7\nseja r 0\nse \"007\" em [n] seja r 1", "r", "1"},
    });
    // EM over a list never created fails on its own line, 4.
    expectFailures({{xy("se \"x\" em [b] seja r 1"), 4}});
}

}  // namespace
}  // namespace oralix::testing
