// The reg program: its commands on the per-user registry, the exact Portuguese texts and exit
// codes the sound-scheme script reads back, and export files in the Windows tool's format.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/reg_tool_run.h"
#include "winshim/reg_tool.h"
#include "winshim/registry_file.h"

namespace oralix {
namespace {

namespace fs = std::filesystem;

// Printed on standard output after each successful change, together with code 0.
const std::string kRegOk = "A opera\xE7\xE3o foi conclu\xED" "da com \xEAxito.\r\n";
// Printed on standard error with code 1 when a key or value is not there.
const std::string kNotFound =
    "ERRO: O sistema n\xE3o p\xF4" "de localizar a chave ou o valor do Registro especificado.\r\n";
// Printed after a question that was not answered yes.
const std::string kCancelled = "A opera\xE7\xE3o foi cancelada pelo usu\xE1rio.\r\n";
// A key of the shape the sound-scheme script sets.
const std::string kRegKey = "HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\open\\.Modified";

using testing::RegOutcome;

class RegTool : public ::testing::Test {
protected:
    // Drive C: maps to drive_c, and the working folder is work, so relative file names in export
    // and import land under work.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "oralix-reg-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "work" / "esquemas");
        fs::create_directories(dir_ / "drive_c" / "oxhome");
        drives_.setDrive('C', (dir_ / "drive_c").string());
        ASSERT_TRUE(drives_.changeDir((dir_ / "work").string()));
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs reg in this process against the registry file under home. `answers` holds one reply per
    // question asked, and an empty queue means no reply at all.
    RegOutcome reg(std::vector<std::string> args, std::deque<std::string> answers = {}) {
        return testing::runRegCommand(registryFile(), drives_, args, std::move(answers));
    }
    // The value line a query prints, or the error.
    std::string queried(const std::string& key, const std::vector<std::string>& which = {"/ve"}) {
        std::vector<std::string> args{"query", key};
        args.insert(args.end(), which.begin(), which.end());
        RegOutcome o = reg(args);
        return o.code == 0 ? o.out : o.err;
    }
    // The home folder is not made by SetUp.
    std::string registryFile() const { return (dir_ / "home" / "Registro.reg").string(); }
    static std::string slurp(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    static void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

    fs::path dir_;
    DriveMap drives_{(fs::temp_directory_path() / "unused").string(), ""};
};

TEST_F(RegTool, AddThenQueryPrintsTheWindowsLayout) {
    RegOutcome add = reg({"add", kRegKey, "/ve", "/d", "C:\\som\\x y.wav", "/f"});
    EXPECT_EQ(add.code, 0);
    EXPECT_EQ(add.out, kRegOk);
    EXPECT_EQ(add.err, "");
    // The command, the short root name and the key path all match without regard to case, while
    // the output shows the spelling stored by the add.
    RegOutcome q = reg({"QUERY", "hkcu\\appevents\\schemes\\apps\\.default\\OPEN\\.modified", "/VE"});
    EXPECT_EQ(q.code, 0);
    EXPECT_EQ(q.out, "\r\n" + kRegKey + "\r\n    (Padr\xE3o)    REG_SZ    C:\\som\\x y.wav\r\n\r\n");
    // An empty sound ("--" in the script) is an empty default value, still found.
    EXPECT_EQ(reg({"add", kRegKey, "/ve", "/d", "", "/f"}).code, 0);
    // Empty data still stores a default value, and it is found and printed with nothing after its
    // type.
    EXPECT_EQ(queried(kRegKey), "\r\n" + kRegKey + "\r\n    (Padr\xE3o)    REG_SZ    \r\n\r\n");
}

TEST_F(RegTool, ValuesOfEachTypeAndWholeKeys) {
    // 0x1F prints as 0x1f. 4294967296 is 2^32 and prints as 0x100000000. The hex for REG_BINARY
    // prints in upper case, and the type name matches in any case. With "/s #", "a#b" stores two
    // texts, which print joined by \0.
    ASSERT_EQ(reg({"add", "HKCU\\T", "/v", "N", "/t", "REG_DWORD", "/d", "0x1F", "/f"}).code, 0);
    ASSERT_EQ(reg({"add", "HKCU\\T", "/v", "Q", "/t", "reg_qword", "/d", "4294967296", "/f"}).code, 0);
    ASSERT_EQ(reg({"add", "HKCU\\T", "/v", "B", "/t", "REG_BINARY", "/d", "0aFF", "/f"}).code, 0);
    ASSERT_EQ(reg({"add", "HKCU\\T", "/v", "M", "/t", "REG_MULTI_SZ", "/s", "#", "/d", "a#b", "/f"}).code, 0);
    ASSERT_EQ(reg({"add", "HKCU\\T", "/v", "A\xE7\xE3o", "/d", "Notifica\xE7\xE3o", "/f"}).code, 0);  // Windows-1252
    // A key made with no value; a query of its parent lists the parent's values first, then a
    // blank line and the subkey.
    ASSERT_EQ(reg({"add", "HKCU\\T\\Sub"}).code, 0);
    RegOutcome q = reg({"query", "HKCU\\t"});
    EXPECT_EQ(q.code, 0);
    EXPECT_EQ(q.out,
              "\r\nHKEY_CURRENT_USER\\T\r\n"
              "    N    REG_DWORD    0x1f\r\n"
              "    Q    REG_QWORD    0x100000000\r\n"
              "    B    REG_BINARY    0AFF\r\n"
              "    M    REG_MULTI_SZ    a\\0b\r\n"
              "    A\xE7\xE3o    REG_SZ    Notifica\xE7\xE3o\r\n"
              "\r\n"
              "HKEY_CURRENT_USER\\T\\Sub\r\n");
    // A value name given in UTF-8 finds the one stored from Windows-1252, and the output shows the
    // stored bytes.
    EXPECT_EQ(queried("HKCU\\T", {"/v", "A\xC3\xA7\xC3\xA3o"}),  // the same name in UTF-8
              "\r\nHKEY_CURRENT_USER\\T\r\n    A\xE7\xE3o    REG_SZ    Notifica\xE7\xE3o\r\n\r\n");
    RegOutcome bad = reg({"add", "HKCU\\T", "/v", "N", "/t", "REG_DWORD", "/d", "muitos", "/f"});
    EXPECT_EQ(bad.code, 1);
    // A REG_DWORD whose data is not a number is refused with code 1 and this text on standard
    // error.
    EXPECT_EQ(bad.err, "ERRO: Dados inv\xE1lidos para o tipo REG_DWORD.\r\n");
}

TEST_F(RegTool, FailuresGiveTheirTextsOnStandardErrorAndCodeOne) {
    reg({"add", "HKCU\\Existe", "/v", "x", "/d", "1", "/f"});
    const std::string syntax =
        "ERRO: Sintaxe inv\xE1lida.\r\nDigite \"REG ADD /?\" para obter informa\xE7\xF5" "es sobre o uso.\r\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // A default value never set counts as not found. Querying HKLM gives not found, while adding
    // under it or deleting the HKCU root is denied. A doubled backslash makes the key name
    // invalid. /v with /ve, a repeated /f or a stray word is a syntax error, and the help hint
    // repeats the command name in upper case.
    const Case cases[] = {
        {{"query", "HKCU\\NaoExiste"}, kNotFound},
        {{"query", "HKCU\\Existe", "/ve"}, kNotFound},  // the default value was never set
        {{"query", "HKCU\\Existe", "/v", "y"}, kNotFound},
        {{"query", "HKLM\\Software"}, kNotFound},
        {{"export", "HKCU\\NaoExiste", "x.reg"}, kNotFound},
        {{"delete", "HKCU\\NaoExiste", "/f"}, kNotFound},
        {{"add"}, syntax},
        {{"add", "HKCU\\A", "/v"}, syntax},
        {{"add", "HKCU\\A", "/v", "a", "/ve"}, syntax},
        {{"add", "HKCU\\A", "/t", "REG_NADA"}, syntax},
        {{"add", "HKCU\\A", "/x"}, syntax},
        {{"add", "HKCU\\A", "/f", "/f"}, syntax},
        {{"add", "HKCU\\A", "extra"}, syntax},
        {{"query"}, "ERRO: Sintaxe inv\xE1lida.\r\nDigite \"REG QUERY /?\" para obter informa\xE7\xF5" "es sobre o uso.\r\n"},
        {{"frob", "x"}, "ERRO: Sintaxe inv\xE1lida.\r\nDigite \"REG FROB /?\" para obter informa\xE7\xF5" "es sobre o uso.\r\n"},
        {{}, "ERRO: Sintaxe inv\xE1lida.\r\nDigite \"REG /?\" para obter informa\xE7\xF5" "es sobre o uso.\r\n"},
        {{"add", "HKXX\\A", "/f"}, "ERRO: Nome de chave inv\xE1lido.\r\n"},
        {{"add", "HKCU\\A\\\\B", "/f"}, "ERRO: Nome de chave inv\xE1lido.\r\n"},
        {{"add", "HKLM\\Software\\X", "/f"}, "ERRO: Acesso negado.\r\n"},
        {{"delete", "HKCU", "/f"}, "ERRO: Acesso negado.\r\n"},
        // Names the registry file could not give back as written.
        {{"add", "HKCU\\Linha\nNova", "/f"}, "ERRO: Nome de chave inv\xE1lido.\r\n"},
        {{"add", "HKCU\\A", "/v", "linha\r\nnova", "/d", "1", "/f"}, "ERRO: Nome de valor inv\xE1lido.\r\n"},
    };
    for (const auto& c : cases) {
        std::string shownArgs;
        for (const auto& a : c.args) shownArgs += a + " ";
        SCOPED_TRACE(shownArgs);
        RegOutcome o = reg(c.args);
        // Every failure also leaves standard output empty.
        EXPECT_EQ(o.code, 1);
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "");
    }
}

// reg add where Windows does more, or less, than the words suggest.
TEST_F(RegTool, AddTypesAndDataTheWindowsWay) {
    const std::string invalidMulti = "ERRO: Dados inv\xE1lidos para o tipo REG_MULTI_SZ.\r\n";
    const std::string invalidBinary = "ERRO: Dados inv\xE1lidos para o tipo REG_BINARY.\r\n";
    struct Case {
        std::vector<std::string> add;  // after "add HKCU\\W", with /f added
        int code;
        std::string err;
        std::string query;  // the value's line ("v" or the default), or empty when nothing is stored
    };
    // REG_NONE stores "deadbeef" as 8 UTF-16LE characters plus a NUL, which is 18 bytes printed as
    // 36 hex digits. An odd count of hex digits reads as if it began with 0: 11 digits give 6
    // bytes. "0x" and "-" are not hex digits, so those data are refused.
    const Case cases[] = {
        // A key alone gets an empty default value.
        {{}, 0, "", "    (Padr\xE3o)    REG_SZ    "},
        // REG_NONE keeps the text as UTF-16LE with its terminating NUL.
        {{"/v", "v", "/t", "REG_NONE", "/d", "deadbeef"}, 0, "", "    v    REG_NONE    640065006100640062006500650066000000"},
        {{"/v", "v", "/t", "REG_NONE"}, 0, "", "    v    REG_NONE    0000"},
        // An odd number of hex digits reads as if it began with a 0.
        {{"/v", "v", "/t", "REG_BINARY", "/d", "DeAdBeEf0DD"}, 0, "", "    v    REG_BINARY    0DEADBEEF0DD"},
        {{"/v", "v", "/t", "REG_BINARY", "/d", "0"}, 0, "", "    v    REG_BINARY    00"},
        {{"/v", "v", "/t", "REG_BINARY", "/d", "0xAB"}, 1, invalidBinary, ""},
        {{"/v", "v", "/t", "REG_BINARY", "/d", "abc-"}, 1, invalidBinary, ""},
        // A list may end with a separator, but an empty text inside it is refused.
        {{"/v", "v", "/t", "REG_MULTI_SZ", "/d", "two\\0strings\\0"}, 0, "", "    v    REG_MULTI_SZ    two\\0strings"},
        {{"/v", "v", "/t", "REG_MULTI_SZ", "/d", "\\0"}, 0, "", "    v    REG_MULTI_SZ    "},
        {{"/v", "v", "/t", "REG_MULTI_SZ", "/d", "two\\0\\0strings"}, 1, invalidMulti, ""},
        {{"/v", "v", "/t", "REG_MULTI_SZ", "/d", "two\\0strings\\0\\0"}, 1, invalidMulti, ""},
        {{"/v", "v", "/t", "REG_MULTI_SZ", "/d", "\\0two"}, 1, invalidMulti, ""},
        {{"/v", "v", "/t", "REG_MULTI_SZ", "/d", "\\0\\0"}, 1, invalidMulti, ""},
        {{"/v", "v", "/t", "REG_MULTI_SZ", "/s", "#", "/d", "a##b"}, 1, invalidMulti, ""},
        {{"/v", "v", "/t", "REG_MULTI_SZ", "/s", "#", "/d", "a#b#"}, 0, "", "    v    REG_MULTI_SZ    a\\0b"},
    };
    for (const auto& c : cases) {
        std::string shownArgs;
        for (const auto& a : c.add) shownArgs += a + " ";
        SCOPED_TRACE(shownArgs);
        // Each case starts without a registry file, so no value from an earlier case can answer
        // the query.
        fs::remove(registryFile());
        std::vector<std::string> args{"add", "HKCU\\W"};
        args.insert(args.end(), c.add.begin(), c.add.end());
        args.push_back("/f");
        RegOutcome o = reg(args);
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, c.code == 0 ? kRegOk : "");
        // The default value is queried when the case gives no arguments, and value v otherwise.
        std::vector<std::string> which = c.add.empty() ? std::vector<std::string>{"/ve"} : std::vector<std::string>{"/v", "v"};
        // A refused add must leave nothing under v, so the query reports not found.
        std::string expected = c.query.empty() ? kNotFound : "\r\nHKEY_CURRENT_USER\\W\r\n" + c.query + "\r\n\r\n";
        EXPECT_EQ(queried("HKCU\\W", which), expected);
    }
}

// Adding a key that exists sets its default value again: with /f over the old one, keeping the
// other values; without /f only once the question is answered yes.
TEST_F(RegTool, AddingAKeyAgainSetsItsDefaultValue) {
    ASSERT_EQ(reg({"add", "HKCU\\K", "/ve", "/d", "antigo", "/f"}).code, 0);
    ASSERT_EQ(reg({"add", "HKCU\\K", "/v", "a", "/d", "x", "/f"}).code, 0);
    // Without /f, adding an existing key asks about its default value. "n" prints the question and
    // the cancellation text with code 1, and the old default stays.
    RegOutcome ask = reg({"add", "HKCU\\K"}, {"n"});
    EXPECT_EQ(ask.code, 1);
    EXPECT_EQ(ask.out, "O valor (Padr\xE3o) j\xE1 existe. Substituir (Sim/N\xE3o)? " + kCancelled);
    EXPECT_EQ(queried("HKCU\\K"), "\r\nHKEY_CURRENT_USER\\K\r\n    (Padr\xE3o)    REG_SZ    antigo\r\n\r\n");
    // With /f the default value becomes empty, and the value a set earlier is kept.
    EXPECT_EQ(reg({"add", "HKCU\\K", "/f"}).code, 0);
    EXPECT_EQ(queried("HKCU\\K", {}),
              "\r\nHKEY_CURRENT_USER\\K\r\n    (Padr\xE3o)    REG_SZ    \r\n    a    REG_SZ    x\r\n\r\n");
}

// Texts between quotes: line breaks travel as \n and \r, quotes and backslashes escaped, tabs and
// other characters as they are; an export writes them back the same way.
TEST_F(RegTool, QuotedTextsReadAndWriteTheirEscapes) {
    struct Case {
        const char* what;
        std::string inFile;  // the data between quotes in the imported file
        std::string stored;  // what reg query shows (Windows-1252)
        std::string exported;  // the data as an export writes it (UTF-8)
    };
    const Case cases[] = {
        {"line feed", "a\\nb", "a\nb", "\"a\\nb\""},
        {"carriage return and line feed", "a\\r\\nb", "a\r\nb", "\"a\\r\\nb\""},
        {"tab, equals sign and accents", "a\tb=c \xC3\xA7", "a\tb=c \xE7", "\"a\tb=c \xC3\xA7\""},
        {"quotes and backslashes", "C:\\\\x \\\"y\\\"\\\\", "C:\\x \"y\"\\", "\"C:\\\\x \\\"y\\\"\\\\\""},
        {"a backslash before another letter stays", "a\\tb\\q", "a\\tb\\q", "\"a\\\\tb\\\\q\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(registryFile());
        put(dir_ / "work" / "in.reg", "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\T]\r\n\"v\"=\"" +
                                          c.inFile + "\"\r\n");
        // The name is relative to the working folder, work.
        RegOutcome o = reg({"import", "in.reg"});
        ASSERT_EQ(o.code, 0) << o.err;
        EXPECT_EQ(queried("HKCU\\T", {"/v", "v"}), "\r\nHKEY_CURRENT_USER\\T\r\n    v    REG_SZ    " + c.stored + "\r\n\r\n");
        // /y overwrites out.reg from the previous case without asking.
        ASSERT_EQ(reg({"export", "HKCU\\T", "out.reg", "/y"}).code, 0);
        std::string text;
        RegFileError error;
        // The export is decoded from its file encoding into UTF-8 before it is compared as text.
        ASSERT_TRUE(decodeRegFileBytes(slurp(dir_ / "work" / "out.reg"), text, error));
        EXPECT_EQ(text, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\T]\r\n\"v\"=" + c.exported +
                            "\r\n\r\n");
    }
}

// Long hex data wraps by the line's length in characters: an accented name takes the room of a
// plain one of as many letters.
TEST_F(RegTool, HexLinesWrapByCharactersNotBytes) {
    // 37 bytes. The expected layout puts 23 of them on the first line, ending in a backslash, and
    // the other 14 on a line indented by two blanks.
    const std::string data = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff0011223344";
    const std::string lines = "=hex:00,11,22,33,44,55,66,77,88,99,aa,bb,cc,dd,ee,ff,00,11,22,33,44,55,66,\\\r\n"
                              "  77,88,99,aa,bb,cc,dd,ee,ff,00,11,22,33,44\r\n";
    // Both names are three characters long, though the second is five bytes in UTF-8. The same
    // wrap for both shows that the line length is counted in characters.
    for (std::string name : {"cao", "\xC3\xA7\xC3\xA3o"}) {
        SCOPED_TRACE(name);
        fs::remove(registryFile());
        ASSERT_EQ(reg({"add", "HKCU\\H", "/v", name, "/t", "REG_BINARY", "/d", data, "/f"}).code, 0);
        ASSERT_EQ(reg({"export", "HKCU\\H", "out.reg", "/y"}).code, 0);
        std::string text;
        RegFileError error;
        ASSERT_TRUE(decodeRegFileBytes(slurp(dir_ / "work" / "out.reg"), text, error));
        EXPECT_EQ(text, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\H]\r\n\"" + name + "\"" + lines +
                            "\r\n");
    }
}

