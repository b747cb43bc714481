// The voice shipped in data/: the Portuguese rules and exceptions read words as expected, and
// the unit database holds every unit the rules and the chunking ask for.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>
#include <sstream>
#include <string>

#include "base/cp1252.h"
#include "base/wave_file.h"
#include "synth/diphone_synth.h"
#include "synth/voice_coverage.h"
#include "synth/voice_joins.h"
#include "tests/support/temp_home.h"

namespace oralix {
namespace {

namespace fs = std::filesystem;

// The installation's diphone folder, found above the build folder.
fs::path diphoneFolder() {
    for (fs::path p = fs::absolute(ORALIX_BIN_DIR); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        fs::path d = p / "data" / "oxhome" / "som" / "difones";
        if (fs::exists(d / "regras.rgr")) return d;
    }
    return {};
}

struct NullSink : WaveSink {
    bool playWave(std::string_view) override { return true; }
};

class VoiceData : public ::testing::Test {
protected:
    void SetUp() override {
        folder = diphoneFolder();
        if (folder.empty()) GTEST_SKIP() << "no data folder above " << ORALIX_BIN_DIR;
        files = makeSystemFiles();
        SynthEnvironment env;
        std::string letters = fs::temp_directory_path().string();
        std::string difones = folder.string();
        env.readSetting = [letters, difones](std::string_view, std::string_view key) {
            return key == "dirLetras" ? letters : difones;
        };
        env.hostPath = [](std::string_view name) {
            std::string p(name);
            for (char& c : p)
                if (c == '\\') c = '/';
            return p;
        };
        synth = std::make_unique<DiphoneSynth>(*files, sink, env);
        ASSERT_EQ(synth->start(), 0);
    }
    std::string translate(const std::string& utf8) { return synth->translator().translateText(utf8ToCp1252(utf8)); }

