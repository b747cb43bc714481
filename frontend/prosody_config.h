// The front end's prosody file (".pro"): the duration of each phoneme, the key table that gives
// words their classes, the intonation rules that turn classes into three-digit codes,
// and the base pitch with its table of percentages.
//
// The file is Windows-1252 text read three times from the top, once per section:
//   [DURAÇÃO]   lines "phoneme = milliseconds"
//   [CHAVES]    lines "key = class"
//   [PROSÓDIA]  lines "HERTZ=n", "TABHERTZ=n,n,n,n,n,n,n,n,n,n" or
//               "previous|current|next = code" (patterns of up to three characters, empty
//               ones matching any class)
// A section runs to the next line starting with "[" or to the end; empty lines and lines
// starting with "*" or ";" are comments. What is wrong with the file is told in the messages
// (the user's own words, for the caller to write and speak); a reading with a failure gives no
// configuration.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oralix::frontend {

struct PhonemeDuration {
    std::string name;  // at most two characters, compared exactly
    int ms = 100;
};

struct WordKey {
    std::string key;        // upper-cased
    std::string wordClass;  // upper-cased, at most two characters
};

struct IntonationRule {
    std::string previous, current, next;  // classes to match; empty matches any
    std::string code;                     // three characters
};

struct ProsodyConfig {
    static constexpr int kDefaultDurationMs = 100;
    static constexpr int kDefaultHertz = 230;

    std::vector<PhonemeDuration> durations;  // file order; the first equal name wins
    std::vector<WordKey> keys;               // sorted by key
    std::vector<IntonationRule> rules;       // file order; the first match wins
    int hertz = kDefaultHertz;
    // Percentages of `hertz` for the code digits 0-9; 0 gives no pitch target. All 0 until a
    // TABHERTZ line sets them.
    std::array<int, 10> pitchTable{};

    // The duration of the first entry named exactly `name`, 100 when none is.
    int durationMs(std::string_view name) const;
    // The class of an upper-cased word, or nothing when the key table lacks it.
    std::optional<std::string_view> wordClass(std::string_view upperWord) const;
};

struct ProsodyReading {
    std::optional<ProsodyConfig> config;  // nothing when the file fails
    std::vector<std::string> messages;    // in the order met; a failure's message is the last
};

// Reads the text of a prosody file; nothing for a file that could not be opened.
ProsodyReading readProsodyConfig(const std::optional<std::string>& text);

// The messages (Windows-1252).
inline constexpr std::string_view kProsodyNotFound = "Configura\xE7\xE3o da pros\xF3""dia n\xE3o foi achada";
inline constexpr std::string_view kDurationsMissing = "Dura\xE7\xE3o dos difones errada ou ausente";
inline constexpr std::string_view kKeysMissing = "Pros\xF3""dia: palavras chaves ausentes";
inline constexpr std::string_view kSpecsMissing = "Pros\xF3""dia: especifica\xE7\xF5""es ausentes";
inline constexpr std::string_view kBadPhoneme = "Configura\xE7\xE3o da pros\xF3""dia: fonema errado: ";
inline constexpr std::string_view kBadKey = "Configura\xE7\xE3o da pros\xF3""dia: chave errada: ";

}  // namespace oralix::frontend
