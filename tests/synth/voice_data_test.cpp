// The voice shipped in data/: the Portuguese rules and exceptions read words as expected, and
// the unit database holds every unit the rules and the chunking ask for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <set>
#include <sstream>
#include <string>

#include "base/cp1252.h"
#include "base/wave_file.h"
#include "synth/diphone_synth.h"
#include "synth/voice_agreement.h"
#include "synth/voice_coverage.h"
#include "synth/voice_joins.h"
#include "synth/word_sample.h"
#include "tests/support/temp_home.h"
#include "tools/natural_voice_sentences.h"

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
        std::string letters = (folder.parent_path() / "letras").string();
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
        {"quero", "[ k/E/ r/u]"},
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
        {"tem", "[ t/E~y]"},  // one syllable, not a function word: stressed
        {"campo", "[ k/A~/ p/u]"},
        {"pai", "[ p/Ay]"},
        {"café", "[ k/a/ f/E]"},
        {"você", "[ v/o^/ s/E^]"},
        {"avó", "[a/ v/O]"},
        {"dia", "[ dj/I/a]"},
        {"estar", "[i/s/ t/A/r]"},
        {"exame", "[e^ z/A/ m/i]"},
        // syllable breaks before l and r, the acute before m/n, stress the rules keep
        {"Oslo", "[O^/s/ l/u]"},
        {"Carla", "[ k/A/r/ l/a]"},
        {"abalroar", "[a/ b/a/w/ rr/o^/A/r]"},
        {"Bello", "[ b/E^/ l/u]"},
        {"ímpar", "[I~/ p/a/r]"},
        {"dengue", "[ d/E~/ g/i]"},
        {"saques", "[ s/A/ k/i/s]"},
        {"urro", "[U/ rr/u]"},
        {"rainha", "[ rr/a/I/ nh/a]"},
        {"concluir", "[ k/o~/ k/l/u/I/r]"},
        {"mar", "[ m/A/r]"},
        {"de", "[ dj/i]"},
        // Readings checked against espeak-ng and by ear: x as [ks], [z], [s] or [ʃ] by its root
        // and prefix; the [w] of güe/qüi with the stress past it; re-in- as two syllables; open
        // and closed stressed e and o from the ending, the strong preterites and the exceptions.
        {"fixava", "[ f/i/k s/A/ v/a]"},
        {"oxidáveis", "[o^/k s/i/ d/A/ v/e^y/s]"},
        {"galáxia", "[ g/a/ l/A/k s/i/a]"},
        {"exceção", "[i/ s/e^/ s/A~w]"},
        {"inexistente", "[i/ n/e^/ z/i/s/ t/E~/ tch/i]"},
        {"luxo", "[ l/U/ x/u]"},
        {"enxame", "[e~/ x/A/ m/i]"},
        {"freqüente", "[ f/r/e^/ kw/E~/ tch/i]"},
        {"tranqüilo", "[ t/r/a~/ kw/I/ l/u]"},
        {"transitar", "[ t/r/a~/ z/i/ t/A/r]"},
        {"reinventar", "[ rr/e^/ i~/ v/e~/ t/A/r]"},
        {"reino", "[ rr/E^y/ n/u]"},
        {"medrosas", "[ m/e^/ d/r/O/ z/a/s]"},
        {"famoso", "[ f/a/ m/O^/ z/u]"},
        {"famosos", "[ f/a/ m/O/ z/u/s]"},
        {"zele", "[ z/E/ l/i]"},
        {"informas", "[i~/ f/O/r/ m/a/s]"},
        {"tivera", "[ tch/i/ v/E/ r/a]"},
        {"tiverem", "[ tch/i/ v/E^/ r/e~y]"},
        {"vendera", "[ v/e~/ d/E^/ r/a]"},
        {"professora", "[ p/r/o^/ f/e^/ s/O^/ r/a]"},
        {"ele", "[E^/ l/i]"},
        {"fossem", "[ f/O^/ s/e~y]"},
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

