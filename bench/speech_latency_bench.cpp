// Speech latency: how soon the first sample of a spoken text reaches the sound device, and how
// soon a key press silences the device, next to espeak-ng's own time to the first bytes of audio
// for the same text.
//
// Our side runs in-process with the built-in voice and the installation's recordings, speaking
// into a stand-in device that notes the time of its first block and of its reset. For the first
// sample the device plays instantly (so a run does not last as long as the sentence); for the
// key it plays in real time at the sound's rate, and the key arrives at chosen moments of the
// sentence. espeak-ng runs as a child process with --stdout; its latency is the time from
// starting it to the first bytes on the pipe.
//
// The natural voice is timed apart, in-process: its front end over the shipped data and the real
// engine over the shipped voice, speaking a 10-word sentence into a wave output that notes when
// the first WAVE image is queued (the wave player takes it from there at once).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/natural_voice_stack.h"
#include "bench/speech_stack.h"
#include "bench/timed_sound.h"
#include "base/cp1252.h"
#include "platform/audio_output.h"
#include "platform/files.h"
#include "platform/key_script.h"
#include "platform/environment.h"

namespace {

using namespace oralix;
using namespace oralix::bench;

// espeak-ng's time from start to the first bytes of audio on its standard output, in ms; < 0
// when it cannot be run.
double espeakFirstBytesMs(const std::string& utf8Text) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return -1;
    TimePoint t0 = SteadyClock::now();
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        dup2(pipeFd[1], 1);
        close(pipeFd[0]);
        close(pipeFd[1]);
        execlp("espeak-ng", "espeak-ng", "-v", "pt-br", "--stdout", utf8Text.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFd[1]);
    char buf[4096];
    double first = -1;
    ssize_t n;
    while ((n = read(pipeFd[0], buf, sizeof buf)) > 0)
        if (first < 0) first = ms(SteadyClock::now() - t0);
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return first;
}

