// Forward and backward scans over the program text, without building copies of the lines
// except for the SE lines whose condition must be read. Every scan counts the blocks of its
// kind nested inside the one it crosses.
#include "engine/block_scan.h"

#include "base/text.h"
#include "engine/conditions.h"
#include "engine/interpreter.h"
#include "engine/line_cache.h"

namespace oralix {

bool normalisedEquals(std::string_view line, std::string_view target) {
    std::string_view s = trim(line);
    size_t t = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ' ' && i > 0 && s[i - 1] == ' ') continue;  // a run of blanks counts as one
        if (t >= target.size() || upperChar(s[i]) != target[t]) return false;
        ++t;
    }
    return t == target.size();
}

bool firstWordIs(std::string_view line, std::string_view word) {
    std::string_view s = trim(line);
    size_t blank = s.find(' ');
    return blank != std::string_view::npos && equalsUpper(s.substr(0, blank), word);
}

namespace {

void normaliseInto(std::string_view line, std::string& out) {
    std::string_view s = trim(line);
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ' ' && i > 0 && s[i - 1] == ' ') continue;
        out += upperChar(s[i]);
    }
}

bool startsWithSe(std::string_view line) {
    std::string_view s = trim(line);
    return s.size() >= 3 && upperChar(s[0]) == 'S' && upperChar(s[1]) == 'E' && s[2] == ' ';
}

// A line beginning with "SE " opens a block when what follows is a well-formed condition with
// nothing after it; a SE line with an inline command opens nothing.
bool seOpensBlock(Interpreter& in, std::string_view line) {
    ScratchText normal(in.scratch);
    normaliseInto(line, *normal);
    // A condition that does not read is no failure of the line being run: its reason is dropped.
    bool hadReason = !in.run.failure.empty();
    Condition c = readCondition(in, std::string_view(*normal).substr(3));
    if (!hadReason) in.run.failure.clear();
    return c.wellFormed && c.rest.empty();
}

// What a forward scan looks for: the end line of its kind, the first word of the lines that
// open a loop of that kind (empty for SE blocks), and for a false SE block its own SENÃO too.
struct BlockKind {
    std::string_view endLine;
    std::string_view opening;
    bool stopAtElse = false;
};

BlockKind kindOfEnd(std::string_view endLine) {
    if (endLine == "FIM ENQUANTO") return {endLine, "ENQUANTO"};
    if (endLine == "FIM REPETE") return {endLine, "REPETE"};
    return {endLine, {}};
}

// From the line after the current one: the line that closes the block opened on the current
// line, counting the blocks of the same kind opened and closed in between; line count + 1 when
// it is never closed. `readConditions` tells that a SE line's condition was read: whether it
// is well-formed may depend on the lists that exist at the time of the scan.
int scanForward(Interpreter& in, const BlockKind& kind, bool& readConditions) {
    int count = in.program.lineCount();
    int depth = 1;
    for (int n = in.run.currentLine + 1; n <= count; ++n) {
        std::string_view line = in.program.line(n);
        if (normalisedEquals(line, kind.endLine)) {
            if (--depth == 0) return n;
        } else if (kind.stopAtElse && (normalisedEquals(line, "SENAO") || normalisedEquals(line, "SEN\xC3O"))) {
            if (depth == 1) return n;
        } else if (kind.opening.empty()) {
            if (startsWithSe(line)) {
                readConditions = true;
                if (seOpensBlock(in, line)) ++depth;
            }
        } else if (firstWordIs(line, kind.opening)) {
            ++depth;
        }
    }
    return count + 1;
}

}  // namespace

void skipFalseBlock(Interpreter& in) {
    bool readConditions = false;
    in.run.currentLine = scanForward(in, {"FIM SE", {}, true}, readConditions);
}

// The loops' scans depend only on the program text, so their results are remembered on the
// line they start from; so is a scan to "FIM SE" that met no SE line.
void skipToEnd(Interpreter& in, std::string_view endLine) {
    LineInfo& li = in.lineCache.info(in.run.currentLine, in.program.generation());
    // The callers pass the same few literals: comparing addresses first spares comparing texts.
    if (li.endKind.data() != endLine.data() && li.endKind != endLine) {
        bool readConditions = false;
        int found = scanForward(in, kindOfEnd(endLine), readConditions);
        if (readConditions) {
            in.run.currentLine = found;
            return;
        }
        li.endKind = endLine;
        li.endLine = found;
    }
    in.run.currentLine = li.endLine;
}

int findOpeningAbove(Interpreter& in, std::string_view word, std::string_view endLine) {
    LineInfo& li = in.lineCache.info(in.run.currentLine, in.program.generation());
    if (li.openingWord.data() != word.data() && li.openingWord != word) {
        // Each end line met on the way up closes a loop nested in this one.
        int found = 0;
        int depth = 0;
        for (int n = in.run.currentLine - 1; n >= 1; --n) {
            std::string_view line = in.program.line(n);
            if (firstWordIs(line, word)) {
                if (depth-- == 0) {
                    found = n;
                    break;
                }
            } else if (normalisedEquals(line, endLine)) {
                ++depth;
            }
        }
        li.openingWord = word;
        li.openingLine = found;
    }
    return li.openingLine;
}

}  // namespace oralix
