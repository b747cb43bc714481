// MIDI played by a software synthesizer (FluidSynth) with a General MIDI sound bank, rendered
// into a sound stream of the program's own: the user's device, or the recorder of --audio FILE,
// which so records the notes as they were heard.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/audio_output.h"
#include "platform/midi_output.h"

namespace oralix {

// The General MIDI sound bank installed on the system: the first of Debian's standard places
// that holds one (the chosen default first), or empty.
std::string systemSoundFont();

// The synthesizer. Opening loads the sound bank (the one named, else systemSoundFont()), asks
// `openStream` for the stream to play on (nullptr: no device) and renders into it from a thread
// of its own, a few blocks ahead of what is playing, until it is closed.
std::unique_ptr<MidiOutput> makeSynthMidiOutput(std::function<std::unique_ptr<AudioOutput>()> openStream);

}  // namespace oralix