// The coverage command over a small list, in UTF-8 (Debian's list) and in ISO-8859-1, with the
// voice's units and a few rules of its own: a unit of which nothing can be played (q), one
// played through its parts, a character no rule covers (x), a word left without stress (an
// accented vowel whose rule gives it none), a function word, and the figure on the last line.
TEST_F(VoiceData, CoverageToolCountsWhatTheSynthesizerCannotPlay) {
    oralix::testing::TempHome home;
    fs::path sound = home.dir() / "som";
    fs::create_directories(sound / "difones");
    fs::create_directories(sound / "letras");
    for (const char* name : {"DIFONES2.IND", "DIFONES2.DIF"}) fs::copy_file(folder / name, sound / "difones" / name);
    fs::copy_file(folder.parent_path() / "letras" / "_88.wav", sound / "letras" / "_88.wav");
    oralix::testing::TempHome::write((sound / "difones" / "portug.exc").string(), "");
    oralix::testing::TempHome::write((sound / "difones" / "regras.rgr").string(),
                                     "(A)=a\n(E)=e\n(I)=i\n(D)=d\n(K)=k\n(Q)=q\n(')=\n");
    std::string list = (home.dir() / "words").string();
    for (const char* di : {"d\xC3\xAD", "d\xED"}) {
        SCOPED_TRACE(di);
        oralix::testing::TempHome::write(list, std::string("kia\nqi\r\n\nxa\nde\naia\n") + di + "\n");
        std::ostringstream out, err;
        ASSERT_EQ(runVoiceCoverageTool({list, "--data", sound.string()}, *files, "", out, err), 0) << err.str();
        std::string report = out.str();
        EXPECT_NE(report.find("missing units, nothing played (a noise) (1):\n  $q  1 words: qi\n"), std::string::npos)
            << report;
        EXPECT_NE(report.find("  $Aia  1 words: aia\n"), std::string::npos) << report;
        EXPECT_NE(report.find("read by their letter sound (1):\n  X  1 words: xa\n"), std::string::npos) << report;
        EXPECT_NE(report.find("unstressed function words (not counted): 1: de\n"), std::string::npos) << report;
        EXPECT_NE(report.find("stressless words: 1: d\xC3\xAD\n"), std::string::npos) << report;
        EXPECT_NE(report.find("words: 6; words played through unit parts: 3 (50.00 %); by the last resort: 0 (0.00 %)"),
                  std::string::npos)
            << report;
        EXPECT_TRUE(report.ends_with("\nmissing-unit words: 1 (16.67 %); default-unit words: 1 (16.67 %); "
                                     "stressless words: 1 (16.67 %)\n"))
            << report;
        EXPECT_TRUE(err.str().empty()) << err.str();
    }

    std::ostringstream out2, err2;
    EXPECT_EQ(runVoiceCoverageTool({(home.dir() / "none").string(), "--data", folder.parent_path().string()}, *files, "",
                                   out2, err2),
              2);
    EXPECT_NE(err2.str().find("cannot read the word list"), std::string::npos) << err2.str();
    EXPECT_TRUE(out2.str().empty());
}

// The same draw on every machine: the words of a seeded sample are fixed, in list order.
TEST(WordSample, SeededDrawInListOrder) {
    std::string list;
    for (int i = 0; i < 20; ++i) list += "w" + std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
    list += "\n\n";
    std::vector<std::string> five = sampleWords(list, 5, 16);
    EXPECT_EQ(five, (std::vector<std::string>{"w5", "w6", "w10", "w14", "w19"}));
    EXPECT_EQ(sampleWords(list, 5, 16), five) << "the same seed, the same words";
    EXPECT_NE(sampleWords(list, 5, 17), five) << "another seed, another draw";
    EXPECT_EQ(sampleWords(list, 50, 16).size(), 20u) << "no more words than the list has, no empty ones";
    EXPECT_TRUE(sampleWords("", 5, 16).empty());
}

