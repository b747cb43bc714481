// timbrix's dialogs as a user meets them: nothing is reported as done when it was not (a sound
// file that does not exist, a file that is not a registry export, a sound that cannot play), only
// Enter confirms a typed name, removing every sound asks first, saved schemes are chosen from a
// menu, the main menu comes back on its first item, and the screen shows what was just said.
// Runs that stop in the middle (the keys run out) leave the screen as the user saw it then.
#include "tests/app/timbrix_fixture.h"

#include <algorithm>

namespace {

using namespace timbrix_testing;

const std::string kNotFound = "Arquivo de som n\xC3\xA3o encontrado. Nada foi alterado.";
const std::string kMainMenuFirst = "Associar sons a eventos do windows";
const std::string kChooseOption = "Escolha sua op\xC3\xA7\xC3\xA3o";

// Main menu: Enter on "Carregar um esquema salvo".
const std::string kToLoad = "{Down}{Down}{Down}{Enter}";

TEST_F(Timbrix, ASoundFileThatDoesNotExistIsNotStored) {
    writeSound("ding.wav");
    TimbrixOutcome r = timbrix(kToExclamation + "{Enter}C:\\sons\\ding.wav{Enter}{Enter}C:\\sons\\nada.wav{Enter}" +
                               "{Enter}C:\\sons{Enter}" + kLeave);
    EXPECT_EQ(r.status, 0) << r.out;
    std::vector<std::string> said = r.spoken();
    EXPECT_EQ(std::count(said.begin(), said.end(), kSuccess), 1) << r.speech;
    EXPECT_EQ(std::count(said.begin(), said.end(), kNotFound), 2) << "a folder is no sound file either\n" << r.speech;
    EXPECT_EQ(valueOf(kDefault + "SystemExclamation\\.Modified"), "C:\\sons\\ding.wav");
    EXPECT_EQ(valueOf(kDefault + "SystemExclamation\\.Current"), "C:\\sons\\ding.wav");
}

TEST_F(Timbrix, LoadingAFileThatIsNotARegistryExportSaysItFailed) {
    fs::create_directories(programFolder());
    std::ofstream(programFolder() / "lixo.reg") << "isto n\xE3o \xE9 um registro\r\n";
    setValue(kDefault + "SystemExclamation\\.Current", "C:\\antes.wav");
    // Without saved schemes the name is asked for at once.
    TimbrixOutcome r = timbrix(kToLoad + "lixo.reg{Enter}" + kLeave);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.spokenAfter("N\xC3\xA3o h\xC3\xA1 esquemas salvos."), "Informe o nome do arquivo de registro a carregar")
        << r.speech;
    EXPECT_EQ(r.spokenAfter("N\xC3\xA3o consegui carregar o esquema de som.").rfind("ERRO: O arquivo especificado n\xC3\xA3o \xC3\xA9 um script", 0), 0u)
        << "reg's own reason follows\n" << r.speech;
    EXPECT_FALSE(r.said("Esquema de som carregado")) << r.speech;
    EXPECT_EQ(valueOf(kDefault + "SystemExclamation\\.Current"), "C:\\antes.wav");
}

TEST_F(Timbrix, PlayingAnEventWhoseFileIsGoneOrUnreadableSaysWhy) {
    struct Case {
        const char* file;  // in C:\sons, written when `bytes` is set
        const char* bytes;
        std::vector<std::string> told;
    } cases[] = {
        {"sumiu.wav", nullptr, {"Arquivo de som n\xC3\xA3o encontrado: C:\\sons\\sumiu.wav"}},
        {"ruim.wav", "isto n\xE3o \xE9 um som",
         {"N\xC3\xA3o consegui tocar o arquivo de som.", "O arquivo n\xC3\xA3o pode ser tocado: o formato n\xC3\xA3o \xC3\xA9 reconhecido."}},
    };
    fs::create_directories(home_ / "drive_c" / "sons");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.bytes) std::ofstream(home_ / "drive_c" / "sons" / c.file) << c.bytes;
        setValue(kDefault + "SystemExclamation\\.Current", std::string("C:\\sons\\") + c.file);
        TimbrixOutcome r = timbrix(kToExclamation + "t" + kLeave);
        EXPECT_EQ(r.status, 0) << "no run-time error\n" << r.out;
        EXPECT_EQ(r.spokenAfter("Exclama\xC3\xA7\xC3\xA3o"), c.told[0]) << r.speech;
        if (c.told.size() > 1) {
            EXPECT_EQ(r.spokenAfter(c.told[0]), c.told[1]) << r.speech;
        }
    }
}

