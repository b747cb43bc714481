// Durations, pitch targets and the diphone check, one phoneme-list line at a time.
#include "frontend/prosody.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "base/text.h"
#include "frontend/phoneme_list.h"

namespace oralix::frontend {

namespace {

constexpr int kPlainFactor = 100;
constexpr int kStressFactor = 145;
constexpr double kMinDurationFactor = 0.1;
// Products such as 100 x 145 x 0.6 land a hair below the whole number in binary.
constexpr double kRoundingSlack = 1e-6;

enum WordState { AtWordStart = 0, InWord = 1, AtStress = 2, AfterStress = 3 };

// Whole numbers from any file stay far from overflow: products are taken in double precision and
// brought back within a range no duration or pitch comes near.
constexpr double kLargestValue = 1e12;
int64_t floorOf(double v) {
    return static_cast<int64_t>(std::clamp(std::floor(v + kRoundingSlack), -kLargestValue, kLargestValue));
}

class ProsodyPass {
public:
    ProsodyPass(const std::vector<std::string>& list, const ProsodyConfig& config, const DiphoneList& diphones,
                ProsodyFactors factors)
        : list_(list), config_(config), diphones_(diphones), factors_(factors) {}

    std::vector<std::string> run() {
        for (size_t i = 0; i < list_.size(); ++i) {
            const std::string& line = list_[i];
            if (line.empty()) {
                stress_ = kPlainFactor;
                current_.clear();
                add("");
            } else if (line.front() == ';') {
                marker(line);
            } else {
                bool last = i + 1 == list_.size() || list_[i + 1].empty();
                phoneme(line, last);
            }
        }
        return std::move(out_);
    }

private:
    void marker(std::string_view line) {
        size_t bar = line.find('|');
        code_ = std::string(line.substr(1, std::min<size_t>(3, bar == std::string_view::npos ? 3 : bar - 1)));
        std::string_view word = bar == std::string_view::npos ? std::string_view() : line.substr(bar + 1);
        wordLength_ = word.size() + 1;
        wordState_ = AtWordStart;
        add(";" + std::string(word));
    }

    void phoneme(std::string_view name, bool lastOfWord) {
        if (name.front() == kStressMark) {
            name.remove_prefix(1);
            if (!name.empty() && name.front() == kSyllableMark) name.remove_prefix(1);
            stress_ = kStressFactor;
            wordState_ = AtStress;
        } else if (name.front() == kSyllableMark) {
            name.remove_prefix(1);
            stress_ = kPlainFactor;
        }
        int64_t base;
        if (!name.empty() && name.front() == '_') {
            base = pauseMs(name);
            name = "_";
        } else {
            base = config_.durationMs(name);
            if (wordState_ < AtStress) {
                if (wordLength_ > 13)
                    base = base * 80 / 100;
                else if (wordLength_ > 9)
                    base = base * 90 / 100;
            }
        }
        current_ = std::string(name);
        std::string line = current_ + " ";
        appendDecimal(line, floorOf(base * stress_ * factors_.duration) / 100);
        line += pitchTargets(lastOfWord);
        add(std::move(line));
    }

    // "_" alone is 100 ms, "_ 250" 250 ms; any other pause ("_,", "__") has its table entry.
    int pauseMs(std::string_view name) const {
        if (name == "_") return ProsodyConfig::kDefaultDurationMs;
        if (name.size() > 2 && name[1] == ' ')
            if (std::optional<int32_t> ms = toInteger(name.substr(2))) return *ms;
        return config_.durationMs(name);
    }

    std::string pitchTargets(bool lastOfWord) {
        std::string targets;
        bool stressed = false;
        if (wordState_ == AtWordStart) {
            appendTarget(targets, 50, 0);
            wordState_ = InWord;
        }
        if (wordState_ == AtStress) {
            appendTarget(targets, 80, 1);
            wordState_ = AfterStress;
            stressed = true;
        }
        // On a stressed last phoneme the word's final pitch comes after the stress's, at its end.
        if (lastOfWord && wordState_ == AfterStress) appendTarget(targets, stressed ? 100 : 50, 2);
        return targets;
    }

    void appendTarget(std::string& targets, int position, size_t digitIndex) const {
        if (digitIndex >= code_.size() || !isDigit(code_[digitIndex])) return;
        int64_t percent = config_.pitchTable[static_cast<size_t>(code_[digitIndex] - '0')];
        if (percent == 0) return;
        targets += ' ';
        appendDecimal(targets, position);
        targets += ' ';
        appendDecimal(targets, floorOf(percent * factors_.pitch * config_.hertz) / 100);
    }

    // Adds a line, first bridging a diphone the voice lacks between the previous phoneme and
    // the current one.
    void add(std::string line) {
        // Between words the current phoneme is empty and the previous one is kept, so that a
        // word's first phoneme is checked against the last one of the word before.
        if (!current_.empty()) {
            if (!diphones_.contains(previous_, current_)) {
                if (previous_ == "r2" && diphones_.contains("r2", "_"))
                    out_.emplace_back("_ 50");
                else if (diphones_.contains(previous_, "y"))
                    out_.emplace_back("y 50");
                else
                    out_.emplace_back("_ 50");
            }
            if (!line.empty()) previous_ = current_;
        }
        out_.push_back(std::move(line));
    }

    const std::vector<std::string>& list_;
    const ProsodyConfig& config_;
    const DiphoneList& diphones_;
    ProsodyFactors factors_;
    std::vector<std::string> out_;
    int stress_ = kPlainFactor;
    int wordState_ = AtWordStart;
    std::string code_;
    size_t wordLength_ = 0;
    std::string current_;
    std::string previous_ = "_";
};

}  // namespace

double pitchFactorFor(int pitchSetting) { return (pitchSetting + 11) / 11.0; }

double durationFactorFor(int speedSetting) { return std::max(0.8 - speedSetting / 15.0, kMinDurationFactor); }

std::vector<std::string> engineLines(const std::vector<std::string>& phonemeList, const ProsodyConfig& config,
                                     const DiphoneList& diphones, ProsodyFactors factors) {
    return ProsodyPass(phonemeList, config, diphones, factors).run();
}

}  // namespace oralix::frontend
