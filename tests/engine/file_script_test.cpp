// Whole scripts that use files the way users write them: a text file written, read back to its
// end with LE # and CHECA, copied, renamed and listed, a binary file assembled from parts of
// another; names written in any case and relative to the folder DIR TROCA chose.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <stdlib.h>

#include "tests/support/script_run.h"
#include "tests/support/temp_home.h"
#include "tests/support/work_folder_test.h"

namespace oralix::testing {
namespace {

namespace fs = std::filesystem;

using FileScript = WorkFolderTest;

std::string patternBytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 % 256);
    return s;
}

TEST_F(FileScript, WriteReadCopyRenameListAndBuildABinaryFileInOneRun) {
    const std::string source = patternBytes(1000);
    put("fonte.bin", source);
    put("diario.txt", "de outro dia\r\n");
    put("velho.txt", "apagar");
    ASSERT_EQ(run("seja $arq \"diario.txt\"\n"
                  "remove $arq &\n"
                  "remove \"velho.txt\"\n"
                  "abre #1 $arq &\n"
                  "escreve #1 \"primeira linha\"\n"
                  "escreve #1 \"segunda \" \"linha\"\n"
                  "escreve #1\n"
                  "escreve #1 \"fim\"\n"
                  "checa $escrita\n"
                  "fecha #1\n"
                  // Read it back: CHECA gives 0 after each line and 1 once LE meets the end.
                  "abre #1 $arq\n"
                  "le #1 l\n"
                  "checa s\n"
                  "concatena $estados s\n"
                  "enquanto s = 0\n"
                  "  concatena $lidas l\n"
                  "  concatena $lidas \"|\"\n"
                  "  le #1 l\n"
                  "  checa s\n"
                  "  concatena $estados s\n"
                  "fim enquanto\n"
                  "fecha #1\n"
                  // Copy, rename, list.
                  "replica $arq \"copia.txt\"\n"
                  "renomeia \"copia.txt\" \"guardada.txt\"\n"
                  "dir cria \"fotos.txt\"\n"
                  "abre #2 \"lista.out\" &\n"
                  "busca b \"*.txt\"\n"
                  "enquanto b <> \"\"\n"
                  "  escreve #2 b\n"
                  "  busca b pr\xF3ximo\n"
                  "fim enquanto\n"
                  "fecha #2\n"
                  // A binary file from parts of another.
                  "criabin \"saida.bin\"\n"
                  "lebyte \"fonte.bin\" 0 10\n"
                  "escrevebyte \"AB\"\n"
                  "lebyte \"fonte.bin\" 500 500\n"
                  "gravabytes\n"
                  "lebyte \"fonte.bin\" 990 2000\n"
                  "gravabytes\n"
                  "fechabin\n"
                  "tamarq \"saida.bin\" $tamanho"),
              0);
    EXPECT_EQ(r->var("$escrita"), "0");
    EXPECT_EQ(get("diario.txt"), "primeira linha\r\nsegunda linha\r\n\r\nfim\r\n");
    EXPECT_FALSE(fs::exists(work() / "velho.txt"));
    EXPECT_EQ(r->var("$lidas"), "primeira linha|segunda linha||fim|") << "an empty line is not the end";
    EXPECT_EQ(r->var("$estados"), "00001");
    EXPECT_EQ(r->var("l"), "") << "the read at the end empties the variable";
    EXPECT_EQ(r->var("s"), "1");
    EXPECT_EQ(get("guardada.txt"), get("diario.txt"));
    EXPECT_FALSE(fs::exists(work() / "copia.txt"));
    EXPECT_EQ(get("lista.out"), "diario.txt\r\nguardada.txt\r\n") << "files only, folders left out";
    EXPECT_EQ(r->var("b"), "");
    const std::string expected = source.substr(0, 10) + "AB" + source.substr(500, 1) + source.substr(990);
    EXPECT_EQ(get("saida.bin"), expected);
    EXPECT_EQ(r->var("$tamanho"), std::to_string(expected.size()));
}

