// Our reg against Wine's reg.exe: files exported by ours read the same in Wine and come back from
// it byte for byte, and registry files read by both give the same exports. Wine runs in a
// throwaway prefix made once for the test; the comparison is always between export files, never
// between console outputs (Wine writes those in code page 437).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "base/cp1252.h"
#include "tests/support/reg_tool_run.h"
#include "tests/support/temp_home.h"
#include "winshim/registry_file.h"

namespace oralix {
namespace {

namespace fs = std::filesystem;
using testing::TempHome;

std::string regWineFirstExisting(std::initializer_list<const char*> paths) {
    for (const char* p : paths)
        if (fs::exists(p)) return p;
    return "";
}

// Wine in a prefix of its own, in `folder` with a home beside it; removed (after its server is
// stopped) when the object ends.
class WinePrefix {
public:
    WinePrefix(std::string wine, std::string wineserver, fs::path folder)
        : wine_(std::move(wine)), wineserver_(std::move(wineserver)), folder_(std::move(folder)) {
        fs::create_directories(folder_ / "home");
    }
    ~WinePrefix() {
        if (!wineserver_.empty()) {
            [[maybe_unused]] int stopped = std::system((environment() + "'" + wineserver_ + "' -k >/dev/null 2>&1").c_str());
        }
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    // Runs wine with the words (already quoted for the shell) and appends what it printed to
    // `log`; true when it exited with 0.
    bool run(const std::string& words, const fs::path& log) const {
        std::string command = environment() + "'" + wine_ + "' " + words + " </dev/null >>'" + log.string() + "' 2>&1";
        return std::system(command.c_str()) == 0;
    }
    // A host file as Wine names it (drive Z: is the host's root).
    static std::string windowsName(const fs::path& p) {
        std::string s = "Z:" + p.string();
        for (char& c : s)
            if (c == '/') c = '\\';
        return "'" + s + "'";
    }

private:
    // No display (Wine then opens no window), no debug output, no offer to install the .NET
    // and HTML runtimes, no menu entries, a home of its own (Wine links folders of the home into
    // the prefix), and a fixed locale, whose ANSI code page (1252) reads REGEDIT4 files.
    std::string environment() const {
        return "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME LC_ALL=C.UTF-8 "
               "WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe=' HOME='" + (folder_ / "home").string() +
               "' WINEPREFIX='" + (folder_ / "prefix").string() + "' ";
    }

    std::string wine_, wineserver_;
    fs::path folder_;
};

// The sound schemes' key, where the keys of this test are made.
const std::string kRegWineRoot = "HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\Interopera\xC3\xA7\xC3\xA3o";

// A registry file in version 5 form, as Windows writes it (UTF-16LE with a byte-order mark),
// covering escapes, each value type in hex form, and deletions of values and keys.
std::string regWineVersion5File(const std::string& root) {
    std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[" + root + "\\.Default\\Mensagem de aviso\\.Current]\r\n"
        "@=\"C:\\\\Windows\\\\Media\\\\Aviso de a\xC3\xA7\xC3\xA3o.wav\"\r\n\r\n"
        "[" + root + "\\Escapes]\r\n"
        "\"aspas\"=\"dizem \\\"ol\xC3\xA1\\\"\"\r\n"
        "\"barras\"=\"\\\\\\\\servidor\\\\sons\\\\\"\r\n"
        "\"igual\"=\"a=b\"\r\n"
        "\"linhas\"=\"primeira\\r\\nsegunda\\nterceira\\r\"\r\n"
        "\"nome com = e \\\"aspas\\\"\"=\"x\"\r\n"
        "\"tab\"=\"a\tb\"\r\n\r\n"
        "[" + root + "\\Tipos]\r\n"
        "@=hex(2):25,00,41,00,25,00,00,00\r\n"
        "\"bin\xC3\xA1rio\"=hex:de,ad,be,ef\r\n"
        "\"dword\"=dword:0000ffff\r\n"
        "\"lista\"=hex(7):61,00,00,00,e7,00,00,00,00,00\r\n"
        "\"n5\"=hex(5):01,02,03,04\r\n"
        "\"n8\"=hex(8):ff\r\n"
        "\"nada\"=hex(0):\r\n"
        "\"qword\"=hex(b):01,02,03,04,05,06,07,08\r\n"
        "\"texto em hex\"=hex(1):61,00,62,00,00,00\r\n\r\n"
        "[" + root + "\\Apagar]\r\n"
        "\"fica\"=\"sim\"\r\n"
        "\"sai\"=\"n\xC3\xA3o\"\r\n\r\n"
        "[" + root + "\\Apagar\\Filha]\r\n"
        "\"x\"=\"y\"\r\n\r\n"
        "[" + root + "\\Apagar]\r\n"
        "\"sai\"=-\r\n\r\n"
        "[-" + root + "\\Apagar\\Filha]\r\n\r\n"
        "[-" + root + "\\NaoExiste]\r\n";
    return utf8ToUtf16Le(text, true);
}

// A REGEDIT4 file, in Windows-1252 like the old scheme files; its hex texts are Windows-1252 too.
std::string regWineVersion4File(const std::string& root) {
    return utf8ToCp1252("REGEDIT4\r\n\r\n"
                        "[" + root + "\\Antigo\\Notifica\xC3\xA7\xC3\xA3o]\r\n"
                        "@=\"C:\\\\Sons\\\\a\xC3\xA7\xC3\xA3o.wav\"\r\n"
                        "\"expandido\"=hex(2):25,41,e9,25,00\r\n"
                        "\"lista\"=hex(7):61,e7,00,e3,00,00\r\n");
}

class RegWine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(drives_.changeDir(dir_.string())); }