    fs::path folder;
    std::unique_ptr<Files> files;
    NullSink sink;
    std::unique_ptr<DiphoneSynth> synth;
};

TEST_F(VoiceData, PortugueseSpellingRules) {
    struct Case {
        const char* word;
        const char* phonemes;
    } cases[] = {
        {"casa", "[ k/A/ z/a]"},
        {"caça", "[ k/A/ s/a]"},
        {"cinema", "[ s/i/ n/E^/ m/a]"},
        {"chave", "[ x/A/ v/i]"},
        {"gato", "[ g/A/ t/u]"},
        {"gente", "[ j/E~/ tch/i]"},
        {"guerra", "[ g/E/ rr/a]"},  // open e, from the exceptions
        {"festas", "[ f/E/s/ t/a/s]"},
        {"agüentar", "[a/ gw/e~/ t/A/r]"},
        {"papel", "[ p/a/ p/E/w]"},
        {"põe", "[ p/O~y]"},
        {"mãe", "[ m/A~y]"},
        {"avô", "[a/ v/O^]"},
        {"saúde", "[ s/a/U/ dj/i]"},
        {"também", "[ t/a~/ b/E~y]"},
        {"táxi", "[ t/A/k/ s/i]"},
        {"linha", "[ l/I/ nh/a]"},
        {"homens", "[/O^/ m/e~ys]"},
        {"água", "[A/ gw/a]"},
        {"quero", "[ k/E^/ r/u]"},
        {"quando", "[ kw/A~/ d/u]"},
        {"assado", "[a/ s/A/ d/u]"},
        {"peixe", "[ p/E^y/ x/i]"},
        {"texto", "[ t/E^/s/ t/u]"},
        {"ninho", "[ n/I/ nh/u]"},
        {"filho", "[ f/I/ lh/u]"},
        {"carro", "[ k/A/ rr/u]"},
        {"rato", "[ rr/A/ t/u]"},
        {"caro", "[ k/A/ r/u]"},
        {"sol", "[ s/O/w]"},
        {"mão", "[ m/A~w]"},
        {"tem", "[ t/e~y]"},
        {"campo", "[ k/A~/ p/u]"},
        {"pai", "[ p/Ay]"},
        {"café", "[ k/a/ f/E]"},
        {"você", "[ v/o^/ s/E^]"},
        {"avó", "[a/ v/O]"},
        {"dia", "[ dj/I/a]"},
        {"estar", "[i/s/ t/A/r]"},
        {"exame", "[e^ z/A/ m/i]"},
    };
    for (const auto& c : cases) EXPECT_EQ(translate(c.word), c.phonemes) << c.word;
}

TEST_F(VoiceData, DatabaseHoldsEveryUnitTheRulesAskFor) {
    std::set<std::string> missing;
    synth->missingUnitObserver = [&missing](const std::string& name) {
        if (name[0] != '_') missing.insert(name);  // letter sounds are not in the database
    };
    const char* text =
        "Escolha sua opção. O esquema de sons foi salvo no arquivo. Não foi possível remover os sons. "
        "Bem-vindo ao programa de configuração dos sons do Windows. Pressione Enter para continuar. "
        "Digite o nome do arquivo onde deseja salvar o esquema atual. Arquivo não encontrado. "
        "Você tem certeza? Sim ou não. Fim do script. Erro de execução na linha. "
        "a casa é grande e bonita; o menino joga bola na rua com os amigos. "
        "quando eu era criança, morava numa cidade pequena perto do mar. "
        "ele quer saber se você vai à festa amanhã à noite com a gente. "
        "os pães, as mães, as nações, os irmãos e as canções. muito obrigado. "
        "guerra, guitarra, linguiça, aguentar, quinze, quatro, quota, exceção, exército, táxi. "
        "chuva, chave, carro, caro, rato, honra, Israel, filho, ninho, sol, azul, papel, hotel. "
        "também, ninguém, parabéns, jovens, homens, bom, som, um, algum, fim, sim, ruim. "
        "pneu, psicologia, advogado, ritmo, objeto, admirar, substantivo, técnico, caixa, táxi.";
    synth->speakPhonemes(synth->translator().translateText(utf8ToCp1252(text)));
    std::string list;
    for (const auto& m : missing) list += m + " ";
    EXPECT_TRUE(missing.empty()) << list;
}

// The coverage command over a small list, in UTF-8 (Debian's list) and in ISO-8859-1: a dropped
// unit, one played through its parts, a word without stress, and the figure on the last line.
TEST_F(VoiceData, CoverageToolCountsWhatTheSynthesizerCannotPlay) {
    oralix::testing::TempHome home;
    std::string list = (home.dir() / "words").string();
    for (const char* impar : {"\xC3\xADmpar", "\xEDmpar"}) {
        SCOPED_TRACE(impar);
        oralix::testing::TempHome::write(list, std::string("casa\nCarla\r\ndengue\n\naia\n") + impar + "\n");
        std::ostringstream out, err;
        ASSERT_EQ(runVoiceCoverageTool({list, "--data", folder.parent_path().string()}, *files, "", out, err), 0) << err.str();
        std::string report = out.str();
        EXPECT_NE(report.find("  $kArl  1 words: Carla\n"), std::string::npos) << report;
        EXPECT_NE(report.find("  $Im  1 words: \xC3\xADmpar\n"), std::string::npos) << report;
        EXPECT_NE(report.find("  $Aia  1 words: aia\n"), std::string::npos) << report;
        EXPECT_NE(report.find("stressless words: 1: dengue\n"), std::string::npos) << report;
        EXPECT_NE(report.find("words: 5; words played through unit parts: 2 (40.00 %)\n"), std::string::npos) << report;
        EXPECT_TRUE(report.ends_with("\nmissing-unit words: 2 (40.00 %); stressless words: 1 (20.00 %)\n")) << report;
        EXPECT_TRUE(err.str().empty()) << err.str();
    }

    std::ostringstream out2, err2;
    EXPECT_EQ(runVoiceCoverageTool({(home.dir() / "none").string(), "--data", folder.parent_path().string()}, *files, "",
                                   out2, err2),
              2);
    EXPECT_NE(err2.str().find("cannot read the word list"), std::string::npos) << err2.str();
    EXPECT_TRUE(out2.str().empty());
}

// The join check through the shipped voice: no click at any join of the first sentences, the
// level figure beside espeak-ng's (here waves made up, read with --espeak-wav), and the
// figure without espeak-ng when it cannot be run.
TEST_F(VoiceData, JoinCheckFindsNoClicks) {
    oralix::testing::TempHome home;
    // Waves in espeak-ng's format (16 bits, 22,050 Hz): half a second of a tone, then half a
    // second 20 dB softer: one level jump a second.
    std::string samples;
    for (int i = 0; i < 22000; ++i) {
        double amplitude = i < 11000 ? 0.5 : 0.05;
        auto v = static_cast<int16_t>(std::lround(32767 * amplitude * std::sin(2 * std::numbers::pi * i / 50)));
        samples += static_cast<char>(v & 0xFF);
        samples += static_cast<char>((v >> 8) & 0xFF);
    }
    for (const char* name : {"01.wav", "02.wav", "03.wav"})
        oralix::testing::TempHome::write((home.dir() / name).string(), pcmWaveHeader(22050, 16, 1, static_cast<uint32_t>(samples.size())) + samples);
    std::string data = folder.parent_path().string();
    EspeakSpeaker absent = [](const std::string&, std::string&, std::string& error) {
        error = "espeak-ng is not installed";
        return false;
    };
    std::ostringstream out, err;
    ASSERT_EQ(runVoiceJoinsTool({"--data", data, "--first", "3", "--espeak-wav", home.dir().string()}, *files, "", absent, out, err), 0)
        << err.str();
    std::string report = out.str();
    EXPECT_NE(report.find("1. Bom dia, tudo bem com voc\xC3\xAA?\n   ours: "), std::string::npos) << report;
    EXPECT_NE(report.find("espeak-ng: 3 level jumps in 3.00 s of sound\n"), std::string::npos) << report;
    EXPECT_TRUE(report.ends_with(", espeak-ng 1.00\n")) << report;
    size_t last = report.rfind("clicks: ");
    ASSERT_NE(last, std::string::npos) << report;
    EXPECT_EQ(report.substr(last, 10), "clicks: 0;") << report;

    std::ostringstream out2, err2;
    ASSERT_EQ(runVoiceJoinsTool({"--data", data, "--first", "2"}, *files, "", absent, out2, err2), 0) << err2.str();
    report = out2.str();
    EXPECT_NE(report.find("\nespeak-ng not measured: espeak-ng is not installed\nclicks: 0; level jumps per second: ours "),
              std::string::npos)
        << report;

    struct Case {
        std::vector<std::string> args;
        const char* error;
    } failures[] = {
        {{"--first", "0"}, "usage: voice_joins"},
        {{"--first", "21"}, "usage: voice_joins"},
        {{"--data"}, "usage: voice_joins"},
        {{"--bogus", "1"}, "usage: voice_joins"},
        {{"--data", (home.dir() / "none").string()}, "voice_joins: pasta de difones n"},
        {{"--data", data, "--espeak-wav", (home.dir() / "none").string(), "--first", "1"}, "voice_joins: cannot read "},
    };
    for (const auto& f : failures) {
        std::ostringstream o, e;
        EXPECT_EQ(runVoiceJoinsTool(f.args, *files, "", absent, o, e), 2) << f.error;
        EXPECT_NE(e.str().find(f.error), std::string::npos) << e.str();
    }
}

}  // namespace
}  // namespace oralix
