// build_psola_voice [--out FOLDER]: records the natural voice's diphones with espeak-ng's
// Brazilian voice and writes FOLDER/br4 (the voice file) and FOLDER/portug.dfn (its diphone
// list); FOLDER is the source tree's data/oxhome/aureatts by default. The same espeak-ng gives
// the same bytes on every run.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/espeak_synthesis.h"
#include "platform/files.h"
#include "voicecut/voice_builder.h"
#include "voicecut/voice_check.h"

using namespace oralix;

// Exit status is 2 for bad arguments, 1 for any failure, and 0 only after both files are written.
int main(int argc, char** argv) {
    std::string folder = ORALIX_VOICE_FOLDER;
    for (int i = 1; i < argc; ++i) {
        // Any argument other than --out, and --out with nothing after it, ends with the usage
        // line.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            folder = argv[++i];
        } else {
            std::fprintf(stderr, "usage: build_psola_voice [--out FOLDER]\n");
            return 2;
        }
    }
    std::string reason;
    // A null result means espeak-ng could not be used, and reason says why.
    EspeakSynthesis* espeak = EspeakSynthesis::instance(reason);
    if (espeak == nullptr) {
        std::fprintf(stderr, "build_psola_voice: %s\n", reason.c_str());
        return 1;
    }
    const std::vector<PhonePair> pairs = diphoneInventory();
    BuiltVoice voice;
    if (!buildVoice(*espeak, pairs, VoiceBuildSettings{}, voice, reason)) {
        std::fprintf(stderr, "build_psola_voice: %s\n", reason.c_str());
        return 1;
    }
    // The checks run on the built voice before anything is written, so a failing voice leaves the
    // folder as it was.
    const VoiceCheck check = checkVoice(pairs, voice);
    size_t samples = 0;
    for (const DiphoneRecord& d : voice.diphones) samples += d.samples.size();
    std::string bytes;
    // The voice file is built in memory first. Its size goes into the report, and it is written
    // only after the checks pass.
    if (!writeVoiceFile(voice.sampleRate, voice.pitchHz, voice.diphones, bytes, reason)) {
        std::fprintf(stderr, "build_psola_voice: %s\n", reason.c_str());
        return 1;
    }
    std::printf("diphones: %zu; samples: %zu (%.1f s); voice file: %zu bytes; flat pitch %u Hz (period %.2f samples)\n",
                voice.diphones.size(), samples, static_cast<double>(samples) / voice.sampleRate, bytes.size(),
                voice.pitchHz, voice.period);
    // The percentage is 0 when there are no voiced periods, which avoids dividing by zero.
    std::printf("voiced periods: %zu; off the flat pitch by more than %.0f %%: %zu (%.2f %%)\n", check.voicedPeriods,
                check.pitchTolerance * 100, check.periodsOffPitch,
                check.voicedPeriods ? 100.0 * check.periodsOffPitch / check.voicedPeriods : 0.0);
    for (const std::string& name : check.silent) std::printf("silent where it should sound: %s\n", name.c_str());
    for (const std::string& name : check.noisy) std::printf("sound where it should be silent: %s\n", name.c_str());
    if (!check.passed()) {
        std::fprintf(stderr, "build_psola_voice: the voice failed its checks; nothing written\n");
        return 1;
    }
    const auto files = makeSystemFiles();
    // Each file is replaced atomically on its own. Because of the ||, the list is written only if
    // the voice file was written.
    if (!files->writeFileAtomic(folder + "/br4", bytes, reason) ||
        !files->writeFileAtomic(folder + "/portug.dfn", diphoneListText(pairs), reason)) {
        std::fprintf(stderr, "build_psola_voice: %s\n", reason.c_str());
        return 1;
    }
    std::printf("written: %s/br4, %s/portug.dfn\n", folder.c_str(), folder.c_str());
    return 0;
}
