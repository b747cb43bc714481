// The speech log of --speech-log: one UTF-8 line per speech call ("speak: TEXT", "spell: TEXT",
// "char: CODE", "prompt: NAME", "tick", "edge") and per file of speech that cannot be read
// ("error: TEXT"). Control characters in texts appear as {#N}.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace oralix {

class SpeechLog {
public:
    using Sink = std::function<void(std::string_view line)>;
    SpeechLog() = default;
    explicit SpeechLog(Sink sink) : sink_(std::move(sink)) {}
    bool enabled() const { return static_cast<bool>(sink_); }
    // Logs "ACTION: TEXT" (TEXT in Windows-1252, converted here), or "ACTION" alone.
    void record(std::string_view action, std::string_view text);
    void record(std::string_view action);

private:
    Sink sink_;
    std::string line_;
};

}  // namespace oralix
