// The wave playback queue: every sound of the built-in speech route goes through it. It keeps
// the device open while the sample format stays the same, feeds it blocks of at most 8192 bytes
// with at most 16 in flight, lets a waiting key cut everything short, and has two modes that
// make speech faster: fast mode (rate × 1.5) and cut-speech mode (every other pitch period of
// mono speech dropped, or the pre-recorded fast file of the "rapido" folder played instead).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_wait.h"
#include "platform/audio_output.h"
#include "platform/files.h"

namespace oralix {

class WaveQueue {
public:
    static constexpr int kMaxInFlight = 16;
    static constexpr size_t kBlockSize = 8192;

    // `keys` tells of a waiting key, which cuts playback short, and waits for the device.
    WaveQueue(AudioOutput& device, KeyWait& keys, Files& files) : device_(device), keys_(keys), files_(files) {}

    // True while blocks are playing; a waiting key (with key interrupts on) stops them first.
    bool waveBusy();
    void waveStop();
    // Reopens the device when the format changes: 0 or the device's error.
    int setWaveFormat(const WaveFormat& format);
    // Plays samples of the given format in blocks; does not wait for the end. 0, an error of
    // the device, or -1 for a format out of range (see base/wave_file.h).
    int playSamples(const uint8_t* samples, size_t length, int rate, int channels, int bits);
    bool queueBlock(const uint8_t* samples, size_t length);
    // Plays an in-memory wave file (it must hold a data chunk); does not wait. -1 when malformed.
    int playWaveMemory(std::string_view wave);
    // Plays a wave file and, unless no-wait is on, waits for its end: 0, -1 or a device error.
    // A data chunk cut short is played as far as it goes, and gives -1.
    int playFile(const std::string& path);
    // Why the last wave file or in-memory wave gave -1 (Portuguese, Windows-1252).
    const std::string& fileError() const { return fileError_; }

    bool keyInterrupts = true;
    bool noWait = false;
    bool fastMode = false;
    bool cutSpeech = false;

private:
    bool stopForKey() { return keyInterrupts && keys_.keyWaiting(); }

    AudioOutput& device_;
    KeyWait& keys_;
    Files& files_;
    std::string fileError_;
    std::optional<WaveFormat> format_;  // the device is open with it
    uint8_t block_[kBlockSize];  // the block handed to the device
    uint8_t piece_[kBlockSize];  // a piece being compressed
    uint8_t read_[kBlockSize];   // a piece read from a file
};

// Drops every other pitch period of a mono block in place; bits 16 become 8 first. Returns the
// new length.
size_t compressPitchPeriods(uint8_t* samples, size_t n, int bits, int rate);

}  // namespace oralix
