// The diphone concatenation synthesizer: speaks a phoneme string by copying recorded units
// (an index held in memory and a data file read at offsets) and letter sounds into one
// 64,000-byte wave buffer, smoothing every join, and plays the buffer through a sink whenever
// it fills and at the end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/settings_reader.h"
#include "platform/drive_map.h"
#include "platform/files.h"
#include "platform/random_access_file.h"
#include "synth/translator.h"

namespace oralix {

// Where the synthesizer's sound goes.
class WaveSink {
public:
    virtual ~WaveSink() = default;
    // Plays a complete in-memory RIFF wave and returns when it has finished. False when the
    // playback was cut short (a key press): the rest of the utterance is then dropped.
    virtual bool playWave(std::string_view wave) = 0;
};

// What the synthesizer reads from its surroundings when it starts.
struct SynthEnvironment {
    // A value of the settings file (placeholders expanded), empty when absent.
    std::function<std::string(std::string_view section, std::string_view key)> readSetting;
    // The host path of a Windows-style file or folder name.
    std::function<std::string(std::string_view name)> hostPath;
};

// The running program's surroundings: its settings reader and its drive map (both must outlive
// the synthesizer).
SynthEnvironment synthEnvironmentOf(const SettingsReader& settings, const DriveMap& drives);

class DiphoneSynth {
public:
    static constexpr size_t kBufferSize = 64000;
    static constexpr size_t kHeaderSize = 44;
    static constexpr size_t kIndexRecord = 15;
    static constexpr size_t kMaxChunk = 40;
    static constexpr size_t kMaxUnitName = 12;
    static constexpr size_t kNoiseSamples = 300;
    // Joins (the sample counts are at 11,025 Hz). The head of every piece of sound carries a
    // decaying offset over 3 ms that removes the step from the last sample played; a unit
    // played short fades out over 20 ms under the next piece, as its waveform would have gone
    // on; and where the 10 ms on the two sides of a join differ by more than 6 dB, the louder
    // side falls (or rises) to the other's level over 30 ms. Silence (below -40 dB) counts as
    // 20 dB below the sound beside it. The end of an utterance fades out over 30 ms.
    static constexpr size_t kJoinSamples = 33;
    static constexpr size_t kCrossFadeSamples = 220;
    static constexpr size_t kLevelWindowSamples = 110;
    static constexpr size_t kLevelRampSamples = 330;
    static constexpr double kLevelStepRatio = 0.5;
    static constexpr double kSilenceRatio = 0.1;
    static constexpr double kSoundingMeanSquare = 1.28 * 1.28;

    // Start results.
    static constexpr int kReady = 0;
    static constexpr int kDatabaseError = 1;
    static constexpr int kRulesError = 2;

    struct IndexEntry {
        std::string name;
        uint16_t length = 0;
        int32_t offset = 0;
    };

    DiphoneSynth(Files& files, WaveSink& sink, SynthEnvironment env);

    // 0 ready; 1 the diphone folder or the database cannot be opened (or the database is
    // corrupt); 2 the rules or exceptions file cannot be read. The letters folder may be
    // missing: only single characters are then silent.
    int start();
    // What stopped the last start, naming the folder or file (Windows-1252); empty when it
    // started.
    const std::string& startFailure() const { return startFailure_; }
    void stop();
    bool ready() const { return !buffer_.empty(); }
    void setSynthTiming(int cut, int keep, int wordPause);
    void speakPhonemes(std::string_view s);

    // The letters folder as the settings name it, ending in "\" (empty before a start).
    const std::string& lettersFolder() const { return lettersFolder_; }
    const std::string& diphoneFolder() const { return diphoneFolder_; }
    const std::string& databaseName() const { return databaseName_; }
    // The database start opens (at most 8 characters); empty: DIFONES2.
    void setDatabaseName(std::string_view name) {
        databaseName_.assign(name.empty() ? kDefaultDatabase : name.substr(0, std::min<size_t>(name.size(), 8)));
    }
    Translator& translator() { return translator_; }

    // Parsing and search of the index, open to tests.
    static bool parseIndex(std::string_view bytes, std::vector<IndexEntry>& out);
    const IndexEntry* findUnit(std::string_view upperName) const;

    // Told of every unit name of which nothing could be played, not even a part (a noise is
    // played instead; used to check that a database covers what the rules produce).
    std::function<void(const std::string& name)> missingUnitObserver;
    // Told of every unit name the database lacks that is played through its parts instead.
    std::function<void(const std::string& name)> fallbackUnitObserver;
    // Told as well when those parts are found by the last resort (the longest unit from the
    // start, then the rest) rather than by splitting off a last vowel, CIRC or TIL: a sign that
    // the rules ask for a unit no rule should produce.
    std::function<void(const std::string& name)> lastResortUnitObserver;
    // Told of every join, by its sample position within the utterance: the start of each
    // unit, letter sound, silence or noise (0 for the first) and the end of the utterance,
    // where silence follows. The checker of joins looks there for clicks.
    std::function<void(size_t position)> joinObserver;
    // Told of a letter recording (its host path) that is there but cannot be read, and why.
    std::function<void(const std::string& path, const std::string& reason)> unreadableLetter;

    int cut() const { return cut_; }
    int keep() const { return keep_; }
    int wordPause() const { return wordPause_; }

    // Takes the next chunk of a phoneme string from the position (silences of spelled
    // punctuation are appended on the way). Open to tests.
    std::string nextChunk(std::string_view s, size_t& pos);

private:
    void playChunk(const std::string& c, double x);
    void playUnit(const std::string& u, double x);
    bool playName(const std::string& name, int t, double x);
    // The last resort for a name no other fallback splits; false when no part of it is there.
    bool playByParts(const std::string& name, int t, double x);
    // The index entry of a unit name in either case; null when the database lacks it.
    const IndexEntry* unitNamed(const std::string& name) const;
    bool playDatabaseUnit(const std::string& name, int t, double x);
    bool playLetterSound(const std::string& name);
    void appendSilence(int n);
    void appendNoise();
    void appendBytes(const char* bytes, size_t count, std::string_view head = {});
    // Appends a piece of sound whose start is a join: its head is smoothed towards the last
    // sample played (and cross-faded from the rest of a cut unit).
    void appendSegment(const char* bytes, size_t count);
    // Fades the end of the utterance out, so that the silence after it does not click.
    void fadeOutEnd();
    void makeRoom(size_t n);
    void flush();

    Files& files_;
    WaveSink& sink_;
    SynthEnvironment env_;
    Translator translator_;

    static constexpr std::string_view kDefaultDatabase = "DIFONES2";
    std::string databaseName_{kDefaultDatabase};
    std::string lettersFolder_;
    std::string diphoneFolder_;
    std::string startFailure_;
    std::vector<IndexEntry> index_;
    std::unique_ptr<RandomAccessFile> data_;
    std::vector<char> buffer_;  // empty while stopped
    size_t fill_ = kHeaderSize;
    int stress_ = 1;
    bool cutShort_ = false;

    // Join state of the utterance, kept across buffer flushes.
    int last_ = 0;                      // the last sample played, centred (0 is silence)
    size_t played_ = 0;                 // samples of the utterance so far
    size_t segment_ = 0;                // samples of the piece of sound being played
    int tail_[kCrossFadeSamples] = {};  // how a cut unit would have gone on (centred)
    size_t tailSize_ = 0;
    std::vector<char> unit_;            // the unit being read

    int cut_ = 400;
    int keep_ = 0;
    int wordPause_ = 100;

    std::minstd_rand noise_{12345};
};

}  // namespace oralix
