// Key to silence for the espeak-ng speech server (SAPI=S, TIPOSAPI=5): the speech core and the
// server over real espeak-ng, the server speaking into a stand-in sound stream that plays in
// real time. A key arrives at moments spread over a long text; for each, the time from the key
// to the stream's reset, whether any block reached the stream after that reset, and the time until
// the server is done (its synthesis stopped at its next block), in ms and in queue blocks.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/timed_sound.h"
#include "console/console.h"
#include "console/settings_reader.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "speech/speech.h"
#include "speech/speech_log.h"
#include "speech/wave_queue.h"
#include "voices/espeak_voices.h"
#include "voices/server_selector.h"

using namespace oralix;
using namespace oralix::bench;

int main(int argc, char** argv) {
    int reps = 10;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "--reps") reps = std::max(1, std::atoi(argv[++i]));

    auto clock = makeSystemClock();
    auto out = makeNullOutput();
    auto files = makeSystemFiles();
    TimedKey keys;
    TimedDevice queueDevice, stream;  // the wave queue's, and the server's own sound stream
    stream.instant = false;
    Console console(*out, keys, *clock);
    WaveQueue waves(queueDevice, console, *files);
    SpeechLog log;
    Speech speech(console, log, waves, *files);
    speech.failures().setErrorSink([](std::string_view line) { std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data()); });
    ServerSelector servers(console, speech.failures());
    servers.setFactory(ServerSelector::Kind::Espeak, [&] { return makeEspeakServer(stream, speech.failures()); });
    speech.setSpeechServer(&servers);
    // No recorded letters are needed: every text goes to the server.
    SettingsReader settings(Settings("[TRADUTOR]\nSAPI=S\nDIRLETRAS=/\n[SERVFALA]\nTIPOSAPI=5\n"), Settings(), "/", "/");
    speech.useSettings(settings);
    speech.startSpeech(0, "");
    if (!speech.serverActive()) {
        std::printf("the espeak-ng server did not start\n");
        return 1;
    }

    std::string text;
    for (int i = 0; i < 20; ++i) text += "Esta \xE9 uma frase longa, dita pelo espeak-ng para ver quando uma tecla a cala. ";

    const double blockMs = WaveQueue::kBlockSize / 2 * 1000.0 / 22050.0;  // one block of 16-bit mono at 22,050/s
    std::vector<double> quiet, done;
    int blocksAfter = 0;
    for (int i = 0; i < reps; ++i) {
        while (console.keyWaiting()) console.nextKey();
        stream.rewind();
        TimePoint arrival = SteadyClock::now() + std::chrono::milliseconds(300 + 2700 * i / reps);
        keys.arm(arrival);
        speech.speak(text);
        speech.waitUntilSilent();  // the key ends it
        while (servers.speaking()) usleep(200);
        TimePoint finished = SteadyClock::now();
        quiet.push_back(std::max(0.0, ms(stream.quietAt() - arrival)));
        done.push_back(std::max(0.0, ms(finished - arrival)));
        if (stream.lastWrite && stream.resetAt && *stream.lastWrite > *stream.resetAt) ++blocksAfter;
        keys.arm(std::nullopt);
    }
    double worstQuiet = *std::max_element(quiet.begin(), quiet.end());
    double worstDone = *std::max_element(done.begin(), done.end());
    std::printf("espeak-ng server, %d keys at moments from 0.3 to 3 s into a long text\n\n", reps);
    std::printf("%-46s %9.2f ms = %.3f blocks (median; worst %.2f ms)\n", "key -> stream reset", median(quiet), median(quiet) / blockMs,
                worstQuiet);
    std::printf("%-46s %9.2f ms = %.3f blocks (median; worst %.2f ms)\n", "key -> server done (synthesis stopped)", median(done),
                median(done) / blockMs, worstDone);
    std::printf("%-46s %9d\n", "runs with a block handed over after the reset", blocksAfter);
    std::printf("\nsilence after a key, worst/one block (%.0f ms): %.4f (target <= 1: %s)\n", blockMs, worstQuiet / blockMs,
                worstQuiet <= blockMs ? "met" : "MISSED");
    return 0;
}
