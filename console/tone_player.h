// The console's feedback tones played on a sound device: the looping square wave of the tone
// builder, held for the tone's length.
#pragma once

#include "console/key_events.h"
#include "platform/audio_output.h"
#include "platform/clock.h"

namespace oralix {

class TonePlayer : public ToneSink {
public:
    TonePlayer(AudioOutput& device, Clock& clock) : device_(device), clock_(clock) {}
    // Plays the tone for the given time, then stops it.
    void tone(int hertz, int milliseconds) override;

private:
    AudioOutput& device_;
    Clock& clock_;
};

}  // namespace oralix