// Every word of a fixed 5,000-word sample of Debian's Brazilian list is played whole (no unit of
// which nothing can be played, no letter without a rule) and has its stressed vowel.
TEST_F(VoiceData, EveryWordOfTheBrazilianSampleIsPlayedWholeAndStressed) {
    std::string list, error;
    if (!files->readFile(std::string(kBrazilianWordList), list, error)) {
        if (std::getenv("ORALIX_NO_WORDLIST")) GTEST_SKIP() << "ORALIX_NO_WORDLIST is set";
        FAIL() << "cannot read the word list " << kBrazilianWordList << " (" << error
               << "): run scripts/setup, which installs it (package wbrazilian), or set ORALIX_NO_WORDLIST to skip";
    }
    std::string sample;
    for (const auto& word : sampleWords(cp1252FromEither(list), 5000, 16)) sample += word + '\n';
    VoiceCoverage coverage = measureVoiceCoverage(*synth, sample);
    std::ostringstream report;
    writeVoiceCoverage(coverage, report);
    EXPECT_EQ(coverage.words, 5000u);
    EXPECT_EQ(coverage.missingWords, 0u) << report.str();
    EXPECT_EQ(coverage.lastResortWords, 0u) << report.str();
    EXPECT_EQ(coverage.defaultWords, 0u) << report.str();
    EXPECT_EQ(coverage.stressless.words, 0u) << report.str();
}

// The agreement command on a small list with espeak-ng's lines written by hand: the three
// measures, the disagreeing words shown in the common alphabet, and the failures it must tell.
bool voiceAgreementNoEspeak(std::string_view, std::string&, std::string& error) {
    error = "not in this test";
    return false;
}

