// Synthesis speed: seconds of audio the built-in voice makes per second of processor time for a
// 1,000-word Portuguese text, and the same for the natural voice, next to espeak-ng's figure for
// the same text.
//
// Ours is measured twice, in-process, with the processor time of the process (std::clock):
// - the synthesizer: each paragraph through the translator and the diphone synthesizer into a
//   sink that counts the samples (punctuation is then the synthesizer's own silence);
// - the whole speech path: the speech core (which says punctuation with its recorded sounds and
//   pauses in real time), the synthesizer and the wave queue into a stand-in sound device that
//   takes every block at once and counts its bytes.
// The natural voice is measured in-process too: each paragraph through its front end (normaliser,
// tokens, codes, phonemes, prosody lines) and the engine over the shipped voice into a wave output
// that counts the samples of the WAVE images it is given.
// espeak-ng runs as a child process writing its wave to a pipe; its processor time is the
// child's user and system time (wait4), its audio the bytes it wrote.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/natural_voice_stack.h"
#include "bench/speech_stack.h"
#include "base/cp1252.h"
#include "platform/audio_output.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/key_script.h"
#include "synth/diphone_synth.h"
#include "synth/tool_synth.h"

namespace {

using namespace oralix;

// A sound device that plays every block at once and counts the seconds of sound it was given.
class CountingDevice : public AudioOutput {
public:
    int open(const WaveFormat& f) override {
        format_ = f;
        return 0;
    }
    void close() override {}
    bool write(const uint8_t*, size_t length) override {
        int bytesPerSecond = std::max(1, format_.rate * format_.channels * std::max(1, format_.bits / 8));
        seconds += static_cast<double>(length) / bytesPerSecond;
        return true;
    }
    int blocksInFlight() override { return 0; }
    void reset() override {}

    double seconds = 0;

private:
    WaveFormat format_;
};

// Counts the seconds of the synthesizer's waves (8-bit mono, 11,025 samples a second).
class CountingSink : public WaveSink {
public:
    bool playWave(std::string_view wave) override {
        seconds += static_cast<double>(wave.size() - DiphoneSynth::kHeaderSize) / 11025.0;
        return true;
    }
    double seconds = 0;
};

// Counts the seconds of the natural voice's WAVE images (16-bit mono, 16,000 samples a second).
class CountingWaveOutput : public frontend::WaveOutput {
public:
    void queueWave(std::string image) override {
        seconds += static_cast<double>(image.size() - kWaveHeaderSize) / (2.0 * frontend::FrontEnd::kSampleRate);
    }
    bool playing() override { return false; }
    void stop() override {}
    frontend::SpeechPlaybackModes speechModes() override { return {}; }
    void setSpeechModes(frontend::SpeechPlaybackModes) override {}
    static constexpr size_t kWaveHeaderSize = 44;
    double seconds = 0;
};

class NoKeys : public KeyInput {
public:
    void poll(std::vector<KeyEvent>&) override {}
    bool waitForKey(std::vector<KeyEvent>&) override { return false; }
};

struct Run {
    double audioSeconds = 0;
    double cpuSeconds = 0;
    double ratio() const { return cpuSeconds > 0 ? audioSeconds / cpuSeconds : 0; }
};

// espeak-ng speaking the text file to a pipe: audio seconds (16-bit mono at 22,050 Hz, after the
// 44-byte header) and the child's processor seconds. Zero audio when it cannot be run.
Run espeakRun(const std::string& textFile) {
    Run run;
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return run;
    pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        dup2(pipeFd[1], 1);
        close(pipeFd[0]);
        close(pipeFd[1]);
        execlp("espeak-ng", "espeak-ng", "-v", "pt-br", "--stdout", "-f", textFile.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFd[1]);
    char buf[65536];
    long long bytes = 0;
    ssize_t n;
    while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) bytes += n;
    close(pipeFd[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || bytes <= 44) return run;
    run.audioSeconds = static_cast<double>(bytes - 44) / (22050.0 * 2);
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return run;
}

std::string defaultTextFile() {
    return (std::filesystem::path(ORALIX_BENCH_FOLDER) / "texto_1000_palavras.txt").string();
}

}  // namespace