// LE # leaves in the status code what the channel's line reader returned, line by line.
TEST_F(FileScript, LeSetsTheStatusCodeTheChannelReturns) {
    struct Case {
        std::string_view bytes;
        std::string_view lines;   // each line read before the end, followed by "|"
        std::string_view states;  // CHECA after each LE
    } cases[] = {
        {"", "", "1"},
        {"a", "a|", "01"},
        {"a\r\nb", "a|b|", "001"},
        {"a\nb\n", "a|b|", "001"},
        {"a\rb\r", "a|b|", "001"},
        {"\r\n\r\n", "||", "001"},
        {"x\r\n\xE7\xE3o\r\n", "x|\xE7\xE3o|", "001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        put("t.txt", std::string(c.bytes));
        r = std::make_unique<ScriptRun>(LocalTime{2026, 12, 13, 0, 10, 30, 0, 0}, "", home.environment());
        ASSERT_TRUE(r->sys().drives.changeDir("C:\\work"));
        ASSERT_EQ(run("abre #3 \"t.txt\"\n"
                      "le #3 l\n"
                      "checa s\n"
                      "concatena $estados s\n"
                      "enquanto s = 0\n"
                      "  concatena $lidas l\n"
                      "  concatena $lidas \"|\"\n"
                      "  le #3 l\n"
                      "  checa s\n"
                      "  concatena $estados s\n"
                      "fim enquanto\n"
                      // Past the end LE keeps saying so.
                      "le #3 l\n"
                      "checa $depois\n"
                      "fecha #3"),
                  0);
        EXPECT_EQ(r->var("$lidas"), c.lines);
        EXPECT_EQ(r->var("$estados"), c.states);
        EXPECT_EQ(r->var("$depois"), "1");
    }

    // A channel open for writing cannot be read: LE does not fail, and the status code is the
    // reader's error code; the next LE starts again from 0.
    ASSERT_EQ(run("abre #5 \"w.txt\" &\nseja v \"x\"\nle #5 v\ncheca s\nfecha #5"), 0);
    EXPECT_EQ(r->var("s"), "104");
    EXPECT_EQ(r->var("v"), "");
    put("um.txt", "um\r\n");
    ASSERT_EQ(run("abre #5 \"um.txt\"\nle #5 v\ncheca s"), 0);
    EXPECT_EQ(r->var("s"), "0");
    EXPECT_EQ(r->var("v"), "um");
}

TEST_F(FileScript, NamesMatchExistingEntriesInAnyCase) {
    put("esquemas/x.reg", "REGEDIT4\r\n");
    ASSERT_EQ(run("seja $esquema \"ESQUEMAS\\X.REG\"\n"
                  "busca b $esquema\n"
                  "busca d dir \"ESQUEMAS\"\n"
                  "tamarq $esquema t\n"
                  "abre #1 $esquema &\n"
                  "escreve #1 \"[HKEY_CURRENT_USER\\AppEvents]\"\n"
                  "fecha #1\n"
                  "abre #2 \"c:\\WORK\\Esquemas\\x.Reg\"\n"
                  "le #2 p\n"
                  "le #2 q\n"
                  "fecha #2\n"
                  "replica $esquema \"Esquemas\\Y.REG\"\n"
                  "renomeia \"esquemas\\y.reg\" \"ESQUEMAS\\z.reg\""),
              0);
    EXPECT_EQ(r->var("b"), "x.reg") << "the entry's own name";
    EXPECT_EQ(r->var("d"), "esquemas");
    EXPECT_EQ(r->var("t"), "10");
    EXPECT_EQ(r->var("p"), "REGEDIT4");
    EXPECT_EQ(r->var("q"), "[HKEY_CURRENT_USER\\AppEvents]");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(work())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"esquemas"}) << "no second folder in another case";
    names.clear();
    for (const auto& e : fs::directory_iterator(work() / "esquemas")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"x.reg", "z.reg"}));
    EXPECT_EQ(get("esquemas/x.reg"), "REGEDIT4\r\n[HKEY_CURRENT_USER\\AppEvents]\r\n");
    // A name that ends in a separator is no new name for the file.
    EXPECT_EQ(run("renomeia \"esquemas\\x.reg\" \"ESQUEMAS\\X.REG\\\""), 1);
    EXPECT_EQ(run("renomeia \"esquemas\\x.reg\" \"ESQUEMAS\\X.REG\\\" &"), 0);
    EXPECT_TRUE(fs::exists(work() / "esquemas" / "x.reg"));

    // After DIR TROCA relative names are taken from the new folder, found in any case too, and
    // BUSCA v DIR tells the folder as the script sees it.
    ASSERT_EQ(run("dir troca \"Esquemas\"\n"
                  "busca w dir\n"
                  "busca b \"X.REG\"\n"
                  "abre #1 \"X.REG\"\n"
                  "le #1 p\n"
                  "fecha #1\n"
                  "abre #1 \"novo.txt\" &\n"
                  "fecha #1\n"
                  "remove \"Z.REG\"\n"
                  "dir troca \"..\"\n"
                  "busca v dir"),
              0);
    EXPECT_EQ(r->var("w"), "C:\\work\\esquemas");
    EXPECT_EQ(r->var("b"), "x.reg");
    EXPECT_EQ(r->var("p"), "REGEDIT4");
    EXPECT_TRUE(fs::exists(work() / "esquemas" / "novo.txt"));
    EXPECT_FALSE(fs::exists(work() / "esquemas" / "z.reg"));
    EXPECT_EQ(r->var("v"), "C:\\work");
    // The drive letter is written upper-case whatever case the script used.
    ASSERT_EQ(run("dir troca \"c:\\WORK\\esquemas\"\nbusca w DIR"), 0);
    EXPECT_EQ(r->var("w"), "C:\\work\\esquemas");
}

TEST_F(FileScript, ReadableSizesUseTheDecimalSeparatorOfTheUsersLocale) {
    put("1536.bin", std::string(1536, 'a'));
    put("500.bin", std::string(500, 'a'));
    struct Case {
        const char* locale;
        std::string_view kb, bytes;
    } cases[] = {
        {"pt_BR.UTF-8", "1,50KB", "500,00 B"},
        {"C", "1.50KB", "500.00 B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        Environment env = home.environment();
        env.numericLocale = c.locale;
        r = std::make_unique<ScriptRun>(LocalTime{2026, 12, 13, 0, 10, 30, 0, 0}, "", env);
        ASSERT_TRUE(r->sys().drives.changeDir("C:\\work"));
        ASSERT_EQ(run("htamarq \"1536.bin\" h\nhtamarq \"500.bin\" $q"), 0);
        EXPECT_EQ(r->var("h"), c.kb);
        EXPECT_EQ(r->var("$q"), c.bytes);
    }
}

}  // namespace
}  // namespace oralix::testing