TEST_F(VoiceData, AgreementToolMeasuresWordsStressAndOpenClosedVowels) {
    oralix::testing::TempHome home;
    std::string list = (home.dir() / "words").string();
    std::string espeak = (home.dir() / "espeak").string();
    oralix::testing::TempHome::write(list, "casa\np\xC3\xA3o\nfilho\ntempo\ncaf\xC3\xA9\nmesa\nsala\ndesde\n");
    oralix::testing::TempHome::write(espeak, "k'az&\np'&U~\nf'iljU\nt'eImpU\nkaf'e\nm'ez&\nsal'a\nd'ezdZy\n");
    std::string data = folder.parent_path().string();
    std::ostringstream out, err;
    ASSERT_EQ(runVoiceAgreementTool({list, "--data", data, "--espeak", espeak}, *files, "", voiceAgreementNoEspeak,
                                    out, err),
              0)
        << err.str();
    std::string report = out.str();
    EXPECT_NE(report.find("words that differ (2), ours / espeak-ng:\n  caf\xC3\xA9  kaf'E / kaf'e\n  sala  s'ala / sal'a\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("stressed e/o open in one and closed in the other (1), ours / espeak-ng:\n  caf\xC3\xA9  kaf'E / kaf'e\n"),
              std::string::npos)
        << report;
    EXPECT_TRUE(report.ends_with("\nwords agreeing: 6/8 (75.0 %); stressed vowel: 75.0 %; open/closed e/o: 66.7 %\n"))
        << report;
    EXPECT_TRUE(err.str().empty()) << err.str();

    // The sample alone, for making espeak-ng's lines by hand: three of the words, in list order.
    std::ostringstream sample;
    ASSERT_EQ(runVoiceAgreementTool({list, "--sample", "--count", "3"}, *files, "", voiceAgreementNoEspeak, sample, err), 0);
    EXPECT_EQ(sample.str(), "p\xC3\xA3o\ntempo\ndesde\n");

    // Lines that cannot be matched to the words, espeak-ng missing, and a list that cannot be read
    // are failures, never a figure.
    oralix::testing::TempHome::write(espeak, "k'az&\n");
    std::string none = (home.dir() / "none").string();
    struct Failure {
        std::vector<std::string> args;
        const char* says;
    } failures[] = {
        {{list, "--data", data, "--espeak", espeak}, "espeak-ng gave 1 lines for 8 words"},
        {{list, "--data", data}, "cannot run espeak-ng: not in this test"},
        {{none, "--data", data}, "cannot read the word list"},
        {{list, "--data", data, "--espeak", none}, "cannot read espeak-ng's output"},
        {{list, "--count", "0"}, "usage:"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.says);
        std::ostringstream out2, err2;
        EXPECT_EQ(runVoiceAgreementTool(f.args, *files, "", voiceAgreementNoEspeak, out2, err2), 2);
        EXPECT_NE(err2.str().find(f.says), std::string::npos) << err2.str();
        EXPECT_TRUE(out2.str().empty()) << out2.str();
    }
}

// --front-end measures the reader its caller opens from the folder of --data (or its default),
// and says why when it cannot be opened; without a front end the option is a usage error.
TEST_F(VoiceData, AgreementToolMeasuresTheFrontEndItIsGiven) {
    oralix::testing::TempHome home;
    std::string list = (home.dir() / "words").string();
    std::string espeak = (home.dir() / "espeak").string();
    oralix::testing::TempHome::write(list, "casa\nmar\n");
    oralix::testing::TempHome::write(espeak, "k'az&\nm'ax\n");
    std::string openedFolder;
    FrontEndChoice frontEnd{[&openedFolder](Files&, const std::string& folder, CommonReader& reader, std::string& failure) {
                                openedFolder = folder;
                                if (folder == "missing") {
                                    failure = "cannot read the front end's missing/portug.nrl";
                                    return false;
                                }
                                reader = [](const std::string& word) {
                                    return commonFromFrontEnd(word == "casa" ? std::vector<std::string>{"k", ">a", "\xA8z", "@"}
                                                                             : std::vector<std::string>{"m", ">a", "r2"});
                                };
                                return true;
                            },
                            "default-folder"};
    std::ostringstream out, err;
    ASSERT_EQ(runVoiceAgreementTool({list, "--front-end", "--espeak", espeak}, *files, "", voiceAgreementNoEspeak, out,
                                    err, frontEnd),
              0)
        << err.str();
    EXPECT_EQ(openedFolder, "default-folder");
    EXPECT_TRUE(out.str().ends_with("\nwords agreeing: 1/2 (50.0 %); stressed vowel: 100.0 %; open/closed e/o: 0.0 %\n"))
        << out.str();  // espeak-ng's strong r of "mar" against the front end's r2

    std::ostringstream out2, err2;
    EXPECT_EQ(runVoiceAgreementTool({list, "--front-end", "--data", "missing", "--espeak", espeak}, *files, "",
                                    voiceAgreementNoEspeak, out2, err2, frontEnd),
              2);
    EXPECT_NE(err2.str().find("cannot read the front end's missing/portug.nrl"), std::string::npos) << err2.str();
    EXPECT_TRUE(out2.str().empty());
    EXPECT_EQ(runVoiceAgreementTool({list, "--front-end"}, *files, "", voiceAgreementNoEspeak, out2, err2), 2);
    EXPECT_NE(err2.str().find("usage:"), std::string::npos) << err2.str();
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

// The natural voice through voice_joins --natural: on the first sentences no click where its
// diphones meet or at the edges of its silences, every phone as long and every pitch target as
// high as the front end asked, nothing clipped and the silences silent.
TEST_F(VoiceData, NaturalJoinCheckFindsNoClicks) {
    oralix::testing::TempHome home;
    std::string data = (folder.parent_path().parent_path() / "aureatts").string();
    EspeakSpeaker absent = [](const std::string&, std::string&, std::string& error) {
        error = "espeak-ng is not installed";
        return false;
    };
    NaturalVoiceChoice natural{openNaturalVoiceSentences, data};
    std::ostringstream out, err;
    ASSERT_EQ(runVoiceJoinsTool({"--natural", "--first", "3", "--our-wav", home.dir().string()}, *files, "", absent, out,
                                err, natural),
              0)
        << err.str();
    std::string report = out.str();
    EXPECT_NE(report.find("3. A reuni\xC3\xA3o foi adiada"), std::string::npos) << report;
    size_t total = report.find("\nengine: phones outside 0/");
    ASSERT_NE(total, std::string::npos) << report;
    std::string engine = report.substr(total + 1, report.find('\n', total + 1) - total - 1);
    EXPECT_NE(engine.find("; targets outside 0/"), std::string::npos) << engine;
    EXPECT_TRUE(engine.ends_with("; clipped samples 0; silences silent")) << engine;
    EXPECT_EQ(report.substr(report.rfind("clicks: "), 10), "clicks: 0;") << report;
    // Many joins were tested: every phone's centre and the edges of every silence.
    size_t joins = std::stoul(report.substr(report.find("\nours: ") + 7));
    EXPECT_GT(joins, 60u) << report;
    // The waves to listen to are the engine's 16-bit samples.
    WaveView wave;
    std::string reason, bytes = oralix::testing::TempHome::read(home.dir() / "03.wav");
    ASSERT_TRUE(parseWave(bytes, wave, reason)) << reason;
    EXPECT_EQ(wave.layout.rate, 16000);
    EXPECT_EQ(wave.layout.bits, 16);

    std::ostringstream out2, err2;
    EXPECT_EQ(runVoiceJoinsTool({"--natural", "--data", (home.dir() / "none").string()}, *files, "", absent, out2, err2,
                                natural),
              2);
    EXPECT_NE(err2.str().find("voice_joins: cannot read the natural voice "), std::string::npos) << err2.str();
    EXPECT_EQ(runVoiceJoinsTool({"--natural"}, *files, "", absent, out2, err2), 2);
    EXPECT_NE(err2.str().find("the natural voice is not part of this program"), std::string::npos) << err2.str();
    EXPECT_TRUE(out2.str().empty()) << out2.str();
}

// --natural hands the natural voice's samples, joins and figures to the same measures: a step
// at a join is a click, the engine's figures are told per sentence and added up, and the
// opener gets the default folder when none is given.
TEST(VoiceJoinsNatural, MeasuresWhatTheNaturalVoiceGives) {
    oralix::testing::TempHome home;
    std::string opened;
    NaturalVoiceChoice natural{[&opened](Files&, const std::string& folder, NaturalSpeaker& speaker, std::string&) {
                                   opened = folder;
                                   speaker = [](const std::string&, NaturalSentence& s, std::string&) {
                                       s.sound.rate = 16000;
                                       for (int i = 0; i < 800; ++i)
                                           s.sound.samples.push_back(0.3 * std::sin(2 * std::numbers::pi * 200 * i / 16000) +
                                                                     (i >= 400 ? 0.3 : 0.0));
                                       s.joins = {200, 400};  // smooth at 200, a step at 400
                                       s.phones = 5;
                                       s.phonesOutside = 1;
                                       s.worstDurationMs = 20;
                                       s.targets = 4;
                                       s.targetsUnmeasured = 1;
                                       s.silencesSilent = false;
                                       return true;
                                   };
                                   return true;
                               },
                               "natural-folder"};
    EspeakSpeaker absent = [](const std::string&, std::string&, std::string& error) {
        error = "espeak-ng is not installed";
        return false;
    };
    auto files = makeSystemFiles();
    std::ostringstream out, err;
    ASSERT_EQ(runVoiceJoinsTool({"--natural", "--first", "2"}, *files, "", absent, out, err, natural), 0) << err.str();
    EXPECT_EQ(opened, "natural-folder");
    std::string report = out.str();
    EXPECT_NE(report.find("1. Bom dia, tudo bem com voc\xC3\xAA?\n   ours: 2 joins, 1 clicks, "), std::string::npos)
        << report;
    EXPECT_NE(report.find("\n   engine: phones outside 1/5 (worst 20.00 ms); targets outside 0/4, 1 unmeasured (worst "
                          "0.00 Hz); clipped samples 0; silences NOT silent\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\nengine: phones outside 2/10 (worst 20.00 ms); targets outside 0/8, 2 unmeasured"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\nclicks: 2; level jumps per second: ours "), std::string::npos) << report;

    NaturalVoiceChoice failing{[](Files&, const std::string&, NaturalSpeaker& speaker, std::string&) {
                                   speaker = [](const std::string&, NaturalSentence&, std::string& error) {
                                       error = "the engine refused a line";
                                       return false;
                                   };
                                   return true;
                               },
                               ""};
    std::ostringstream out2, err2;
    EXPECT_EQ(runVoiceJoinsTool({"--natural"}, *files, "", absent, out2, err2, failing), 2);
    EXPECT_EQ(err2.str(), "voice_joins: cannot speak sentence 1: the engine refused a line\n");
}

}  // namespace
}  // namespace oralix
