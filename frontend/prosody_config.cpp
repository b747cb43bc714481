// Reading the prosody file: one pass per section, each from the top of the text.
#include "frontend/prosody_config.h"

#include <algorithm>

#include "base/text.h"
#include "base/text_lines.h"

namespace oralix::frontend {

namespace {

// A header must equal a whole trimmed line byte for byte; these escapes are the file's
// Windows-1252 bytes.
constexpr std::string_view kDurationSection = "[DURA\xC7\xC3O]";
constexpr std::string_view kKeySection = "[CHAVES]";
constexpr std::string_view kRuleSection = "[PROS\xD3""DIA]";
// Names, classes and patterns longer than these lengths are cut, while a code must be exactly
// kCodeLength characters.
constexpr size_t kMaxPhonemeName = 2;
constexpr size_t kMaxClass = 2;
constexpr size_t kMaxPattern = 3;
constexpr size_t kCodeLength = 3;

std::string_view leftPart(std::string_view s, size_t n) { return s.substr(0, std::min(n, s.size())); }

// The trimmed lines of one section, comments left out; nothing when its header is missing.
std::optional<std::vector<std::string_view>> sectionLines(const std::vector<std::string_view>& lines,
                                                          std::string_view header) {
    // Only the first line equal to the header starts the section; a later copy starts with '[' and
    // so ends it.
    auto it = std::find_if(lines.begin(), lines.end(), [&](std::string_view l) { return trim(l) == header; });
    if (it == lines.end()) return std::nullopt;
    std::vector<std::string_view> out;
    for (++it; it != lines.end(); ++it) {
        std::string_view line = trim(*it);
        // The '[' test comes before the comment tests, so any bracketed line closes the section.
        if (!line.empty() && line.front() == '[') break;
        if (line.empty() || line.front() == '*' || line.front() == ';') continue;
        out.push_back(line);
    }
    return out;
}

struct Pair {
    std::string_view left, right;
};
// Only the first '=' splits the line, so the right side may itself contain '='.
std::optional<Pair> splitAtEquals(std::string_view line) {
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return Pair{trim(line.substr(0, equals)), trim(line.substr(equals + 1))};
}

class Reader {
public:
    explicit Reader(std::string_view text) : lines_(textLines(text)) {}

    ProsodyReading read() {
        // The calls short-circuit: a failing section stops the later ones, its message is the
        // last, and the configuration is kept only when all three sections succeed.
        if (durations() && keys() && rules()) reading_.config = std::move(config_);
        return std::move(reading_);
    }

private:
    // It returns false so that callers can return fail(...) directly; the offending line is
    // appended to the message.
    bool fail(std::string_view message, std::string_view line = {}) {
        reading_.messages.push_back(std::string(message) + std::string(line));
        return false;
    }

    bool durations() {
        auto section = sectionLines(lines_, kDurationSection);
        if (!section) return fail(kDurationsMissing);
        for (std::string_view line : *section) {
            auto pair = splitAtEquals(line);
            if (!pair) return fail(kBadPhoneme, line);
            std::optional<int32_t> ms = toInteger(pair->right);
            // A duration that is not a number is reported but is no failure; the entry gets 100
            // ms. Names are cut to two characters, so "abc" and "ab" both become "ab", and
            // durationMs takes the first of them.
            if (!ms) reading_.messages.push_back(std::string(kBadPhoneme) + std::string(line));
            config_.durations.push_back(
                {std::string(leftPart(pair->left, kMaxPhonemeName)), ms.value_or(ProsodyConfig::kDefaultDurationMs)});
        }
        return true;
    }

    bool keys() {
        auto section = sectionLines(lines_, kKeySection);
        if (!section) return fail(kKeysMissing);
        for (std::string_view line : *section) {
            auto pair = splitAtEquals(line);
            if (!pair) return fail(kBadKey, line);
            config_.keys.push_back({upperCase(pair->left), upperCase(leftPart(pair->right, kMaxClass))});
        }
        // stable_sort keeps the file order among equal keys, so the lower_bound in wordClass finds
        // the first one listed.
        std::stable_sort(config_.keys.begin(), config_.keys.end(),
                         [](const WordKey& a, const WordKey& b) { return a.key < b.key; });
        return true;
    }

