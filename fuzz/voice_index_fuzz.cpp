// The voice's unit index: any bytes are parsed or refused; a parsed index is kept in name order,
// and a voice started on it (with the real unit data) speaks every unit it names, or refuses an
// index that points outside the data.
#include <algorithm>
#include <fstream>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/files.h"
#include "synth/diphone_synth.h"

using namespace oralix;

namespace {

// Accepts every wave without playing it, checking only that its size lies between the synth's
// header size and its buffer size, so speaking costs nothing audible.
class SilentSink : public WaveSink {
public:
    bool playWave(std::string_view wave) override {
        fuzz::check(wave.size() >= DiphoneSynth::kHeaderSize && wave.size() <= DiphoneSynth::kBufferSize,
                    "a wave fits the buffer");
        return true;
    }
};

// A scratch voice folder with "letras" and "difones" directories, holding copies of the real unit
// data, rules and exceptions. Only the index file is rewritten for each input. The members are
// declared in this order so that synth is built after folder, files and sink, which it and
// environment() use.
struct Voice {
    fuzz::ScratchFolder folder;
    std::unique_ptr<Files> files = makeSystemFiles();
    SilentSink sink;
    DiphoneSynth synth{*files, sink, environment()};

    Voice() {
        namespace fs = std::filesystem;
        fs::create_directories(folder.path() / "letras");
        fs::create_directories(folder.path() / "difones");
        for (const char* name : {"DIFONES2.DIF", "regras.rgr", "portug.exc"})
            fs::copy_file(fs::path(ORALIX_FUZZ_VOICE_DIR) / name, folder.path() / "difones" / name);
    }
    SynthEnvironment environment() {
        SynthEnvironment env;
        // Maps the two folder settings to names relative to the scratch folder; any other key
        // gives an empty string.
        env.readSetting = [](std::string_view, std::string_view key) -> std::string {
            if (key == "DIRDIFONES") return "difones";
            if (key == "dirLetras") return "letras";
            return {};
        };
        // Turns backslashes into slashes and roots the name in the scratch folder, so
        // "difones\DIFONES2.IND" becomes folder/difones/DIFONES2.IND.
        env.hostPath = [this](std::string_view name) {
            std::string host(name);
            std::replace(host.begin(), host.end(), '\\', '/');
            return (folder.path() / host).string();
        };
        return env;
    }
    void writeIndex(std::string_view bytes) {
        std::ofstream(folder.path() / "difones" / "DIFONES2.IND", std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes = fuzz::asText(data, size);
    std::vector<DiphoneSynth::IndexEntry> entries;
    if (!DiphoneSynth::parseIndex(bytes, entries)) return 0;
    fuzz::check(std::is_sorted(entries.begin(), entries.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }),
                "the index is kept in name order");

    // Built on the first input that parses and kept for the process, so the copying runs once.
    static Voice voice;
    voice.writeIndex(bytes);
    // start() reads the index just written. Any result other than ready ends the run before the
    // unit checks, as with an index that points outside the data.
    if (voice.synth.start() != DiphoneSynth::kReady) return 0;
    std::string phonemes = "[kaza] _, sOl _.";
    for (const auto& e : entries) {
        fuzz::check(voice.synth.findUnit(e.name) != nullptr, "every unit of the index is found");
        // Each indexed name is appended after a blank, so one speakPhonemes call says every unit
        // after the fixed opening text.
        phonemes += ' ' + e.name;
    }
    voice.synth.speakPhonemes(phonemes);
    return 0;
}
