// Sound on Windows until waveOut, MCI's decoders and a MIDI synthesizer come: no device opens
// (the program then plays into the silent sink, and standard error says once that there is no
// sound), media files do not decode, and MIDI is the missing output.
#include "platform/sdl_audio_output.h"
#include "platform/sound_file.h"
#include "platform/synth_midi_output.h"
#include "platform/win32/missing_facility.h"

namespace oralix {

namespace {
constexpr std::string_view kSound = "o som";
}

std::vector<std::string> listOutputDevices() { return {}; }

std::unique_ptr<AudioOutput> openSoundDevice(const std::string&) {
    sayNotYetOnWindowsOnce(kSound);
    return nullptr;
}

bool decodeSoundFile(const std::string&, DecodedSound&, std::string& error) {
    sayNotYetOnWindowsOnce("a leitura de arquivos de som");
    error = notYetOnWindows("a leitura de arquivos de som");
    return false;
}

std::string systemSoundFont() { return {}; }

std::unique_ptr<MidiOutput> makeSynthMidiOutput(std::function<std::unique_ptr<AudioOutput>()>) { return makeMissingMidiOutput(); }

}  // namespace oralix