TEST_F(Timbrix, OnlyEnterConfirmsATypedName) {
    writeSound("ding.wav");
    for (const char* key : {"{Up}", "{Down}", "{Tab}"}) {
        SCOPED_TRACE(key);
        TimbrixOutcome r = timbrix(kToExclamation + "{Enter}C:\\sons\\ding.wav" + key + kLeave);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(r.said("Caminho n\xC3\xA3o confirmado. Nada foi alterado.")) << r.speech;
        EXPECT_FALSE(r.said(kSuccess)) << r.speech;
        EXPECT_EQ(valueOf(kDefault + "SystemExclamation\\.Current"), std::nullopt);
    }

    // A complete registry export typed as the scheme's name, left with an arrow: nothing loaded.
    setValue(kDefault + "SystemExclamation\\.Current", "C:\\antes.wav");
    fs::create_directories(programFolder());
    reg("export 'HKEY_CURRENT_USER\\AppEvents' 'C:\\oxhome\\timbrix\\bom.reg' /y");
    ASSERT_TRUE(fs::exists(programFolder() / "bom.reg"));
    setValue(kDefault + "SystemExclamation\\.Current", "C:\\depois.wav");
    TimbrixOutcome r = timbrix(kToLoad + "bom.reg{Down}" + kLeave);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(r.said("Nome n\xC3\xA3o confirmado. Nada foi carregado.")) << r.speech;
    EXPECT_EQ(valueOf(kDefault + "SystemExclamation\\.Current"), "C:\\depois.wav");
}

TEST_F(Timbrix, RemovingEverySoundAsksFirst) {
    struct Case {
        const char* answer;
        bool removes;
    } cases[] = {{"S", true}, {"n", false}, {"{Esc}", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        setValue(kDefault + "SystemExclamation\\.Current", "C:\\a.wav");
        TimbrixOutcome r = timbrix(std::string("{Down}{Down}{Enter}") + c.answer + kLeave);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.spokenAfter("Retirar som de todos os eventos"), "Tem certeza? s/n") << r.speech;
        EXPECT_EQ(r.spokenAfter("Tem certeza? s/n"), c.removes ? "Sons retirados de todos os eventos" : "Nada foi alterado.")
            << r.speech;
        EXPECT_EQ(valueOf(kDefault + "SystemExclamation\\.Current"), c.removes ? "" : "C:\\a.wav");
    }
}

TEST_F(Timbrix, AfterADialogTheMainMenuComesBackOnItsFirstItem) {
    struct Case {
        std::string keys, last;  // the dialog, and the last thing it says
    } cases[] = {
        {"{Down}{Enter}", "Nenhum som foi atribu\xC3\xAD" "do ainda: n\xC3\xA3o h\xC3\xA1 esquema para salvar."},
        {"{Down}{Down}{Enter}n", "Nada foi alterado."},
        {"r{Esc}", "Nada foi alterado."},
        {kToLoad + "{Esc}", "Informe o nome do arquivo de registro a carregar"},
        {kToLoad + "x.reg{Enter}", "Arquivo n\xC3\xA3o encontrado."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TimbrixOutcome r = timbrix(c.keys);
        std::vector<std::string> s = r.spoken();
        auto at = std::find(s.begin(), s.end(), c.last);
        ASSERT_NE(at, s.end()) << r.speech;
        ASSERT_GE(s.end() - at, 3) << r.speech;
        EXPECT_EQ(at[1], kChooseOption) << r.speech;
        EXPECT_EQ(at[2], kMainMenuFirst) << r.speech;
    }
}

TEST_F(Timbrix, ASavedSchemeIsChosenFromAMenuNewestFirst) {
    const std::string key = kDefault + "SystemExclamation\\.Current";
    fs::create_directories(programFolder() / "esquemas");
    auto exportAs = [&](const std::string& value, const std::string& name) {
        setValue(key, value);
        reg("export 'HKEY_CURRENT_USER\\AppEvents' 'C:\\oxhome\\timbrix\\esquemas\\" + name + "' /y");
    };
    exportAs("C:\\um.wav", "01_02_2026_10_00_00.reg");
    exportAs("C:\\dois.wav", "16_12_2026_14_05_00.reg");
    exportAs("C:\\tres.wav", "16_12_2026_14_05_30.reg");
    // Names that hold no date are not offered.
    exportAs("C:\\outro.wav", "32_01_2026_10_00_00.reg");
    exportAs("C:\\outro.wav", "ab_12_2026_14_05_30.reg");
    exportAs("C:\\outro.wav", "outro.reg");
    setValue(key, "C:\\agora.wav");

    // Seconds are said only where two schemes share a minute.
    const std::vector<std::string> items = {
        "16 de dezembro de 2026, 14 horas, 5 minutos e 30 segundos", "16 de dezembro de 2026, 14 horas e 5 minutos",
        "1 de fevereiro de 2026, 10 horas", "Digitar o nome do arquivo"};
    TimbrixOutcome shown = timbrix(kToLoad + "{Down}{Down}{Down}");
    std::vector<std::string> s = shown.spoken();
    auto at = std::find(s.begin(), s.end(), "Escolha o esquema de som a carregar.");
    ASSERT_GE(s.end() - at, 5) << shown.speech;
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 5), items) << shown.speech;
    EXPECT_EQ(shown.row(11), "Escolha o esquema de som a carregar.") << shown.screen();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shown.row(12 + i), items[static_cast<size_t>(i)]) << shown.screen();

    TimbrixOutcome chosen = timbrix(kToLoad + "{Down}{Down}{Enter}" + kLeave);
    EXPECT_EQ(chosen.status, 0) << chosen.out;
    EXPECT_TRUE(chosen.said("Esquema de som carregado")) << chosen.speech;
    EXPECT_EQ(valueOf(key), "C:\\um.wav");
    (void)timbrix(kToLoad + "{Enter}" + kLeave);
    EXPECT_EQ(valueOf(key), "C:\\tres.wav");
}