int main(int argc, char** argv) {
    int reps = 10;
    std::string textFile = defaultTextFile();
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "--reps") reps = std::max(1, std::atoi(argv[++i]));
        else if (std::string_view(argv[i]) == "--text") textFile = argv[++i];
    }
    auto files = makeSystemFiles();
    std::string utf8, error;
    if (!files->readFile(textFile, utf8, error)) {
        std::printf("cannot read %s: %s\n", textFile.c_str(), error.c_str());
        return 1;
    }
    size_t words = 0;
    bool inWord = false;
    for (char c : utf8) {
        bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (!space && !inWord) ++words;
        inWord = !space;
    }

    // The text is spoken paragraph by paragraph, as a script writes it.
    std::vector<std::string> paragraphs;
    std::string text = utf8ToCp1252(utf8);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) paragraphs.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    auto bestOf = [](int runs, auto&& once) {
        Run best;
        for (int i = 0; i < runs + 1; ++i) {
            std::clock_t c0 = std::clock();
            double seconds = once();
            Run r{seconds, static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC};
            if (i > 0 && r.ratio() > best.ratio()) best = r;  // the first run warms up
        }
        return best;
    };

    // The synthesizer alone, over the installation's voice.
    Environment env = readEnvironment();
    CountingSink sink;
    ToolSynth voice(*files, env.dataFolder + "/oxhome/som", sink);
    std::string failure;
    if (!voice.start(failure)) {
        std::printf("the built-in voice does not start: %s\n", failure.c_str());
        return 1;
    }
    DiphoneSynth& synth = voice.synth();
    Run synthRun = bestOf(reps, [&] {
        sink.seconds = 0;
        for (const auto& p : paragraphs) synth.speakPhonemes(synth.translator().translateText(p));
        return sink.seconds;
    });

    // The natural voice: front end and engine over the shipped data.
    CountingWaveOutput naturalOutput;
    bench::NaturalVoiceStack natural(*files, naturalOutput, env.dataFolder);
    if (!natural.open(failure)) {
        std::printf("the natural voice does not open: %s\n", failure.c_str());
        return 1;
    }
    bool naturalOk = true;
    Run naturalRun = bestOf(reps, [&] {
        naturalOutput.seconds = 0;
        for (const auto& p : paragraphs) naturalOk = natural.frontEnd.speak(p) && naturalOk;
        return naturalOutput.seconds;
    });
    if (naturalRun.audioSeconds <= 0) {
        std::printf("the natural voice made no sound for the text\n");
        return 1;
    }
    if (!naturalOk) std::printf("the natural voice refused part of the text: its figure counts what it made\n");

    // The drive map and any settings live in a scratch folder, never the user's own.
    std::string home = (std::filesystem::temp_directory_path() / "oralix-synthspeed-XXXXXX").string();
    if (!mkdtemp(home.data())) return 1;
    env.settingsFolder = home;
    NoKeys keys;
    CountingDevice device;
    bench::SpeechStack stack(*files, keys, device, env);
    Speech& speech = stack.speech;

    // The speech core waits its punctuation pauses in real time (about half a minute for the
    // text), so the whole path is timed once after its warm-up run.
    Run best = bestOf(1, [&] {
        device.seconds = 0;
        for (const auto& p : paragraphs) speech.speak(p);
        speech.waitUntilSilent();
        return device.seconds;
    });
    std::filesystem::remove_all(home);
    if (best.audioSeconds <= 0 || synthRun.audioSeconds <= 0) {
        std::printf("no sound reached the device: are the recordings under %s?\n", env.dataFolder.c_str());
        return 1;
    }
    Run espeak;
    for (int i = 0; i < reps; ++i) {
        Run r = espeakRun(textFile);
        if (r.audioSeconds <= 0) break;
        if (r.ratio() > espeak.ratio()) espeak = r;
    }

    std::printf("text: %s (%zu words)\n\n", textFile.c_str(), words);
    auto line = [](const char* who, const Run& r) {
        std::printf("%-40s %8.1f s of audio in %7.3f s CPU: %8.1f audio s per CPU s\n", who, r.audioSeconds, r.cpuSeconds,
                    r.ratio());
    };
    line("ours, synthesizer", synthRun);
    line("ours, whole speech path", best);
    line("ours, natural voice (front end+engine)", naturalRun);
    if (espeak.audioSeconds <= 0) {
        std::printf("%-40s not found\n", "espeak-ng -v pt-br");
        return 0;
    }
    line("espeak-ng -v pt-br", espeak);
    double ratio = synthRun.ratio() / espeak.ratio();
    std::printf("\nwhole speech path, ours/espeak-ng: %.1f\n", best.ratio() / espeak.ratio());
    std::printf("synthesis speed, ours/espeak-ng: %.1f (target >= 10: %s)\n", ratio, ratio >= 10 ? "met" : "MISSED");
    double naturalRatio = naturalRun.ratio() / espeak.ratio();
    std::printf("natural voice speed, ours/espeak-ng: %.1f (target >= 5: %s)\n", naturalRatio, naturalRatio >= 5 ? "met" : "MISSED");
    return 0;
}
