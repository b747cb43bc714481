// Every command that names a file, each with a name holding accented letters (written in another
// case where names are found without regard to case), run through the interpreter: the host file
// it reaches is the one whose UTF-8 name has those letters, whatever the command.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp1252.h"
#include "base/little_endian.h"
#include "base/wave_file.h"
#include "platform/audio_output.h"
#include "tests/support/script_run.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

namespace fs = std::filesystem;

// A 16-bit mono wave of 800 frames at 8000 Hz, every sample different.
std::string accentedNamesWave() {
    // Builds 800 samples of 16 bits, 1600 data bytes. The values 100, 103, 106 and so on keep
    // every sample distinct, so matching data shows which file played.
    std::string data;
    for (int i = 0; i < 800; ++i) appendLe16(data, static_cast<uint16_t>(100 + i * 3));
    return pcmWaveHeader(8000, 16, 1, static_cast<uint32_t>(data.size())) + data;
}

// A file (or, with a name ending in "/", a folder) that exists before the script runs. Names
// are host names (UTF-8) below the test's home: drive C: is drive_c.
struct AccentedFile {
    // Host path below the home, in UTF-8. A trailing "/" makes it a folder.
    std::string_view name;
    std::string bytes = {};
    // Set for shell scripts that executa runs; chmod gives them mode 0755.
    bool executable = false;
};

// How a case checks its host path: File compares the bytes, Folder and Gone test existence, Played
// compares the recorded sound with the file.
enum class Reached { File, Folder, Gone, Played };

// One command run against files set up beforehand. The optional var and value check a variable the
// script set.
struct AccentedNameCase {
    std::string_view command;
    std::string_view script;  // UTF-8 here, run as the program's text (Windows-1252)
    std::vector<AccentedFile> before;
    Reached reached;
    std::string_view host;   // the host file that must be reached (UTF-8, below the home)
    std::string bytes = {};  // what it holds (Reached::File)
    // Left empty when the case checks no variable.
    std::string_view var = {};
    std::string_view value = {};  // UTF-8
};

class AccentedNames : public ::testing::Test {
protected:
    // Runs one case in a fresh interpreter whose working directory is C:\work and whose drive D:
    // is a folder of the settings with an accent in its name.
    void check(const AccentedNameCase& c) {
        SCOPED_TRACE(std::string(c.command) + ":\n" + std::string(c.script));
        // Each case gets a fresh home, so files from one case never reach the next.
        TempHome home;
        fs::create_directories(home.driveC() / "work");
        // The D: folder's own name holds an accent, so the drive mapping goes through the same
        // encoding as the names inside it.
        fs::create_directories(home.dir() / "pendrive música");
        for (const auto& f : c.before) {
            fs::path p = home.dir() / f.name;
            if (f.name.back() == '/') {
                fs::create_directories(p);
                continue;
            }
            TempHome::write(p, f.bytes);
            if (f.executable) ::chmod(p.c_str(), 0755);
        }
        // The settings text is in Windows-1252, like the program's text, so the host path is
        // converted before it goes in.
        std::string settings = "[ORALIX]\nTEMPOESPERAPROGVOLTAR=0\n[UNIDADES]\nD=" +
                               utf8ToCp1252((home.dir() / "pendrive música").string()) + "\n";
        ScriptRun r({2026, 12, 13, 0, 10, 30, 0, 0}, settings, home.environment());
        // Media output goes to this recorder, so sound from toca, mensagem or mci is captured as a
        // wave file.
        WaveRecorder recorder((home.dir() / "gravado.wav").string());
        r.sys().media.setOutput(&recorder);
        // Relative names in the scripts resolve against C:\work, which is drive_c/work below the
        // home.
        ASSERT_TRUE(r.sys().drives.changeDir("C:\\work"));

        // The script is converted from UTF-8 to Windows-1252 before the interpreter reads it.
        ScriptResult res = r.run(utf8ToCp1252(c.script));
        ASSERT_EQ(res.outcome, Outcome::NormalEnd) << "stopped on line " << res.line;
        // The streamed message calls front(), but it is only built when the expectation fails,
        // that is when spoken() is not empty.
        EXPECT_TRUE(r.spoken().empty()) << "said: " << r.spoken().front();
        fs::path host = home.dir() / c.host;
        switch (c.reached) {
            case Reached::File:
                EXPECT_TRUE(fs::is_regular_file(host)) << host;
                EXPECT_EQ(TempHome::read(host), c.bytes);
                break;
            case Reached::Folder: EXPECT_TRUE(fs::is_directory(host)) << host; break;
            case Reached::Gone: EXPECT_FALSE(fs::exists(host)) << host; break;
            case Reached::Played:
                // Only the bytes after the first 44 of each wave are compared.
                EXPECT_TRUE(recorder.waveFile().substr(44) == TempHome::read(host).substr(44)) << "what played is " << host;
                break;
        }
        if (!c.var.empty()) {
            // The variable holds Windows-1252 text, so it is converted back to UTF-8 before the
            // comparison.
            EXPECT_EQ(cp1252ToUtf8(r.var(c.var)), c.value);
        }
    }
};