TEST_F(RegTool, ReplacingWithoutForceAsksFirst) {
    reg({"add", kRegKey, "/ve", "/d", "velho.wav", "/f"});
    RegOutcome no = reg({"add", kRegKey, "/ve", "/d", "novo.wav"}, {"n"});
    EXPECT_EQ(no.code, 1);
    EXPECT_EQ(no.out, "O valor (Padr\xE3o) j\xE1 existe. Substituir (Sim/N\xE3o)? " + kCancelled);
    // With no answer queued, end of input counts as no, and the old value stays.
    RegOutcome eof = reg({"add", kRegKey, "/ve", "/d", "novo.wav"});  // no answer at all is no
    EXPECT_EQ(eof.code, 1);
    EXPECT_NE(queried(kRegKey).find("velho.wav"), std::string::npos);
    // "Sim" counts as yes, as "s" does elsewhere.
    RegOutcome yes = reg({"add", kRegKey, "/ve", "/d", "novo.wav"}, {"Sim"});
    EXPECT_EQ(yes.code, 0);
    EXPECT_NE(queried(kRegKey).find("novo.wav"), std::string::npos);
}

TEST_F(RegTool, ExportWritesUtf16WithMarkAndEverySubkey) {
    reg({"add", "HKCU\\AppEvents\\Schemes", "/ve", "/d", ".Default", "/f"});
    reg({"add", kRegKey, "/ve", "/d", "C:\\som\\\xE1gua.wav", "/f"});
    reg({"add", "HKCU\\Fora", "/ve", "/d", "x", "/f"});
    RegOutcome o = reg({"export", "HKEY_CURRENT_USER\\AppEvents", "esquemas\\16_12_2026_10_00_00.reg", "/y"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, kRegOk);
    std::string bytes = slurp(dir_ / "work" / "esquemas" / "16_12_2026_10_00_00.reg");
    // Every key between the root of the export and the value gets its own header, even with no
    // values. HKCU\Fora lies outside the exported key and is left out. Backslashes are doubled,
    // and the Windows-1252 á appears in UTF-8 before encoding.
    std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\AppEvents]\r\n\r\n"
        "[HKEY_CURRENT_USER\\AppEvents\\Schemes]\r\n@=\".Default\"\r\n\r\n"
        "[HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps]\r\n\r\n"
        "[HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default]\r\n\r\n"
        "[HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\open]\r\n\r\n"
        "[HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\open\\.Modified]\r\n"
        "@=\"C:\\\\som\\\\\xC3\xA1gua.wav\"\r\n\r\n";
    // The text is encoded in UTF-16LE with a byte order mark in front.
    EXPECT_EQ(bytes, utf8ToUtf16Le(text, true));
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFEW\0", 4));
    // A C: name lands on the per-user drive.
    EXPECT_EQ(reg({"export", "HKCU\\AppEvents", "C:\\oxhome\\a.reg", "/y"}).code, 0);
    // A name on C: lands under drive_c, and the file is byte for byte the same as the other
    // export.
    EXPECT_EQ(slurp(dir_ / "drive_c" / "oxhome" / "a.reg"), bytes);
}

