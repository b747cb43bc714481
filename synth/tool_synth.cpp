// The measuring tools' shared pieces: settings answered from the sound folder, espeak-ng through
// the process starter, percentages.
#include "synth/tool_synth.h"

#include <cstdio>

#include "base/cp1252.h"
#include "base/text.h"
#include "platform/process.h"
#include "platform/program_output.h"

namespace oralix {

// Every setting key is answered from the sound folder, whatever the section: "dirLetras" gives the
// folder plus "/letras", and any other key the folder plus "/difones". Host paths only have
// backslashes turned into forward slashes, so "difones\\a.wav" becomes "difones/a.wav".
SynthEnvironment soundFolderEnvironment(const std::string& sound) {
    SynthEnvironment env;
    env.readSetting = [sound](std::string_view, std::string_view key) {
        return sound + (key == "dirLetras" ? "/letras" : "/difones");
    };
    env.hostPath = [](std::string_view name) {
        std::string p(name);
        for (char& ch : p)
            if (ch == '\\') ch = '/';
        return p;
    };
    return env;
}

// The synthesizer is handed discard_, which is declared before synth_ and so is built first;
// moving synth_ above it would hand over a sink that is not yet constructed.
ToolSynth::ToolSynth(Files& files, const std::string& soundFolder)
    : synth_(files, discard_, soundFolderEnvironment(soundFolder)) {}

ToolSynth::ToolSynth(Files& files, const std::string& soundFolder, WaveSink& sink)
    : synth_(files, sink, soundFolderEnvironment(soundFolder)) {}

// Only kReady counts as started; the synthesizer's failure text is CP1252 and is converted to
// UTF-8 for the caller.
bool ToolSynth::start(std::string& failure) {
    if (synth_.start() == DiphoneSynth::kReady) return true;
    failure = cp1252ToUtf8(synth_.startFailure());
    return false;
}

bool runEspeakNg(const std::vector<std::string>& arguments, std::string_view input, std::string& output,
                 std::string& error) {
    std::string program = ProcessLauncher().findOnPath("espeak-ng");
    if (program.empty()) {
        error = "espeak-ng is not installed (scripts/setup --tools installs it)";
        return false;
    }
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The program's full path from the PATH search becomes argv[0], ahead of the caller's
    // arguments.
    int status = runProgramOnText(argv, input, output, error);
    // A negative status leaves error as runProgramOnText set it.
    if (status < 0) return false;
    if (status != 0) {
        error = "espeak-ng ended with status " + decimal(status);
        return false;
    }
    return true;
}

// For example, n 3, total 8 and decimals 1 give 37.5, written "37.5"; a zero total prints 0 with
// the requested decimals instead of dividing.
std::string percentText(size_t n, size_t total, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals,
                  total == 0 ? 0.0 : 100.0 * static_cast<double>(n) / static_cast<double>(total));
    return text;
}

}  // namespace oralix
