// The program: up to kMaxLines (5000) numbered text lines, stored unchanged and run straight from the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

class ProgramStore {
public:
    // The most lines a program may have; a longer script is refused before anything runs.
    static constexpr int kMaxLines = 5000;

    ProgramStore() : lines_(kMaxLines + 1) {}

    // Puts the text in slot n and makes n the line count. Numbers outside 1-kMaxLines are refused.
    bool storeLine(std::string_view text, int n);
    int lineCount() const { return count_; }
    void clear() { setCount(0); }
    // Line n (1-based); the empty text outside 1..lineCount.
    std::string_view line(int n) const {
        return (n >= 1 && n <= count_) ? std::string_view(lines_[static_cast<size_t>(n)]) : std::string_view();
    }
    // Changes whenever the text or the count changes, so that indexes built over the lines
    // know when to rebuild.
    uint64_t generation() const { return generation_; }

private:
    void setCount(int n) {
        count_ = n;
        ++generation_;
    }
    std::vector<std::string> lines_;
    int count_ = 0;
    uint64_t generation_ = 0;
};

}  // namespace oralix