TEST_F(RegTool, ExportOverAnExistingFileNeedsYesOrAnAnswer) {
    reg({"add", "HKCU\\AppEvents", "/ve", "/d", "x", "/f"});
    put(dir_ / "work" / "e.reg", "old");
    // Without /y and with no answer, the export is cancelled with code 1 and the old file is kept.
    RegOutcome o = reg({"export", "HKCU\\AppEvents", "e.reg"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, "O arquivo e.reg j\xE1 existe. Substituir (Sim/N\xE3o)? " + kCancelled);
    EXPECT_EQ(slurp(dir_ / "work" / "e.reg"), "old");
    EXPECT_EQ(reg({"export", "HKCU\\AppEvents", "e.reg"}, {"s"}).code, 0);
    EXPECT_NE(slurp(dir_ / "work" / "e.reg"), "old");
    // A target folder that does not exist gives a write error with code 1.
    RegOutcome noFolder = reg({"export", "HKCU\\AppEvents", "semPasta\\e.reg", "/y"});
    EXPECT_EQ(noFolder.code, 1);
    EXPECT_EQ(noFolder.err,
              "ERRO: N\xE3o \xE9 poss\xEDvel gravar no arquivo. Pode haver um erro de disco ou de sistema de "
              "arquivos.\r\n");
}

TEST_F(RegTool, ImportRestoresAnExportedSchemeInEveryEncoding) {
    reg({"add", kRegKey, "/ve", "/d", "C:\\som\\\xE1gua.wav", "/f"});
    reg({"add", "HKCU\\AppEvents\\Schemes", "/ve", "/d", ".Modified", "/f"});
    ASSERT_EQ(reg({"export", "HKCU\\AppEvents", "esquemas\\salvo.reg", "/y"}).code, 0);
    std::string exported = slurp(dir_ / "work" / "esquemas" / "salvo.reg");
    std::string utf8;
    RegFileError error;
    ASSERT_TRUE(decodeRegFileBytes(exported, utf8, error));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A bare file with a single header and no parent keys, which an import still takes.
    std::string cp1252 = "Windows Registry Editor Version 5.00\r\n\r\n[" + kRegKey + "]\r\n@=\"C:\\\\som\\\\\xE1gua.wav\"\r\n";
    const Case cases[] = {
        {"as exported (UTF-16LE)", exported},
        {"UTF-8", utf8},
        {"Windows-1252", cp1252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each encoding is imported into an empty registry, so only the imported file can supply
        // the value.
        fs::remove(registryFile());
        put(dir_ / "work" / "in.reg", c.bytes);
        RegOutcome o = reg({"import", "in.reg"});
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_EQ(o.out, kRegOk);
        EXPECT_EQ(queried(kRegKey), "\r\n" + kRegKey + "\r\n    (Padr\xE3o)    REG_SZ    C:\\som\\\xE1gua.wav\r\n\r\n");
    }
}

// File names reach reg as the host gives its arguments (UTF-8), or in Windows-1252 from an old
// caller: either names the same host file, found without regard to case.
TEST_F(RegTool, AccentedFileNamesReachTheSameFile) {
    reg({"add", kRegKey, "/ve", "/d", "C:\\som\\\xE1gua.wav", "/f"});
    ASSERT_EQ(reg({"export", "HKCU\\AppEvents", "esquemas\\a\xC3\xA7\xC3\xA3o.reg", "/y"}).code, 0);
    EXPECT_TRUE(fs::is_regular_file(dir_ / "work" / "esquemas" / "a\xC3\xA7\xC3\xA3o.reg"));
    ASSERT_EQ(reg({"export", "HKCU\\AppEvents", "esquemas\\P\xC3\x83O.reg", "/y"}).code, 0);
    // Names in Windows-1252 the same name as the export before it, in other case. Only two files
    // exist afterwards, so this export wrote over the existing file instead of making a new one.
    ASSERT_EQ(reg({"export", "HKCU\\AppEvents", "esquemas\\p\xE3o.reg", "/y"}).code, 0);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "work" / "esquemas")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"P\xC3\x83O.reg", "a\xC3\xA7\xC3\xA3o.reg"}))
        << "\"p\xE3o.reg\" in Windows-1252 found the same file";
    // An upper-case UTF-8 name and a lower-case Windows-1252 name both find the file exported
    // above.
    for (const char* name : {"ESQUEMAS\\A\xC3\x87\xC3\x83O.REG", "esquemas\\a\xE7\xE3o.reg"}) {
        SCOPED_TRACE(name);
        fs::remove(registryFile());
        RegOutcome o = reg({"import", name});
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_EQ(queried(kRegKey), "\r\n" + kRegKey + "\r\n    (Padr\xE3o)    REG_SZ    C:\\som\\\xE1gua.wav\r\n\r\n");
    }
}