TEST_F(AccentedNames, EveryCommandReachesTheSameHostFile) {
    const std::string wave = accentedNamesWave();
    // A shell script that writes "ok" and a line feed into the file named by its first argument.
    // The output file shows the program ran and received the accented parameter.
    const std::string writer = "#!/bin/sh\necho ok > \"$1\"\n";
    // Script names often differ in case from host names (CANÇÃO.TXT for canção.txt), so lookup
    // must fold accented letters too. "renomeia to another case" checks that the new case reaches
    // the host. escreve ends each line with CR LF. The executa and mci cases nest a quoted name
    // inside a script string by doubling its quotes.
    const AccentedNameCase cases[] = {
        {"abre & (creating), escreve #", "abre #1 \"canção.txt\" &\nescreve #1 \"x\"\nfecha #1", {}, Reached::File,
         "drive_c/work/canção.txt", "x\r\n"},
        {"abre to read, le #", "abre #1 \"CANÇÃO.TXT\"\nle #1 $l\nfecha #1", {{"drive_c/work/canção.txt", "ol\xE1\r\n"}},
         Reached::File, "drive_c/work/canção.txt", "ol\xE1\r\n", "$l", "olá"},
        {"abre a full name on drive C:", "abre #1 \"C:\\WORK\\Ação\\ÁGUA.TXT\"\nle #1 $l\nfecha #1",
         {{"drive_c/work/ação/água.txt", "fria"}}, Reached::File, "drive_c/work/ação/água.txt", "fria", "$l", "fria"},
        {"abre on a drive of the settings", "abre #1 \"D:\\canção.txt\" &\nescreve #1 \"z\"\nfecha #1", {}, Reached::File,
         "pendrive música/canção.txt", "z\r\n"},
        {"remove", "remove \"PÃO DE AÇÚCAR.TXT\"", {{"drive_c/work/pão de açúcar.txt", "p"}}, Reached::Gone,
         "drive_c/work/pão de açúcar.txt"},
        {"renomeia", "renomeia \"ÁGUA.TXT\" \"água fria é.txt\"", {{"drive_c/work/água.txt", "a"}}, Reached::File,
         "drive_c/work/água fria é.txt", "a"},
        {"renomeia to another case", "renomeia \"água.txt\" \"ÁGUA.txt\"", {{"drive_c/work/água.txt", "a"}},
         Reached::File, "drive_c/work/ÁGUA.txt", "a"},
        {"replica", "replica \"AÇÃO.TXT\" \"cópia é.txt\"", {{"drive_c/work/ação.txt", "b"}}, Reached::File,
         "drive_c/work/cópia é.txt", "b"},
        {"dir cria", "dir cria \"Músicas\"", {}, Reached::Folder, "drive_c/work/Músicas"},
        {"dir remove", "dir remove \"PASTA Ç\"", {{"drive_c/work/pasta ç/"}}, Reached::Gone, "drive_c/work/pasta ç"},
        {"dir troca, then a relative name", "dir troca \"MÚSICAS\"\nabre #1 \"é.txt\" &\nescreve #1 \"y\"\nfecha #1\nbusca $d dir",
         {{"drive_c/work/Músicas/"}}, Reached::File, "drive_c/work/Músicas/é.txt", "y\r\n", "$d", "C:\\work\\Músicas"},
        {"busca a file", "busca $n \"CANÇ*.TXT\"", {{"drive_c/work/canção.txt", ""}}, Reached::File,
         "drive_c/work/canção.txt", "", "$n", "canção.txt"},
        {"busca in a folder", "busca $n \"ação\\*.txt\"", {{"drive_c/work/Ação/água.txt", ""}}, Reached::File,
         "drive_c/work/Ação/água.txt", "", "$n", "água.txt"},
        {"busca dir", "busca $n dir \"mús*\"", {{"drive_c/work/Músicas/"}}, Reached::Folder, "drive_c/work/Músicas",
         "", "$n", "Músicas"},
        {"tamarq", "tamarq \"água.bin\" t", {{"drive_c/work/ÁGUA.bin", "abc"}}, Reached::File, "drive_c/work/ÁGUA.bin",
         "abc", "t", "3"},
        {"criabin, gravabytes", "criabin \"binário ç.bin\"\nescrevebyte \"ab\"\ngravabytes\nfechabin", {}, Reached::File,
         "drive_c/work/binário ç.bin", "ab"},
        {"lebyte", "lebyte \"água.bin\" 0 2\ncriabin \"cópia.bin\"\ngravabytes\nfechabin",
         {{"drive_c/work/ÁGUA.bin", "abc"}}, Reached::File, "drive_c/work/cópia.bin", "ab"},
        {"executa a program in a folder, with a parameter", "executa \"\"\"C:\\work\\PROGRAMAS Ç\\grava.sh\"\" saída.txt\"",
         {{"drive_c/work/programas ç/grava.sh", writer, true}}, Reached::File, "drive_c/work/saída.txt", "ok\n"},
        {"executa a program of the working directory", "executa \"GRAVAÇÃO.SH ação.txt\"",
         {{"drive_c/work/gravação.sh", writer, true}}, Reached::File, "drive_c/work/ação.txt", "ok\n"},
        {"toca", "toca \"C:\\work\\CANÇÃO.WAV\"", {{"drive_c/work/canção.wav", wave}}, Reached::Played,
         "drive_c/work/canção.wav"},
        {"toca &", "toca \"pão de açúcar.wav\" &", {{"drive_c/work/pão de açúcar.wav", wave}}, Reached::Played,
         "drive_c/work/pão de açúcar.wav"},
        {"mensagem", "mensagem \"canção\"", {{"drive_c/work/canção.wav", wave}}, Reached::Played,
         "drive_c/work/canção.wav"},
        {"mci", "mci r \"open \"\"ÁGUA.WAV\"\" alias a\"\nmci r \"play a wait\"", {{"drive_c/work/água.wav", wave}},
         Reached::Played, "drive_c/work/água.wav"},
    };
    // Each case runs through check with its own home and its own interpreter.
    for (const auto& c : cases) check(c);
}

}  // namespace
}  // namespace oralix::testing
