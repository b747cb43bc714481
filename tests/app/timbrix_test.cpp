// timbrix end to end, as a user drives it with the keyboard: each test starts the real program
// headless in a fresh ORALIX_HOME with a key script, and checks what it wrote, what it said,
// what it played and what the per-user registry holds afterwards (read back with `reg query`).
#include "tests/app/timbrix_fixture.h"

namespace {

using namespace timbrix_testing;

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

TEST_F(Timbrix, ASoundWithAnAccentedNamePlays) {
    writeSound("can\xC3\xA7\xC3\xA3o.wav");  // "canção.wav", as the host names it
    TimbrixOutcome r = timbrix(kToExclamation + "{Enter}C:\\sons\\can\xC3\xA7\xC3\xA3o.wav{Enter}t" + kLeave);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(kSuccess), std::string::npos) << r.out;
    EXPECT_EQ(valueOf(kDefault + "SystemExclamation\\.Current"), "C:\\sons\\can\xE7\xE3o.wav");  // Windows-1252
    std::string pattern;
    for (int i = 0; i < 64; ++i) pattern += static_cast<char>(i % 2 ? 200 : 60);
    EXPECT_NE(slurp(home_ / "som.wav").find(pattern), std::string::npos) << "t played nothing";
    for (const char* failure : {"Erro ao tocar", "Arquivo de som n\xC3\xA3o encontrado", "N\xC3\xA3o consegui tocar"})
        EXPECT_EQ(r.speech.find(failure), std::string::npos) << r.speech;
}

TEST_F(Timbrix, AFreshStoreHasNoSoundsAndExplorerEventsUseTheirOwnRoot) {
    // Event 43 ("Mover ítem de menu") lives under the Explorer root.
    writeSound("x.wav");
    std::string keys = "{Enter}{End}{Enter}C:\\sons\\x.wav{Enter}" + kLeave;
    TimbrixOutcome first = timbrix("{Enter}t" + kLeave);
    EXPECT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("N\xC3\xA3o h\xC3\xA1 som associado a este evento"), std::string::npos) << first.out;
    TimbrixOutcome r = timbrix(keys);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(valueOf(kExplorer + "MoveMenuItem\\.Current"), "C:\\sons\\x.wav");
}

// Event 31, reached with End and Up, is on the screen when it is said: the menu's items scroll
// within the rows of the screen. The keys run out there, and the screen is dumped as it stands.
TEST_F(Timbrix, TheCurrentEventIsOnTheScreen) {
    std::string up;
    for (int i = 0; i < 12; ++i) up += "{Up}";
    TimbrixOutcome r = timbrix("{Enter}{End}" + up);
    ASSERT_FALSE(r.spoken().empty());
    EXPECT_EQ(r.spoken().back(), "Parada cr\xC3\xADtica");
    int shown = 0;
    for (int row = 1; row <= 25; ++row)
        if (r.row(row) == "Parada cr\xC3\xADtica") shown = row;
    EXPECT_NE(shown, 0) << r.screen();
    EXPECT_EQ(r.rows.size(), 25u);
}

