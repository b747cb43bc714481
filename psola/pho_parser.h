// The engine's input lines: one phone per line, `name duration [position pitch]...` with the
// pairs written plain (`50 120`) or in parentheses (`(50,120)`), `;` starting a comment, blank
// lines ignored, `_` the silence and a line starting with `#` a flush. Input arrives in chunks
// of any size; a line is parsed once its end (line feed, or a flush of the input) is seen, so a
// line cut across chunks gives what it gives written at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

// The longest phone name accepted, in bytes.
inline constexpr size_t kMaxPhoneName = 8;
// The longest input line accepted, in bytes; the rest of a longer line is dropped with an error.
inline constexpr size_t kMaxPhoLine = 1024;
// Upper bounds that keep the sample arithmetic far from overflow: one phone lasts at most a
// minute, and a pitch stays under half of the 16 kHz sample rate.
inline constexpr double kMaxPhoneMs = 60000.0;
inline constexpr double kMaxPitchHz = 8000.0;

struct PitchTarget {
    double position = 0;  // percent of the phone's duration, 0-100
    double hertz = 0;
    bool operator==(const PitchTarget&) const = default;
};

struct Phone {
    std::string name;
    double durationMs = 0;
    std::vector<PitchTarget> targets;  // positions never decrease
    bool operator==(const Phone&) const = default;
};

// What one input line is.
struct PhoLine {
    enum class Kind { Blank, Phone, Flush, Error };
    Kind kind = Kind::Blank;
    Phone phone;         // Kind::Phone
    std::string reason;  // Kind::Error: why the line was refused (Portuguese, for the user)
    bool operator==(const PhoLine&) const = default;
};

// Parses one line without its line feed (a carriage return at its end is a blank).
PhoLine parsePhoLine(std::string_view line);

// One parsed line with its number (1 for the first line since the last reset).
struct NumberedPhoLine {
    size_t number = 0;
    PhoLine line;
    bool operator==(const NumberedPhoLine&) const = default;
};

// Cuts a stream of chunks into lines and parses each complete one.
class PhoParser {
public:
    // Appends the lines that `chunk` completes to `out`; blank lines are left out.
    void write(std::string_view chunk, std::vector<NumberedPhoLine>& out);
    // Ends a pending unterminated line as if a line feed followed it.
    void endLine(std::vector<NumberedPhoLine>& out);
    // Forgets the pending text and starts numbering again.
    void reset();
    bool hasPendingText() const { return !pending_.empty(); }

private:
    void finishLine(std::vector<NumberedPhoLine>& out);

    std::string pending_;
    size_t lineNumber_ = 0;
    bool overlong_ = false;  // the pending line passed kMaxPhoLine; its rest is dropped
};

}  // namespace oralix