    // Our reg on the registry file `registry` (one per step, so each starts empty).
    testing::RegOutcome reg(const std::string& registry, const std::vector<std::string>& args) {
        return testing::runRegCommand((dir_ / registry).string(), drives_, args);
    }
    void expectSameExport(const std::string& ours, const std::string& wine, const char* what) {
        SCOPED_TRACE(what);
        std::string a = TempHome::read(dir_ / ours), b = TempHome::read(dir_ / wine), textA, textB;
        RegFileError error;
        ASSERT_TRUE(decodeRegFileBytes(a, textA, error)) << ours;
        ASSERT_TRUE(decodeRegFileBytes(b, textB, error)) << wine;
        EXPECT_EQ(textA, textB) << ours << " (first) and " << wine << " (second)";
        EXPECT_TRUE(a == b) << ours << " and " << wine << " hold the same text in different bytes";
    }

    TempHome home_;
    const fs::path dir_ = home_.dir();
    DriveMap drives_{(fs::temp_directory_path() / "unused").string(), ""};
};

TEST_F(RegWine, ExportsAgreeByteForByteBothWays) {
    std::string wine = regWineFirstExisting({"/usr/lib/wine/wine64", "/usr/bin/wine64", "/usr/bin/wine", "/usr/local/bin/wine"});
    if (wine.empty()) GTEST_SKIP() << "Wine is not installed (scripts/setup installs wine64): reg is not compared with Wine's";
    std::string wineserver = regWineFirstExisting({"/usr/lib/wine/wineserver", "/usr/bin/wineserver", "/usr/local/bin/wineserver"});
    const fs::path log = dir_ / "wine.log";
    auto started = std::chrono::steady_clock::now();
    WinePrefix prefix(wine, wineserver, dir_ / "wine");
    ASSERT_TRUE(prefix.run("wineboot -i", log)) << TempHome::read(log);
    auto prefixMade = std::chrono::steady_clock::now();

    // 1. Ours first: values added by our reg (every type, line breaks, tabs, quotes, backslashes,
    // long texts and hex data that wraps) and both kinds of file imported, exported by ours, read
    // by Wine and exported by it. Values are named in alphabetical order, which is the order
    // Wine lists them in (Windows, like ours, keeps the order they were made in).
    const std::string first = kRegWineRoot + "\\Primeiro";
    const std::string values = first + "\\Valores";
    std::string longText;
    for (int i = 0; i < 1000; ++i) longText += "a\xC3\xA7\xC3\xA3o ";
    std::string longBinary;
    for (int i = 0; i < 100; ++i) longBinary += "0123456789abcdef";
    const std::vector<std::vector<std::string>> adds = {
        {"add", first + "\\.Default\\Notifica\xC3\xA7\xC3\xA3o do sistema\\.Current", "/ve", "/d",
         "C:\\Windows\\Media\\Notifica\xC3\xA7\xC3\xA3o do sistema.wav", "/f"},
        {"add", first + "\\.Default\\Notifica\xC3\xA7\xC3\xA3o do sistema\\.Modified", "/ve", "/d", "", "/f"},
        {"add", values, "/f"},
        {"add", values, "/v", "bin\xC3\xA1rio", "/t", "REG_BINARY", "/d", "DeAdBeEf0DD", "/f"},
        // Counted in bytes, this name's accents would wrap its first line one entry early.
        {"add", values, "/v", "bin\xC3\xA1rio \xC3\xA0 parte", "/t", "REG_BINARY", "/d", longBinary, "/f"},
        {"add", values, "/v", "dword", "/t", "REG_DWORD", "/d", "0x12345678", "/f"},
        {"add", values, "/v", "expandido", "/t", "REG_EXPAND_SZ", "/d", "%SystemRoot%\\Media\\a\xC3\xA7\xC3\xA3o.wav", "/f"},
        {"add", values, "/v", "lista", "/t", "REG_MULTI_SZ", "/d", "primeira\\0segunda linha\\0a\xC3\xA7\xC3\xA3o", "/f"},
        {"add", values, "/v", "lista longa", "/t", "REG_MULTI_SZ", "/s", "#",
         "/d", "C:\\Sons\\um.wav#C:\\Sons\\dois.wav#C:\\Sons\\tr\xC3\xAAs.wav#C:\\Sons\\quatro.wav#", "/f"},
        {"add", values, "/v", "nada", "/t", "REG_NONE", "/d", "deadbeef", "/f"},
        {"add", values, "/v", "qword", "/t", "REG_QWORD", "/d", "0x123456789abcdef0", "/f"},
        {"add", values, "/v", "texto", "/d", "linha 1\r\nlinha 2\ttab \"aspas\" \\barras\\ a=b\n", "/f"},
        {"add", values, "/v", "texto longo", "/d", longText, "/f"},
        {"add", values, "/v", "vazio", "/d", "", "/f"},
    };
    for (const auto& args : adds) {
        testing::RegOutcome o = reg("nosso1.reg", args);
        ASSERT_EQ(o.code, 0) << args[1] << " " << args[2] << ": " << o.err;
    }
    TempHome::write(dir_ / "primeiro5.reg", regWineVersion5File(first));
    TempHome::write(dir_ / "primeiro4.reg", regWineVersion4File(first));
    for (const char* file : {"primeiro5.reg", "primeiro4.reg"}) {
        testing::RegOutcome o = reg("nosso1.reg", {"import", file});
        ASSERT_EQ(o.code, 0) << file << ": " << o.err;
    }
    ASSERT_EQ(reg("nosso1.reg", {"export", first, "nosso-primeiro.reg", "/y"}).code, 0);
    ASSERT_TRUE(prefix.run("reg import " + WinePrefix::windowsName(dir_ / "nosso-primeiro.reg"), log)) << TempHome::read(log);
    ASSERT_TRUE(prefix.run("reg export '" + first + "' " + WinePrefix::windowsName(dir_ / "wine-primeiro.reg") + " /y", log))
        << TempHome::read(log);
    expectSameExport("nosso-primeiro.reg", "wine-primeiro.reg", "our export, imported and exported by Wine");

    // 2. The same files read by both: Wine's export and ours agree.
    const std::string second = kRegWineRoot + "\\Segundo";
    TempHome::write(dir_ / "segundo5.reg", regWineVersion5File(second));
    TempHome::write(dir_ / "segundo4.reg", regWineVersion4File(second));
    for (const char* file : {"segundo5.reg", "segundo4.reg"}) {
        ASSERT_TRUE(prefix.run("reg import " + WinePrefix::windowsName(dir_ / file), log)) << TempHome::read(log);
        testing::RegOutcome o = reg("nosso2.reg", {"import", file});
        ASSERT_EQ(o.code, 0) << file << ": " << o.err;
    }
    ASSERT_TRUE(prefix.run("reg export '" + second + "' " + WinePrefix::windowsName(dir_ / "wine-segundo.reg") + " /y", log))
        << TempHome::read(log);
    ASSERT_EQ(reg("nosso2.reg", {"export", second, "nosso-segundo.reg", "/y"}).code, 0);
    expectSameExport("nosso-segundo.reg", "wine-segundo.reg", "the same files imported by ours and by Wine");

    // 3. Wine first: its export, imported and exported by ours, comes back the same.
    testing::RegOutcome imported = reg("nosso3.reg", {"import", "wine-segundo.reg"});
    ASSERT_EQ(imported.code, 0) << imported.err;
    ASSERT_EQ(reg("nosso3.reg", {"export", second, "nosso-terceiro.reg", "/y"}).code, 0);
    expectSameExport("nosso-terceiro.reg", "wine-segundo.reg", "Wine's export, imported and exported by ours");

    // 4. The same reg add commands given to both, those where Windows does more or less than the
    // words say: the same outcome, and the same export. (A few only: each start of Wine costs
    // most of a second.)
    const std::string fourth = kRegWineRoot + "\\Quarto";
    const std::vector<std::vector<std::string>> sameAdds = {
        {"/f"},
        {"/v", "bin", "/t", "REG_BINARY", "/d", "DeAdBeEf0DD", "/f"},
        {"/v", "lista com vazio", "/t", "REG_MULTI_SZ", "/d", "two\\0\\0strings", "/f"},
        {"/v", "nada", "/t", "REG_NONE", "/d", "deadbeef", "/f"},
        {"/v", "texto", "/d", "linha 1\r\nlinha 2\tfim \xC3\xA0 vista", "/f"},
    };
    for (const auto& words : sameAdds) {
        std::vector<std::string> args{"add", fourth};
        std::string wineWords = "reg add '" + fourth + "'";
        for (const auto& w : words) {
            args.push_back(w);
            wineWords += " '" + w + "'";
        }
        SCOPED_TRACE(wineWords);
        bool wineDone = prefix.run(wineWords, log);
        EXPECT_EQ(reg("nosso4.reg", args).code == 0, wineDone);
    }
    ASSERT_TRUE(prefix.run("reg export '" + fourth + "' " + WinePrefix::windowsName(dir_ / "wine-quarto.reg") + " /y", log))
        << TempHome::read(log);
    ASSERT_EQ(reg("nosso4.reg", {"export", fourth, "nosso-quarto.reg", "/y"}).code, 0);
    expectSameExport("nosso-quarto.reg", "wine-quarto.reg", "the same reg add commands given to ours and to Wine");

    auto done = std::chrono::steady_clock::now();
    auto seconds = [](auto d) { return std::chrono::duration<double>(d).count(); };
    std::cout << "Wine prefix made in " << seconds(prefixMade - started) << " s; comparisons took "
              << seconds(done - prefixMade) << " s\n";
}

}  // namespace
}  // namespace oralix
