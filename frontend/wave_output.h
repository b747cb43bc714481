// Where the front end's samples go: the wave player, which queues in-memory WAVE images and
// plays them while the front end goes on.
#pragma once

#include <string>

namespace oralix::frontend {

// The two modes the wave player applies to queued speech (faster playback, and speech cut to
// 8 bits with every other pitch period dropped). The front end's speech is played without them.
struct SpeechPlaybackModes {
    bool fast = false;
    bool cutSpeech = false;
    bool operator==(const SpeechPlaybackModes&) const = default;
};

class WaveOutput {
public:
    virtual ~WaveOutput() = default;
    // Queues a whole WAVE image (44-byte header and samples) and returns at once.
    virtual void queueWave(std::string image) = 0;
    virtual bool playing() = 0;
    // Stops playback and drops what is queued.
    virtual void stop() = 0;
    virtual SpeechPlaybackModes speechModes() = 0;
    virtual void setSpeechModes(SpeechPlaybackModes modes) = 0;
};

}  // namespace oralix::frontend
