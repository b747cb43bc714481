// The synthesis engine behind the front end's eight calls: init, setNoError, reset, write,
// lastError, flush, read and close. Input is the phone lines of pho_parser.h; output is 16 kHz
// 16-bit mono samples, readable up to the time where the pitch curve is complete. The voice is
// injected: for a diphone name ("a-b") it tells whether it exists and how long it is.
//
// Each phone is covered by the second half of the diphone into it and the first half of the
// diphone out of it; its duration is shared between the two in proportion to their lengths.
// The first phone comes after a silence `_`, and a flush ends on one.
//
// The samples come from overlap_add.h, made as they are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "psola/pho_parser.h"
#include "psola/pitch_curve.h"

namespace oralix {

inline constexpr int kPsolaSampleRate = 16000;
inline constexpr double kPsolaSamplesPerMs = kPsolaSampleRate / 1000.0;

// A point of a diphone's pitch marks: a pitch epoch (voiced) or a step over an unvoiced stretch.
struct PitchMark {
    uint32_t position = 0;  // samples from the diphone's start
    bool voiced = false;
    bool operator==(const PitchMark&) const = default;
};

// A diphone's sound: its samples, where its first phone ends, and its marks (at least one,
// strictly increasing, inside the samples).
struct DiphoneSound {
    std::span<const int16_t> samples;
    uint32_t middle = 0;
    std::span<const PitchMark> marks;
};

class PsolaVoice {
public:
    virtual ~PsolaVoice() = default;
    // The length in samples of the diphone "first-second", or nothing when the voice lacks it.
    virtual std::optional<size_t> diphoneLength(std::string_view diphone) const = 0;
    virtual double defaultPitchHz() const = 0;
    // The diphone's sound; nothing when the voice holds only lengths (its share is then silent).
    virtual std::optional<DiphoneSound> diphoneSound(std::string_view) const { return std::nullopt; }
};

// How much of a phone's duration falls in the diphone into it and in the one out of it.
struct PhoneSplit {
    double intoMs = 0;
    double outOfMs = 0;
};
// Shares `durationMs` in proportion to the two lengths; evenly when either is missing or both
// are empty.
PhoneSplit splitPhone(double durationMs, std::optional<size_t> intoLength, std::optional<size_t> outOfLength);

// A phone as placed on the time line.
struct PlacedPhone {
    Phone phone;
    double startMs = 0;
    std::optional<PhoneSplit> split;  // known once the next phone (or a flush) is known
    bool silentInto = false;          // the diphone into it is missing (no-error mode): silence
    bool silentOutOf = false;         // the same for the diphone out of it
    std::string intoDiphone;          // "a-b": the diphone into it
    std::string outOfDiphone;         // known with the split
};

// The error codes of lastError().
enum class PsolaError : int {
    None = 0,
    NotReady = 1,        // a call before init or after close
    BadLine = 2,         // a malformed input line
    UnknownDiphone = 3,  // the voice lacks a diphone (not in no-error mode)
};

class OverlapAdd;

// Where a flushed utterance ends, and how many points of the pitch curve it had.
struct UtteranceEnd {
    double ms = 0;
    size_t curvePoints = 0;
};

class PsolaEngine {
public:
    explicit PsolaEngine(const PsolaVoice& voice);
    ~PsolaEngine();
    PsolaEngine(const PsolaEngine&) = delete;
    PsolaEngine& operator=(const PsolaEngine&) = delete;

    // Makes the engine ready; negative when the voice cannot be used (no positive default pitch).
    int init();
    // In no-error mode a missing diphone is spoken as silence instead of refusing the line.
    void setNoError(bool on) { noError_ = on; }
    // Drops all input and output, clears the error and starts again at time 0.
    void reset();
    // Takes a chunk of input of any size; the number of bytes taken, or -1 when not ready.
    // A refused line sets lastError() and leaves the phones as they were.
    int write(std::string_view chunk);
    int lastError() const { return static_cast<int>(error_); }
    // The refused line's number and reason (empty when there was no error).
    const std::string& lastErrorText() const { return errorText_; }
    // Ends the utterance: a pending unterminated line is taken, and everything written becomes readable.
    void flush();
    // Copies up to `capacity` ready samples into `out`; the number copied (0 when none are ready).
    size_t read(int16_t* out, size_t capacity);
    void close();

    const PitchCurve& pitch() const { return curve_; }
    const std::vector<PlacedPhone>& phones() const { return phones_; }
    // The samples from the start that the input so far fixes (made now if they were not yet):
    // after a flush, all of them; before it, those up to a little (at most two periods) before
    // the earlier of the time where the pitch curve is complete and the start of the last phone
    // (whose share between its diphones waits for the next phone). And those already read.
    uint64_t readableSamples();
    uint64_t samplesRead() const { return samplesRead_; }

private:
    void take(const NumberedPhoLine& line);
    void addPhone(const Phone& phone, size_t lineNumber);
    void endUtterance();
    void fail(PsolaError code, std::string text);
    void closeLastPhone(std::optional<size_t> outOfLength, bool silent, std::string outOf);
    void synthesize(uint64_t wanted);

    const PsolaVoice& voice_;
    bool ready_ = false;
    bool noError_ = false;
    PsolaError error_ = PsolaError::None;
    std::string errorText_;
    PhoParser parser_;
    PitchCurve curve_;
    std::vector<PlacedPhone> phones_;
    std::optional<size_t> lastIntoLength_;  // the length of the diphone into the last phone
    bool atUtteranceStart_ = true;          // the next phone follows a silence
    uint64_t samplesRead_ = 0;
    std::vector<UtteranceEnd> utteranceEnds_;
    std::unique_ptr<OverlapAdd> synthesis_;
};

}  // namespace oralix