TEST_F(RegTool, ImportRefusesBadFilesAndChangesNothing) {
    using namespace std::string_literals;
    reg({"add", "HKCU\\Guardado", "/ve", "/d", "sim", "/f"});
    // The registry's bytes before any import; every refused import must leave them exactly as they
    // are.
    std::string before = slurp(registryFile());
    struct Case {
        const char* file;
        std::string bytes;
        std::string err;
    };
    const Case cases[] = {
        {"missing.reg", "", "ERRO: Erro ao abrir o arquivo. Pode haver um erro de disco ou de sistema de arquivos.\r\n"},
        {"text.reg", "just text\r\n",
         "ERRO: O arquivo especificado n\xE3o \xE9 um script do Registro. Voc\xEA s\xF3 pode importar arquivos do "
         "Registro.\r\n"},
        {"hklm.reg", "REGEDIT4\r\n[HKCU\\Novo]\r\n[HKEY_LOCAL_MACHINE\\Software\\X]\r\n",
         "ERRO: Erro ao acessar o Registro.\r\n"},
        {"root.reg", "REGEDIT4\r\n[HKCU\\Novo]\r\n[-HKEY_CURRENT_USER]\r\n", "ERRO: Acesso negado.\r\n"},
        {"broken.reg", "REGEDIT4\r\n[HKCU\\Novo]\r\n@=\"a\"\r\n\"v\"=dword:xyz\r\n",
         "ERRO: O arquivo broken.reg tem um erro na linha 4: n\xFAmero dword inv\xE1lido.\r\n"},
        // A NUL between quotes would be cut on the next reading of the registry.
        {"nul.reg", "REGEDIT4\r\n[HKCU\\Novo]\r\n\"v\"=\"a\0b\"\r\n"s,
         "ERRO: O arquivo nul.reg tem um erro na linha 3: texto com caractere nulo.\r\n"},
        {"nulname.reg", "REGEDIT4\r\n[HKCU\\Novo]\r\n\"v\0w\"=\"a\"\r\n"s,
         "ERRO: O arquivo nulname.reg tem um erro na linha 3: nome de valor com caractere nulo ou de fim de linha.\r\n"},
        {"nulkey.reg", "REGEDIT4\r\n[HKCU\\No\0vo]\r\n"s,
         "ERRO: O arquivo nulkey.reg tem um erro na linha 2: nome de chave inv\xE1lido.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // An empty `bytes` writes no file, which is how missing.reg stays missing.
        if (!c.bytes.empty()) put(dir_ / "work" / c.file, c.bytes);
        RegOutcome o = reg({"import", c.file});
        EXPECT_EQ(o.code, 1);
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(slurp(registryFile()), before);
    }
}

// What an import stores is what a reading of the registry gives back: exporting it and importing
// the export into an empty registry makes the same registry file. Text in hex form keeps what a
// program reading the value gets (up to the first NUL; a list without the empty texts at its end).
TEST_F(RegTool, AnImportedRegistryExportsAndImportsBackTheSame) {
    struct Case {
        const char* what;
        std::vector<std::string> add;  // a reg add instead of an import, when not empty
        std::string file;
        std::string query;             // the value's line as reg query prints it
    };
    const std::string head = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\T]\r\n";
    // In hex(1), "61,00,00,00,62,00,00,00" is 'a', NUL, 'b', NUL in UTF-16LE, and reading it back
    // stops at the first NUL, giving "a". The hex(7) list is 'a' followed by five NUL characters,
    // and it reads back as the single text "a".
    const Case cases[] = {
        {"REG_SZ with a NUL inside", {}, head + "\"v\"=hex(1):61,00,00,00,62,00,00,00\r\n", "REG_SZ    a"},
        {"REG_EXPAND_SZ with a NUL inside", {}, head + "\"v\"=hex(2):25,00,00,00,41,00,00,00\r\n", "REG_EXPAND_SZ    %"},
        {"REG_MULTI_SZ ending in empty texts", {}, head + "\"v\"=hex(7):61,00,00,00,00,00,00,00,00,00,00,00\r\n",
         "REG_MULTI_SZ    a"},
        {"REG_SZ with line ends", {}, head + "\"v\"=hex(1):61,00,0d,00,0a,00,62,00,00,00\r\n", "REG_SZ    a\r\nb"},
        {"REG_MULTI_SZ added with a separator at the end", {"add", "HKCU\\T", "/v", "v", "/t", "REG_MULTI_SZ", "/d", "a\\0"},
         "", "REG_MULTI_SZ    a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(registryFile());
        put(dir_ / "work" / "in.reg", c.file);
        // An import of in.reg, or the reg add when the case gives one.
        RegOutcome first = c.add.empty() ? reg({"import", "in.reg"}) : reg(c.add);
        ASSERT_EQ(first.code, 0) << first.err;
        EXPECT_EQ(queried("HKCU\\T", {"/v", "v"}), "\r\nHKEY_CURRENT_USER\\T\r\n    v    " + c.query + "\r\n\r\n");
        // The registry file as the first step left it, compared after the export and a fresh
        // import.
        std::string imported = slurp(registryFile());
        // Exports the whole HKCU root, so the new import rebuilds everything under it.
        ASSERT_EQ(reg({"export", "HKCU", "out.reg", "/y"}).code, 0);
        fs::remove(registryFile());
        RegOutcome again = reg({"import", "out.reg"});
        ASSERT_EQ(again.code, 0) << again.err;
        EXPECT_EQ(slurp(registryFile()), imported);
    }
}

TEST_F(RegTool, DeleteValuesAndKeys) {
    reg({"add", "HKCU\\D\\Sub", "/v", "a", "/d", "1", "/f"});
    reg({"add", "HKCU\\D", "/v", "b", "/d", "2", "/f"});
    // Value names match without regard to case, so /v B deletes b.
    EXPECT_EQ(reg({"delete", "HKCU\\D", "/v", "B", "/f"}).code, 0);
    EXPECT_EQ(queried("HKCU\\D", {"/v", "b"}), kNotFound);
    // Without /f the delete asks first; "n" cancels it with code 1.
    RegOutcome ask = reg({"delete", "HKCU\\D"}, {"n"});
    EXPECT_EQ(ask.code, 1);
    EXPECT_EQ(ask.out, "Excluir a chave do Registro HKEY_CURRENT_USER\\D (Sim/N\xE3o)? " + kCancelled);
    // "s" deletes the key together with its subkey.
    EXPECT_EQ(reg({"delete", "HKCU\\D"}, {"s"}).code, 0);
    EXPECT_EQ(queried("HKCU\\D\\Sub", {}), kNotFound);
}

TEST_F(RegTool, ADamagedRegistryIsReportedAndKept) {
    fs::create_directories(dir_ / "home");
    const std::string damaged = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n@=\"sem fim\n";
    put(registryFile(), damaged);
    // Both a change and a read refuse the damaged file with the same text, and neither writes over
    // it.
    for (auto args : {std::vector<std::string>{"add", "HKCU\\B", "/f"}, std::vector<std::string>{"query", "HKCU\\A"}}) {
        RegOutcome o = reg(args);
        EXPECT_EQ(o.code, 1);
        EXPECT_EQ(o.err, "ERRO: O arquivo do Registro " + registryFile() +
                             " est\xE1 danificado (linha 3: texto sem aspas de fechamento)\r\n");
    }
    EXPECT_EQ(slurp(registryFile()), damaged);
}

}  // namespace
}  // namespace oralix

