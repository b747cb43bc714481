// Every key is read through the one settings reader, wherever it is used: each one honours the
// folder placeholders, the legacy file and the 255-character cap at the place that uses it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "console/display_settings.h"
#include "engine/open_link.h"
#include "engine/process_commands.h"
#include "synth/diphone_synth.h"
#include "tests/support/script_run.h"
#include "tests/support/temp_home.h"

namespace oralix::testing {
namespace {

namespace fs = std::filesystem;

// The settings folder is the home, the program's folder home/prog/bin, and the legacy file
// home/prog/etc/Oralix.ini.
class SettingsKeys : public ::testing::Test {
protected:
    SettingsKeys() {
        env = home.environment();
        env.programFolder = (home.dir() / "prog" / "bin").string();
        files = makeSystemFiles();
    }
    // A run over the settings files `user` and `legacy`, read as the program reads them.
    ScriptRun& runWith(const std::string& user, const std::string& legacy) {
        TempHome::write(home.dir() / "Oralix.ini", user);
        TempHome::write(home.dir() / "prog" / "etc" / "Oralix.ini", legacy);
        run = std::make_unique<ScriptRun>(LocalTime{2026, 12, 13, 0, 10, 30, 0, 0}, SettingsReader::fromFiles(*files, env), env);
        return *run;
    }
    static std::string slashes(std::string s) {
        std::replace(s.begin(), s.end(), '\\', '/');
        return s;
    }

    TempHome home;
    Environment env;
    std::unique_ptr<Files> files;
    std::unique_ptr<ScriptRun> run;
};

struct SettingsKeysSink : WaveSink {
    bool playWave(std::string_view) override { return true; }
};

TEST_F(SettingsKeys, FolderKeysHonourPlaceholdersTheLegacyFileAndTheCap) {
    const std::string longName(252, 'v');
    fs::path marker = home.dir() / "aberto.txt";
    for (const fs::path& folder : {home.dir() / "sub", home.dir() / "prog" / "bin" / "sub", home.dir() / longName, home.dir() / "letras"}) {
        fs::create_directories(folder);
        TempHome::write(folder / "abre.sh", "#!/bin/sh\necho \"$0\" > " + marker.string() + ".tmp && mv " + marker.string() + ".tmp " +
                                                marker.string() + "\n");
        fs::permissions(folder / "abre.sh", fs::perms::owner_all);
    }
    auto startAnd = [](std::function<std::string(System&)> f) {
        return [f](ScriptRun& r) {
            r.interp().startInterpreter("t");
            return f(r.sys());
        };
    };
    struct Case {
        const char* section;
        const char* key;
        const char* name;  // what follows the placeholder
        bool capped;       // the 300-character value is tried too
        std::function<std::string(ScriptRun&)> used;
        std::function<std::string(const std::string& read)> expected;
        std::string others = "";  // more of the user's settings
    };
    const std::string letters = "[TRADUTOR]\ndirLetras=" + (home.dir() / "letras").string() + "\n";
    const Case cases[] = {
        {"ROTEIRIX", "DIRROTEIRIX", "sub", true, startAnd([](System& s) { return s.speech.promptsFolder(); }),
         [](const std::string& r) { return r + "\\"; }},
        {"TRADUTOR", "DIRLETRAS", "sub", true, startAnd([](System& s) { return s.speech.lettersFolder(); }),
         [](const std::string& r) { return r + "\\"; }},
        {"UNIDADES", "D", "sub", true, [](ScriptRun& r) { return r.sys().drives.driveFolder('D'); }, slashes},
        {"VIDEO", "FONTE", "sub", true, [](ScriptRun& r) { return loadDisplaySettings(r.sys().settings).fontFace; },
         [](const std::string& r) { return r; }},
        {"TRADUTOR", "DIRDIFONES", "sub", true,
         [this](ScriptRun& r) {
             SettingsKeysSink sink;
             DiphoneSynth synth(*files, sink, synthEnvironmentOf(r.sys().settings, r.sys().drives));
             synth.start();  // there is no database: the folders are what counts here
             return synth.diphoneFolder();
         },
         [](const std::string& r) { return r + "\\"; }, letters},
        {"ORALIX", "PROG.TXT", "sub\\abre.sh", false,
         [&](ScriptRun& r) {
             fs::remove(marker);
             openLink(r.sys(), (home.dir() / "nota.txt").string());
             for (int i = 0; i < 500 && !fs::exists(marker); ++i) ::usleep(10000);  // the program runs on its own
             std::string ran = TempHome::read(marker);
             return ran.substr(0, ran.find('\n'));
         },
         slashes},
    };
    const std::string homeFolder = home.dir().string(), programFolder = env.programFolder;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key);
        std::string section = "[" + std::string(c.section) + "]\n" + c.key + "=";
        // The user's file, with the settings folder's placeholder.
        EXPECT_EQ(c.used(runWith(section + "@@\\" + c.name + "\n" + c.others, "")), c.expected(homeFolder + "\\" + c.name));
        // The legacy file, for a key the user's file lacks, with the program folder's placeholder.
        EXPECT_EQ(c.used(runWith("[ORALIX]\nLEGADO=S\n" + c.others, section + "@\\" + c.name + "\n")),
                  c.expected(programFolder + "\\" + c.name));
        if (c.capped) {
            EXPECT_EQ(c.used(runWith(section + "@@\\" + std::string(300, 'v') + "\n" + c.others, "")),
                      c.expected(homeFolder + "\\" + longName));
        }
    }
}

TEST_F(SettingsKeys, OtherKeysComeFromTheLegacyFileWhenTheUsersLacksThem) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::function<std::string(System&)> used;  // after speech started
    };
    const Case cases[] = {
        {"SINTETIZADOR", "DIFONES2", "OUTRO", [](System& s) { return s.speech.speedParameters().database; }},
        {"SINTETIZADOR", "PAUSAPONTO2", "99", [](System& s) { return std::to_string(s.speech.speedParameters().periodPauseMs); }},
        {"SINTETIZADOR", "RAPIDINHO2", "S", [](System& s) { return std::string(s.speech.waveQueue().fastMode ? "S" : "N"); }},
        {"BAIXAVISAO", "CORLETRA", "2", [](System& s) { return std::to_string(s.editor.lowVision.textColour); }},
        {"VIDEO", "CORLETRA", "1", [](System& s) { return std::to_string(loadDisplaySettings(s.settings).attribute & 0x0F); }},
        {"ORALIX", "TEMPOESPERAPROGVOLTAR", "5", [](System& s) { return std::to_string(settlingDelayMs(s)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key);
        std::string legacy = "[" + std::string(c.section) + "]\n" + c.key + "=" + c.value + "\n";
        ScriptRun& r = runWith("[TRADUTOR]\nVELOCIDADE=2\n[ORALIX]\nLEGADO=S\n", legacy);
        r.interp().startInterpreter("t");
        EXPECT_EQ(c.used(r.sys()), c.value);
    }
}

}  // namespace
}  // namespace oralix::testing
