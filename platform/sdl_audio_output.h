// The sound device through SDL2 audio (PulseAudio, PipeWire or ALSA underneath).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio_output.h"

namespace oralix {

// The names of the playback devices, in device order, trimmed.
std::vector<std::string> listOutputDevices();

// Opens the named playback device (compared upper-cased with listOutputDevices; empty or not
// found: the system's default device). Nothing when no device can be opened at all, so that
// the caller can fall back to the silent sink. The audio system's own messages are kept off
// standard error.
std::unique_ptr<AudioOutput> openSoundDevice(const std::string& deviceName);

}  // namespace oralix
