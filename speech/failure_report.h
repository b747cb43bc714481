// Files of the speech route that cannot be read (recordings, the letters folder, the voice's
// database): each failure is told once per run, as a line on standard error (through the sink
// the program sets) and a line "error: TEXT" in the speech log. What the user hears about it
// is the speech core's choice.
#pragma once

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "speech/speech_log.h"

namespace oralix {

// Raised when the voice cannot start, after its report: the program ends with a status of
// its own.
class VoiceCannotStart : public std::runtime_error {
public:
    explicit VoiceCannotStart(const std::string& message) : std::runtime_error(message) {}
};

class FailureReport {
public:
    // Takes one line of Windows-1252 text, without its line end.
    using Sink = std::function<void(std::string_view line)>;

    explicit FailureReport(SpeechLog& log) : log_(log) {}
    void setErrorSink(Sink sink) { sink_ = std::move(sink); }

    // Tells the message unless one of the same subject has been told; true when it was told.
    bool report(std::string_view subject, std::string_view message);
    // A sound file (a host path) that cannot be read, and why. Not told for a file inside a
    // folder already told missing.
    void fileFailed(std::string_view path, std::string_view reason);
    // A folder (a host path) that is missing, with what it holds ("de letras": "a pasta de
    // letras PATH não existe"); true when told.
    bool folderMissing(std::string_view path, std::string_view what);

private:
    SpeechLog& log_;
    Sink sink_;
    std::set<std::string, std::less<>> told_;
    std::vector<std::string> missingFolders_;  // each ending in "/"
};

}  // namespace oralix