    bool rules() {
        auto section = sectionLines(lines_, kRuleSection);
        if (!section) return fail(kSpecsMissing);
        for (std::string_view line : *section) {
            // The whole line is upper-cased, so keywords, patterns and codes are all upper case,
            // while a failure message quotes the line as written.
            std::string upper = upperCase(line);
            std::string_view rest = upper;
            bool ok = takeWordUpper(rest, "HERTZ=")      ? baseHertz(rest)
                      : takeWordUpper(rest, "TABHERTZ=") ? pitchTable(rest)
                                                         : rule(rest);
            if (!ok) return fail(kBadKey, line);
        }
        return true;
    }

    bool baseHertz(std::string_view value) {
        std::optional<int32_t> hertz = toInteger(value);
        if (!hertz) return false;
        config_.hertz = *hertz;
        return true;
    }

    // Exactly ten whole numbers: a shorter table would leave digits without a pitch unnoticed.
    bool pitchTable(std::string_view values) {
        std::array<int, 10> table{};
        size_t n = 0;
        for (;;) {
            size_t comma = values.find(',');
            std::optional<int32_t> v = toInteger(trim(values.substr(0, comma)));
            // The n == size test rejects an eleventh value before it could be written past the
            // table; for example, eleven values fail here, and nine fail after the loop.
            if (!v || n == table.size()) return false;
            table[n++] = *v;
            if (comma == std::string_view::npos) break;
            values.remove_prefix(comma + 1);
        }
        if (n != table.size()) return false;
        // The table is replaced only when it is complete, and a later TABHERTZ line overwrites an
        // earlier one.
        config_.pitchTable = table;
        return true;
    }

    // The code must have its three characters: the later stages read the token after them.
    bool rule(std::string_view line) {
        auto pair = splitAtEquals(line);
        if (!pair || pair->right.size() != kCodeLength) return false;
        IntonationRule s;
        // Example: "A|B = 123" gives previous "A", current "B" and next empty, which matches any
        // class. Each part is trimmed and cut to three characters, and text after a third '|' is
        // ignored.
        std::string* fields[] = {&s.previous, &s.current, &s.next};
        std::string_view patterns = pair->left;
        for (std::string* field : fields) {
            size_t bar = patterns.find('|');
            *field = std::string(leftPart(trim(patterns.substr(0, bar)), kMaxPattern));
            if (bar == std::string_view::npos) break;
            patterns.remove_prefix(bar + 1);
        }
        s.code = std::string(pair->right);
        config_.rules.push_back(std::move(s));
        return true;
    }

    std::vector<std::string_view> lines_;
    ProsodyConfig config_;
    ProsodyReading reading_;
};

}  // namespace

// This is a linear scan in file order, so the first exact match wins.
int ProsodyConfig::durationMs(std::string_view name) const {
    for (const PhonemeDuration& d : durations)
        if (d.name == name) return d.ms;
    return kDefaultDurationMs;
}

// lower_bound relies on keys being sorted by key, which keys() ensures; an absent word gives
// nothing.
std::optional<std::string_view> ProsodyConfig::wordClass(std::string_view upperWord) const {
    auto it = std::lower_bound(keys.begin(), keys.end(), upperWord,
                               [](const WordKey& k, std::string_view w) { return k.key < w; });
    if (it == keys.end() || it->key != upperWord) return std::nullopt;
    return it->wordClass;
}

ProsodyReading readProsodyConfig(const std::optional<std::string>& text) {
    // Without text the reading holds only the not-found message and no configuration.
    if (!text) {
        ProsodyReading reading;
        reading.messages.emplace_back(kProsodyNotFound);
        return reading;
    }
    return Reader(*text).read();
}

}  // namespace oralix::frontend