TEST_F(Timbrix, TheScreenShowsWhatWasJustSaid) {
    // The title stays above the main menu, every item whole.
    TimbrixOutcome start = timbrix("");
    std::vector<std::string> top = {"Timbrix - Script para atribuir sons a eventos do windows", "V 0", "", kChooseOption,
                                    kMainMenuFirst, "Salvar o esquema de som atual", "Retirar som de todos os eventos",
                                    "Carregar um esquema salvo", "Sair"};
    EXPECT_EQ(std::vector<std::string>(start.rows.begin(), start.rows.begin() + 9), top) << start.screen();

    // The saved file's name stays below the menu that comes back.
    setValue(kDefault + "SystemExclamation\\.Current", "C:\\a.wav");
    TimbrixOutcome saved = timbrix("{Down}{Enter}");
    EXPECT_EQ(std::vector<std::string>(saved.rows.begin(), saved.rows.begin() + 9), top) << saved.screen();
    EXPECT_EQ(saved.row(11), "Esquema de som atual salvo no arquivo de registro") << saved.screen();
    EXPECT_EQ(saved.row(12).rfind("esquemas\\", 0), 0u) << saved.screen();
    EXPECT_TRUE(saved.said(saved.row(12))) << saved.speech;

    // The question to leave has a row of its own.
    TimbrixOutcome leaving = timbrix("{Esc}");
    EXPECT_EQ(leaving.row(11), "Deseja sair?") << leaving.screen();
    for (const std::string& row : leaving.rows)
        if (row.find("Deseja") != std::string::npos) {
            EXPECT_EQ(row, "Deseja sair?") << leaving.screen();
        }

    // The event menu's instructions stay above it, and what a dialog said below it.
    const std::vector<std::string> instructions = {
        "Selecione o evento com as setas.", "", "Aperte enter para atribuir um som ao evento selecionado.",
        "Aperte t para tocar o som associado ao evento selecionado.", "Aperte esc para sair do menu.", ""};
    TimbrixOutcome events = timbrix("{Enter}{Down}{Enter}C:\\sons\\nada.wav{Enter}");
    EXPECT_EQ(std::vector<std::string>(events.rows.begin(), events.rows.begin() + 6), instructions) << events.screen();
    EXPECT_EQ(events.row(7), "Abrir programa") << events.screen();
    EXPECT_EQ(events.row(8), "Alarme de bateria em n\xC3\xADvel cr\xC3\xADtico") << events.screen();
    EXPECT_EQ(events.row(19), "Informe o caminho do arquivo de som para Alarme de bateria em n\xC3\xADvel cr\xC3\xADtico.")
        << events.screen();
    EXPECT_EQ(events.row(20), "Use dois h\xC3\xAD" "fens (--), para indicar nenhum som") << events.screen();
    EXPECT_EQ(events.row(21), "C:\\sons\\nada.wav") << events.screen();
    EXPECT_EQ(events.row(22), kNotFound) << events.screen();
    // The menu came back after the dialog: its current item was said again.
    EXPECT_EQ(events.spokenAfter(kNotFound), "Alarme de bateria em n\xC3\xADvel cr\xC3\xADtico") << events.speech;
}

}  // namespace
