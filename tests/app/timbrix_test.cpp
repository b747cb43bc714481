// timbrix end to end, as a user drives it with the keyboard: each test starts the real program
// headless in a fresh ORALIX_HOME with a key script, and checks what it wrote, what it said,
// what it played and what the per-user registry holds afterwards (read back with `reg query`).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kDefault = "HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\";
const std::string kExplorer = "HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\Explorer\\";
const std::string kSuccess = "Configurado com sucesso.";

struct TimbrixOutcome {
    int status = -1;
    std::string out;     // what the program wrote, UTF-8
    std::string speech;  // the speech log, UTF-8
    std::string screen;  // the screen as the program left it, UTF-8
};

class Timbrix : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "oralix-timbrix-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        home_ = tmpl;
    }
    void TearDown() override { fs::remove_all(home_); }

    static std::string slurp(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::string quoted(const fs::path& p) const { return "'" + p.string() + "'"; }

    // Runs timbrix with the keys (key-script syntax) and records its sound and speech.
    TimbrixOutcome timbrix(const std::string& keys) {
        std::ofstream(home_ / "keys.txt", std::ios::binary) << keys;
        std::string cmd = "cd " + quoted(home_) + " && ORALIX_HOME=" + quoted(home_) + " " + ORALIX_BIN_DIR +
                          "/timbrix --headless --audio som.wav --speech-log fala.txt --screen-dump tela.txt --keys-file keys.txt" +
                          " >out.txt 2>err.txt </dev/null";
        TimbrixOutcome r;
        int rc = std::system(cmd.c_str());
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.out = slurp(home_ / "out.txt");
        r.speech = slurp(home_ / "fala.txt");
        r.screen = slurp(home_ / "tela.txt");
        return r;
    }
    // Runs the project's reg with the arguments; its output (Windows-1252).
    std::string reg(const std::string& args) {
        std::string cmd = "cd " + quoted(home_) + " && ORALIX_HOME=" + quoted(home_) + " " + ORALIX_BIN_DIR + "/reg " +
                          args + " >reg.txt 2>&1 </dev/null";
        (void)std::system(cmd.c_str());
        return slurp(home_ / "reg.txt");
    }
    // The default value of a key as `reg query` shows it, or nothing when the key has none.
    std::optional<std::string> valueOf(const std::string& key) {
        std::string out = reg("query '" + key + "' /ve");
        size_t p = out.find("REG_SZ");
        if (p == std::string::npos) return std::nullopt;
        std::string v = out.substr(p + 6);
        v = v.substr(0, v.find('\r'));
        size_t start = v.find_first_not_of(' ');
        return start == std::string::npos ? "" : v.substr(start);
    }
    // A short wave file of 8-bit samples 60, 200, 60, 200, … on the per-user drive C:.
    void writeSound(const std::string& name) {
        fs::create_directories(home_ / "drive_c" / "sons");
        std::string samples;
        for (int i = 0; i < 2000; ++i) samples += static_cast<char>(i % 2 ? 200 : 60);
        auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
        std::string wave = "RIFF" + le32(36 + samples.size()) + "WAVEfmt " + le32(16) +
                           std::string{1, 0, 1, 0} + le32(11025) + le32(11025) + std::string{1, 0, 8, 0} + "data" +
                           le32(samples.size()) + samples;
        std::ofstream(home_ / "drive_c" / "sons" / name, std::ios::binary) << wave;
    }

    fs::path home_;
};

// Main menu: Enter on item 1; event menu: Down to event 13 ("Exclamação").
const std::string kToExclamation = "{Enter}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}";
const std::string kLeave = "{Esc}{Esc}s";

