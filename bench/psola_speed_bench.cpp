// The natural voice's engine alone: seconds of audio it makes per second of processor time on a
// long phone input over a made-up voice (tones with pitch marks and noise, the same sizes as
// real diphones), next to espeak-ng speaking the 1,000-word text (about as long). The engine
// runs in-process, timed with std::clock; espeak-ng runs as a child process (the project's one
// way to run it), timed by the processor time of finished children (getrusage).
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "psola/engine.h"
#include "synth/tool_synth.h"
#include "tests/psola/made_up_voice.h"

namespace {

using namespace oralix;

struct Run {
    double audioSeconds = 0;
    double cpuSeconds = 0;
    double ratio() const { return cpuSeconds > 0 ? audioSeconds / cpuSeconds : 0; }
};

// Sentences of 20 phones of 60 to 120 ms with a pitch target each, between pauses: about
// 1.9 s a sentence.
std::string longInput(int sentences) {
    const char* phones[] = {"a", "m", "i", "s", "a", "i", "m", "a", "s", "i"};
    std::string input = "_ 100\n";
    for (int i = 0; i < sentences * 20; ++i) {
        input += std::string(phones[i % 10]) + " " + std::to_string(60 + i % 7 * 10) + " 50 " + std::to_string(90 + i % 13 * 5) + "\n";
        if (i % 20 == 19) input += "_ 150\n";
    }
    return input + "_ 100\n#\n";
}

double childCpuSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    int reps = 5;
    std::string textFile = (std::filesystem::path(ORALIX_BENCH_FOLDER) / "texto_1000_palavras.txt").string();
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "--reps") reps = std::max(1, std::atoi(argv[++i]));
        else if (std::string_view(argv[i]) == "--text") textFile = argv[++i];
    }
    std::string reason;
    std::optional<VoiceFile> voice = VoiceFile::parse(madeUpVoiceBytes(madeUpPhones()), reason);
    if (!voice) {
        std::printf("the made-up voice is refused: %s\n", reason.c_str());
        return 1;
    }
    std::string input = longInput(200);
    Run engine;
    std::vector<int16_t> buffer(4096);
    for (int i = 0; i < reps + 1; ++i) {
        PsolaEngine e(*voice);
        if (e.init() != 0) return 1;
        std::clock_t c0 = std::clock();
        e.write(input);
        uint64_t samples = 0;
        while (size_t n = e.read(buffer.data(), buffer.size())) samples += n;
        Run r{static_cast<double>(samples) / kPsolaSampleRate, static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC};
        if (i > 0 && r.ratio() > engine.ratio()) engine = r;  // the first run warms up
    }

    auto files = makeSystemFiles();
    std::string text, error;
    Run espeak;
    if (files->readFile(textFile, text, error)) {
        for (int i = 0; i < reps; ++i) {
            std::string wave;
            double before = childCpuSeconds();
            if (!runEspeakNg({"-v", "pt-br", "--stdout"}, text, wave, error) || wave.size() <= 44) break;
            Run r{static_cast<double>(wave.size() - 44) / (22050.0 * 2), childCpuSeconds() - before};
            if (r.ratio() > espeak.ratio()) espeak = r;
        }
    } else {
        std::printf("cannot read %s: %s\n", textFile.c_str(), error.c_str());
    }

    auto line = [](const char* who, const Run& r) {
        std::printf("%-34s %8.1f s of audio in %7.3f s CPU: %8.1f audio s per CPU s\n", who, r.audioSeconds, r.cpuSeconds,
                    r.ratio());
    };
    line("ours, engine on a made-up voice", engine);
    if (espeak.audioSeconds <= 0) {
        std::printf("%-34s not run: %s\n", "espeak-ng -v pt-br", error.c_str());
        return 0;
    }
    line("espeak-ng -v pt-br", espeak);
    std::printf("\nengine speed, ours/espeak-ng: %.1f\n", engine.ratio() / espeak.ratio());
    return 0;
}