namespace oralix {
namespace {

// Programs that change the registry at the same time must not lose each other's changes.
TEST(RegProgram, ChangesMadeAtTheSameTimeAreAllKept) {
    std::string tmpl = (fs::temp_directory_path() / "oralix-regrun-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    fs::path dir = tmpl;
    // Starts twelve reg processes in the background at once, each adding its own value v1 to v12,
    // and waits for all of them to end.
    std::string script = "cd '" + dir.string() + "' && export ORALIX_HOME='" + dir.string() + "' && for i in $(seq 1 12); do '" +
                         ORALIX_BIN_DIR + "/reg' add 'HKCU\\Juntos' /v v$i /d $i /f >/dev/null & done; wait";
    ASSERT_EQ(std::system(script.c_str()), 0);
    auto files = makeSystemFiles();
    // Reads the registry file that the processes wrote, straight from the folder that ORALIX_HOME
    // named.
    RegistryStore store(*files, (dir / "Registro.reg").string());
    std::string error;
    ASSERT_TRUE(store.load(error)) << error;
    const RegKey* k = findRegKey(store.currentUser(), {"Juntos"});
    ASSERT_NE(k, nullptr);
    // All twelve values are there, so no process's change was lost.
    EXPECT_EQ(k->values().size(), 12u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace oralix