TEST_F(Timbrix, AssignsPlaysAndRemovesTheSoundOfAnEvent) {
    writeSound("ding.wav");
    TimbrixOutcome r = timbrix(kToExclamation + "{Enter}C:\\sons\\ding.wav{Enter}t" + kLeave);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Informe o caminho do arquivo de som para Exclama\xC3\xA7\xC3\xA3o."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(kSuccess), std::string::npos) << r.out;
    EXPECT_NE(r.speech.find("speak: " + kSuccess), std::string::npos);
    EXPECT_NE(r.out.find("At\xC3\xA9 mais!"), std::string::npos);
    EXPECT_EQ(valueOf(kDefault + "SystemExclamation\\.Modified"), "C:\\sons\\ding.wav");
    EXPECT_EQ(valueOf(kDefault + "SystemExclamation\\.Current"), "C:\\sons\\ding.wav");
    EXPECT_EQ(valueOf("HKEY_CURRENT_USER\\AppEvents\\Schemes"), ".Modified");
    // t played the file: its samples are in the recording.
    std::string sound = slurp(home_ / "som.wav");
    std::string pattern;
    for (int i = 0; i < 64; ++i) pattern += static_cast<char>(i % 2 ? 200 : 60);
    EXPECT_NE(sound.find(pattern), std::string::npos) << "the assigned sound was not played";

    // "--" removes the sound; t then says there is none.
    r = timbrix(kToExclamation + "{Enter}--{Enter}t" + kLeave);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(kSuccess), std::string::npos) << r.out;
    EXPECT_EQ(valueOf(kDefault + "SystemExclamation\\.Current"), "");
    EXPECT_NE(r.out.find("N\xC3\xA3o h\xC3\xA1 som associado a este evento"), std::string::npos) << r.out;
}

TEST_F(Timbrix, AFreshStoreHasNoSoundsAndExplorerEventsUseTheirOwnRoot) {
    // Event 43 ("Mover ítem de menu") lives under the Explorer root.
    std::string keys = "{Enter}{End}{Enter}C:\\x.wav{Enter}" + kLeave;
    TimbrixOutcome first = timbrix("{Enter}t" + kLeave);
    EXPECT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("N\xC3\xA3o h\xC3\xA1 som associado a este evento"), std::string::npos) << first.out;
    TimbrixOutcome r = timbrix(keys);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(valueOf(kExplorer + "MoveMenuItem\\.Current"), "C:\\x.wav");
}

// The event menu's box has 40 rows and the screen 25: the items scroll within the screen's rows,
// so event 31 (reached with End and Up) is on the screen when it is said. The keys run out there,
// and the screen is dumped as it stands.
TEST_F(Timbrix, TheCurrentEventOfTheTallMenuIsOnTheScreen) {
    std::string up;
    for (int i = 0; i < 12; ++i) up += "{Up}";
    TimbrixOutcome r = timbrix("{Enter}{End}" + up);
    EXPECT_TRUE(r.speech.ends_with("speak: Parada cr\xC3\xADtica\n")) << r.speech;
    size_t row = r.screen.find("Parada cr\xC3\xADtica\n");
    ASSERT_NE(row, std::string::npos) << r.screen;
    EXPECT_NE(r.screen.rfind("Nova notifica\xC3\xA7\xC3\xA3o de fax\n", row), std::string::npos) << "among the events";
    EXPECT_NE(r.screen.find("Mover \xC3\xADtem de menu"), std::string::npos) << "the last event, where End took the box";
}

// Removing every sound counts its loop variable up to 44, past the 43 events; the event menu
// then opens on the last event (said as usual), and Enter asks for that event's sound.
TEST_F(Timbrix, AfterRemovingAllSoundsTheEventMenuOpensOnARealEvent) {
    writeSound("x.wav");
    TimbrixOutcome r = timbrix("re{Enter}C:\\sons\\x.wav{Enter}" + kLeave);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.speech.find("speak: Mover \xC3\xADtem de menu\n"), std::string::npos) << r.speech;
    EXPECT_NE(r.out.find("Informe o caminho do arquivo de som para Mover \xC3\xADtem de menu."), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("arquivo de som para ."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(kSuccess), std::string::npos) << r.out;
    EXPECT_EQ(valueOf(kExplorer + "MoveMenuItem\\.Current"), "C:\\sons\\x.wav");
}

TEST_F(Timbrix, RemovingAllSoundsEmptiesEveryEventAndChoosesNoScheme) {
    TimbrixOutcome set = timbrix(kToExclamation + "{Enter}C:\\a.wav{Enter}" + kLeave);
    ASSERT_NE(set.out.find(kSuccess), std::string::npos) << set.out;
    TimbrixOutcome r = timbrix("{Down}{Down}{Enter}" + kLeave);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Sons retirados de todos os eventos"), std::string::npos) << r.out;
    EXPECT_EQ(valueOf(kDefault + "SystemExclamation\\.Current"), "");
    EXPECT_EQ(valueOf(kDefault + "open\\.Current"), "");
    EXPECT_EQ(valueOf(kExplorer + "MoveMenuItem\\.Current"), "");
    EXPECT_EQ(valueOf("HKEY_CURRENT_USER\\AppEvents\\Schemes"), ".None");
    EXPECT_FALSE(fs::exists(home_ / "drive_c" / "oxhome" / "timbrix" / "semsom.bat"));
}

