// The measuring tools' synthesizer: settings answered from the sound folder.
#include "synth/tool_synth.h"

#include "base/cp1252.h"

namespace oralix {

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

ToolSynth::ToolSynth(Files& files, const std::string& soundFolder)
    : synth_(files, sink_, soundFolderEnvironment(soundFolder)) {}

bool ToolSynth::start(std::string& failure) {
    if (synth_.start() == DiphoneSynth::kReady) return true;
    failure = cp1252ToUtf8(synth_.startFailure());
    return false;
}

}  // namespace oralix
