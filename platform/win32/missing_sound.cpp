// MIDI on Windows until a synthesizer comes: MIDI is the missing output.
#include "platform/synth_midi_output.h"

namespace oralix {

std::string systemSoundFont() { return {}; }

std::unique_ptr<MidiOutput> makeSynthMidiOutput(std::function<std::unique_ptr<AudioOutput>()>) { return makeMissingMidiOutput(); }

}  // namespace oralix