TEST_F(Timbrix, SavedSchemeIsReloadedAfterAChange) {
    TimbrixOutcome set = timbrix(kToExclamation + "{Enter}C:\\antes.wav{Enter}" + kLeave);
    ASSERT_NE(set.out.find(kSuccess), std::string::npos) << set.out;
    TimbrixOutcome saved = timbrix("{Down}{Enter}" + kLeave);
    EXPECT_EQ(saved.status, 0) << saved.out;
    EXPECT_NE(saved.out.find("Esquema de som atual salvo no arquivo de registro"), std::string::npos) << saved.out;
    std::vector<fs::path> schemes;
    for (auto& e : fs::directory_iterator(home_ / "drive_c" / "oxhome" / "timbrix" / "esquemas")) schemes.push_back(e.path());
    ASSERT_EQ(schemes.size(), 1u);
    std::string name = schemes[0].filename().string();
    // DD_MM_AAAA_HH_MM_SS.reg
    ASSERT_EQ(name.size(), 23u) << name;
    EXPECT_EQ(name.substr(19), ".reg");
    EXPECT_NE(saved.out.find("esquemas\\" + name), std::string::npos);
    std::string exported = slurp(schemes[0]);
    ASSERT_GE(exported.size(), 2u);
    EXPECT_EQ(exported.substr(0, 2), "\xFF\xFE") << "exported in UTF-16LE with a byte-order mark";

    TimbrixOutcome change = timbrix(kToExclamation + "{Enter}C:\\depois.wav{Enter}" + kLeave);
    ASSERT_EQ(valueOf(kDefault + "SystemExclamation\\.Current"), "C:\\depois.wav");
    TimbrixOutcome load = timbrix("{Down}{Down}{Down}{Enter}esquemas\\" + name + "{Enter}" + kLeave);
    EXPECT_EQ(load.status, 0) << load.out;
    EXPECT_NE(load.out.find("Esquema de som carregado"), std::string::npos) << load.out;
    EXPECT_EQ(valueOf(kDefault + "SystemExclamation\\.Current"), "C:\\antes.wav");

    TimbrixOutcome missing = timbrix("{Down}{Down}{Down}{Enter}nenhum.reg{Enter}" + kLeave);
    EXPECT_NE(missing.out.find("Arquivo n\xC3\xA3o encontrado."), std::string::npos) << missing.out;
}

TEST_F(Timbrix, LeavingAsksUntilAnsweredAndMenuKeysChooseOptions) {
    // Escape in the main menu asks; x repeats the question; N returns to the menu; S leaves.
    TimbrixOutcome r = timbrix("{Esc}xN{Esc}S");
    EXPECT_EQ(r.status, 0) << r.out;
    size_t asked = 0;
    for (size_t p = r.out.find("Deseja sair?"); p != std::string::npos; p = r.out.find("Deseja sair?", p + 1)) ++asked;
    EXPECT_EQ(asked, 3u) << r.out;
    EXPECT_NE(r.speech.find("speak: At\xC3\xA9 mais!"), std::string::npos);
    EXPECT_EQ(r.speech.find("Fim do script"), std::string::npos) << "it ends silently";
}

TEST_F(Timbrix, WithoutItsFolderOnAnyDriveItSaysSoAndEnds) {
    // A file stands where C:\oxhome\timbrix should be, so no drive holds that folder and it
    // cannot be made.
    fs::create_directories(home_ / "drive_c" / "oxhome");
    std::ofstream(home_ / "drive_c" / "oxhome" / "timbrix") << "not a folder";
    TimbrixOutcome r = timbrix("");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("N\xC3\xA3o foi encontrada a pasta \\oxhome\\timbrix"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Verifique a instala\xC3\xA7\xC3\xA3o do programa."), std::string::npos);
    EXPECT_NE(r.out.find("Encerrando..."), std::string::npos);
    EXPECT_EQ(r.speech.find("Fim do script"), std::string::npos);
}

}  // namespace