// Notes when the first WAVE image of an utterance is queued, and how much sound it holds.
class FirstImageOutput : public frontend::WaveOutput {
public:
    void queueWave(std::string image) override {
        if (first) return;
        first = SteadyClock::now();
        firstSeconds = static_cast<double>(image.size() - 44) / (2.0 * frontend::FrontEnd::kSampleRate);
    }
    bool playing() override { return false; }
    void stop() override {}
    frontend::SpeechPlaybackModes speechModes() override { return {}; }
    void setSpeechModes(frontend::SpeechPlaybackModes) override {}
    std::optional<TimePoint> first;
    double firstSeconds = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int reps = 20;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "--reps") reps = std::max(1, std::atoi(argv[++i]));

    // The drive map and any settings live in a scratch folder, never the user's own.
    std::string home = (std::filesystem::temp_directory_path() / "oralix-latency-XXXXXX").string();
    if (!mkdtemp(home.data())) return 1;
    Environment env = readEnvironment();
    env.settingsFolder = home;

    const std::string text = "Hoje \xE9 dia 16 de 2026, 007 e 12-34.";
    auto files = makeSystemFiles();
    TimedKey keys;
    TimedDevice device;
    bench::SpeechStack stack(*files, keys, device, env);
    Speech& speech = stack.speech;
    Console& console = stack.console;

    // 1. speak -> first block handed to the device.
    std::vector<double> firsts;
    for (int i = 0; i < reps + 2; ++i) {
        device.rewind();
        TimePoint t0 = SteadyClock::now();
        speech.speak(text);
        if (!device.firstBlock) {
            std::printf("no sound reached the device: are the recordings under %s?\n", env.dataFolder.c_str());
            std::filesystem::remove_all(home);
            return 1;
        }
        if (i >= 2) firsts.push_back(ms(*device.firstBlock - t0));  // two warm-up runs
    }

    // 2. key -> device quiet, with the key arriving at moments spread over the sentence.
    device.instant = false;
    std::vector<double> silences;
    int keyRuns = std::max(5, reps / 2);
    for (int i = 0; i < keyRuns; ++i) {
        while (console.keyWaiting()) console.nextKey();
        device.rewind();
        TimePoint t0 = SteadyClock::now();
        TimePoint arrival = t0 + std::chrono::milliseconds(100 + 2900 * i / keyRuns);
        keys.arm(arrival);
        speech.speak(text);
        speech.waitUntilSilent();
        double quiet = ms(device.quietAt() - arrival);
        silences.push_back(std::max(0.0, quiet));
        keys.arm(std::nullopt);
    }
    while (console.keyWaiting()) console.nextKey();

    // 3. espeak-ng's first bytes.
    std::vector<double> espeak;
    std::string utf8 = cp1252ToUtf8(text);
    for (int i = 0; i < std::max(3, reps / 2); ++i) {
        double t = espeakFirstBytesMs(utf8);
        if (t < 0) {
            espeak.clear();
            break;
        }
        espeak.push_back(t);
    }
    std::filesystem::remove_all(home);

    // 4. The natural voice: speak -> first WAVE image queued, for a 10-word sentence.
    const std::string naturalText = "O menino comprou p\xE3o e leite na padaria da esquina.";
    FirstImageOutput naturalOutput;
    bench::NaturalVoiceStack natural(*files, naturalOutput, env.dataFolder);
    std::string failure;
    std::vector<double> naturalFirsts, naturalWholes;
    if (!natural.open(failure)) std::printf("the natural voice does not open: %s\n\n", failure.c_str());
    for (int i = 0; natural.frontEnd.isOpen() && i < reps + 2; ++i) {
        naturalOutput.first.reset();
        TimePoint t0 = SteadyClock::now();
        bool ok = natural.frontEnd.speak(naturalText);
        TimePoint t1 = SteadyClock::now();
        if (!ok || !naturalOutput.first) {
            std::printf("the natural voice %s\n\n", ok ? "queued no sound" : "refused the sentence");
            naturalFirsts.clear();
            break;
        }
        if (i < 2) continue;  // two warm-up runs
        naturalFirsts.push_back(ms(*naturalOutput.first - t0));
        naturalWholes.push_back(ms(t1 - t0));
    }

    const double blockMs = 8192.0 * 1000.0 / 11025.0;  // one block of 8-bit mono at 11,025/s
    double first = median(firsts), silence = median(silences);
    double worstSilence = *std::max_element(silences.begin(), silences.end());
    std::printf("text: \"%s\"\n\n", utf8.c_str());
    std::printf("%-44s %10.2f ms (median of %d)\n", "ours: speak -> first block on the device", first, reps);
    std::printf("%-44s %10.2f ms (median of %d, worst %.2f ms)\n", "ours: key -> device reset or quiet", silence, keyRuns,
                worstSilence);
    if (espeak.empty()) {
        std::printf("%-44s %10s\n", "espeak-ng -v pt-br --stdout: first bytes", "not found");
    } else {
        double e = median(espeak);
        std::printf("%-44s %10.2f ms (median of %zu)\n\n", "espeak-ng -v pt-br --stdout: first bytes", e, espeak.size());
        std::printf("first sample, ours/espeak-ng: %.4f (target < 0.1: %s)\n", first / e, first / e < 0.1 ? "met" : "MISSED");
        std::printf("silence after a key, ours/espeak-ng first bytes: %.4f\n", silence / e);
    }
    std::printf("silence after a key, worst/one block (%.0f ms): %.4f (target <= 1: %s)\n", blockMs, worstSilence / blockMs,
                worstSilence <= blockMs ? "met" : "MISSED");
    if (!naturalFirsts.empty()) {
        double best = *std::min_element(naturalFirsts.begin(), naturalFirsts.end());
        double med = median(naturalFirsts);
        std::printf("\nnatural voice: \"%s\"\n", cp1252ToUtf8(naturalText).c_str());
        std::printf("%-44s %10.2f ms best, %.2f ms median (of %zu)\n", "natural: speak -> first WAVE image queued", best, med,
                    naturalFirsts.size());
        std::printf("%-44s %10.2f ms median (first image: %.2f s of sound)\n", "natural: whole speak call", median(naturalWholes),
                    naturalOutput.firstSeconds);
        std::printf("natural voice first sample: target <= 20 ms: %s\n", med <= 20 ? "met" : "not met");
    }
    return 0;
}