// Removing every sound counts its loop variable up to 44, past the 43 events; the event menu
// then opens on the last event (said as usual), and Enter asks for that event's sound.
TEST_F(Timbrix, AfterRemovingAllSoundsTheEventMenuOpensOnARealEvent) {
    writeSound("x.wav");
    // s answers "Tem certeza? s/n"; e opens the event menu.
    TimbrixOutcome r = timbrix("rse{Enter}C:\\sons\\x.wav{Enter}" + kLeave);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Sons retirados de todos os eventos"), std::string::npos) << r.out;
    EXPECT_EQ(r.spokenAfter("Aperte esc para sair do menu."), "Mover \xC3\xADtem de menu") << r.speech;
    EXPECT_NE(r.out.find("Informe o caminho do arquivo de som para Mover \xC3\xADtem de menu."), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("arquivo de som para ."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(kSuccess), std::string::npos) << r.out;
    EXPECT_EQ(valueOf(kExplorer + "MoveMenuItem\\.Current"), "C:\\sons\\x.wav");
}

TEST_F(Timbrix, TPastEitherEndOfTheEventMenuActsOnNoEvent) {
    // Up from the first event and Down from the last leave the menu on no event; t there
    // plays nothing and says nothing about an event, and the menu goes on.
    for (const std::string keys : {"e{Up}t", "e{End}{Down}t"}) {
        TimbrixOutcome r = timbrix(keys + kLeave);
        EXPECT_EQ(r.status, 0) << keys << r.out;
        EXPECT_FALSE(r.said("N\xC3\xA3o h\xC3\xA1 som associado a este evento")) << keys << r.speech;
        EXPECT_EQ(r.out.find("Arquivo de som"), std::string::npos) << keys << r.out;
        EXPECT_TRUE(r.said("Deseja sair?")) << keys << r.speech;
    }
}

TEST_F(Timbrix, RemovingAllSoundsEmptiesEveryEventAndChoosesNoScheme) {
    writeSound("a.wav");
    TimbrixOutcome set = timbrix(kToExclamation + "{Enter}C:\\sons\\a.wav{Enter}" + kLeave);
    ASSERT_NE(set.out.find(kSuccess), std::string::npos) << set.out;
    // s answers "Tem certeza? s/n".
    TimbrixOutcome r = timbrix("{Down}{Down}{Enter}s" + kLeave);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Sons retirados de todos os eventos"), std::string::npos) << r.out;
    EXPECT_EQ(valueOf(kDefault + "SystemExclamation\\.Current"), "");
    EXPECT_EQ(valueOf(kDefault + "open\\.Current"), "");
    EXPECT_EQ(valueOf(kExplorer + "MoveMenuItem\\.Current"), "");
    EXPECT_EQ(valueOf("HKEY_CURRENT_USER\\AppEvents\\Schemes"), ".None");
    EXPECT_FALSE(fs::exists(home_ / "drive_c" / "oxhome" / "timbrix" / "semsom.bat"));
}

TEST_F(Timbrix, SavedSchemeIsReloadedAfterAChange) {
    writeSound("antes.wav");
    writeSound("depois.wav");
    TimbrixOutcome set = timbrix(kToExclamation + "{Enter}C:\\sons\\antes.wav{Enter}" + kLeave);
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

    TimbrixOutcome change = timbrix(kToExclamation + "{Enter}C:\\sons\\depois.wav{Enter}" + kLeave);
    ASSERT_EQ(valueOf(kDefault + "SystemExclamation\\.Current"), "C:\\sons\\depois.wav");
    // The name can still be typed: End goes to the last item of the saved schemes' menu.
    TimbrixOutcome load = timbrix("{Down}{Down}{Down}{Enter}{End}{Enter}esquemas\\" + name + "{Enter}" + kLeave);
    EXPECT_EQ(load.status, 0) << load.out;
    EXPECT_NE(load.out.find("Esquema de som carregado"), std::string::npos) << load.out;
    EXPECT_EQ(valueOf(kDefault + "SystemExclamation\\.Current"), "C:\\sons\\antes.wav");

    TimbrixOutcome missing = timbrix("{Down}{Down}{Down}{Enter}{End}{Enter}nenhum.reg{Enter}" + kLeave);
    EXPECT_NE(missing.out.find("Arquivo n\xC3\xA3o encontrado."), std::string::npos) << missing.out;
}

TEST_F(Timbrix, SavingBeforeAnySoundWasAssignedSaysWhyNothingWasSaved) {
    // A fresh store has no sound events at all: reg export finds no key, and the user hears why.
    TimbrixOutcome r = timbrix("s" + kLeave);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.spokenAfter("N\xC3\xA3o consegui salvar o esquema atual."), "Comando reg falhou.") << r.speech;
    EXPECT_EQ(r.spokenAfter("Comando reg falhou."),
              "Nenhum som foi atribu\xC3\xAD" "do ainda: n\xC3\xA3o h\xC3\xA1 esquema para salvar.")
        << r.speech;
    EXPECT_FALSE(r.said("Esquema de som atual salvo no arquivo de registro")) << r.speech;
    fs::path schemes = home_ / "drive_c" / "oxhome" / "timbrix" / "esquemas";
    EXPECT_TRUE(!fs::exists(schemes) || fs::is_empty(schemes));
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
