// The join check of the built-in voice: fixed everyday sentences spoken through the real
// translator and synthesizer, counting clicks at the unit joins and jumps of level between
// 10 ms frames, with the same level measure for espeak-ng's Brazilian voice on the same
// sentences (see tools/README.md for the definitions).
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace oralix {

// Mono samples scaled to -1..1 and their rate.
struct MeasuredSound {
    std::vector<double> samples;
    int rate = 11025;
};

// The 20 sentences of the check, in UTF-8.
const std::vector<std::string>& joinCheckSentences();

// Joins whose step from the sample before (silence before the first sample and after the
// last) is larger than the waveform within 3 ms on each side explains: larger than the
// largest step there by more than two 8-bit levels (the steps of dither noise).
size_t countClicks(const MeasuredSound& sound, const std::vector<size_t>& joins);

// Jumps of more than 12 dB between consecutive 10 ms frames that both sound (RMS within
// rangeDb of the loudest frame of the sound), and the seconds of sounding frames.
constexpr double kSoundingRangeDb = 30;
struct LevelJumps {
    size_t jumps = 0;
    double soundingSeconds = 0;
    void add(const LevelJumps& other) {
        jumps += other.jumps;
        soundingSeconds += other.soundingSeconds;
    }
    double perSecond() const { return soundingSeconds > 0 ? static_cast<double>(jumps) / soundingSeconds : 0; }
};
LevelJumps measureLevelJumps(const MeasuredSound& sound, double rangeDb = kSoundingRangeDb);

// A wave's samples (8 or 16 bits, the first channel) brought to the built-in voice's band
// (up to 5 kHz), so that both voices are measured alike. False with the reason when the bytes
// are no wave that can be measured.
bool measuredSoundOfWave(std::string_view waveBytes, MeasuredSound& out, std::string& reason);

// Speaks a UTF-8 sentence with espeak-ng's Brazilian voice: the RIFF wave, or false with the
// reason (espeak-ng absent, or failing).
using EspeakSpeaker = std::function<bool(const std::string& sentence, std::string& wave, std::string& error)>;
// espeak-ng found on the PATH, the sentence on its input and the wave on its output.
EspeakSpeaker systemEspeakSpeaker();

// What the natural voice (its front end and synthesis engine) made of a sentence: the samples
// (16,000 a second), the positions of its joins (the centre of each phone, where the diphone
// into it meets the one out of it, and both edges of each silence), and the engine's own
// measure of its output against the front end's input.
struct NaturalSentence {
    MeasuredSound sound;
    std::vector<size_t> joins;
    size_t phones = 0, phonesOutside = 0;
    size_t targets = 0, targetsOutside = 0, targetsUnmeasured = 0;
    double worstDurationMs = 0, worstPitchHz = 0;
    size_t clippedSamples = 0;
    bool silencesSilent = true;
};
// Speaks a UTF-8 sentence with the natural voice; false with the reason when it cannot.
using NaturalSpeaker = std::function<bool(const std::string& sentence, NaturalSentence& out, std::string& error)>;
// Opens the natural voice from its data folder; false with a reason when it cannot. The tool's
// caller supplies it, since the front end and the engine are not layers this one sees.
using NaturalVoiceOpener = std::function<bool(Files& files, const std::string& folder, NaturalSpeaker& speaker,
                                              std::string& failure)>;
struct NaturalVoiceChoice {
    NaturalVoiceOpener open;
    std::string defaultFolder;
};

// The voice_joins command: [--natural] [--data FOLDER] [--espeak-wav DIR] [--our-wav DIR]
// [--first N] [--range DB].
// --natural measures the natural voice (FOLDER is then its data folder) instead of the built-in
// voice (FOLDER its sound folder), and adds the engine's measure of durations, pitch, clipping
// and silences. The waves of --espeak-wav (read instead of running espeak-ng) and of --our-wav
// (written, to listen to) are DIR/01.wav ... DIR/20.wav, one a sentence. 0 when measured, 2 on
// a usage error or a voice or wave that cannot be read. The last line is the figure:
// "clicks: N; level jumps per second: ours X, espeak-ng Y".
int runVoiceJoinsTool(const std::vector<std::string>& args, Files& files, std::string_view defaultSoundFolder,
                      const EspeakSpeaker& espeak, std::ostream& out, std::ostream& err,
                      const NaturalVoiceChoice& natural = {});

}  // namespace oralix
