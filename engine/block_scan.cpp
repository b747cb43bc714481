// Forward and backward scans over the program text, without building copies of the lines
// except for the SE lines whose condition must be read.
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

// A line that opens a nested block: "SE " and a well-formed condition with nothing after it.
bool opensBlock(Interpreter& in, std::string_view line) {
    std::string_view s = trim(line);
    if (s.size() < 3 || upperChar(s[0]) != 'S' || upperChar(s[1]) != 'E' || s[2] != ' ') return false;
    ScratchText normal(in.scratch);
    normaliseInto(s, *normal);
    Condition c = readCondition(in, std::string_view(*normal).substr(3));
    return c.wellFormed && c.rest.empty();
}

}  // namespace

void skipFalseBlock(Interpreter& in) {
    int count = in.program.lineCount();
    int depth = 1;
    for (int n = in.run.currentLine + 1; n <= count; ++n) {
        std::string_view line = in.program.line(n);
        if (normalisedEquals(line, "FIM SE")) {
            if (--depth == 0) {
                in.run.currentLine = n;
                return;
            }
        } else if (normalisedEquals(line, "SENAO") || normalisedEquals(line, "SEN\xC3O")) {
            if (depth == 1) {
                in.run.currentLine = n;
                return;
            }
        } else if (opensBlock(in, line)) {
            ++depth;
        }
    }
    in.run.currentLine = count + 1;
}

// These two scans depend only on the program text, so their results are remembered on the
// line they start from.
void skipToEnd(Interpreter& in, std::string_view endLine) {
    LineInfo& li = in.lineCache.info(in.run.currentLine, in.program.generation());
    // The callers pass the same few literals: comparing addresses first spares comparing texts.
    if (li.endKind.data() != endLine.data() && li.endKind != endLine) {
        int count = in.program.lineCount();
        int found = count + 1;
        for (int n = in.run.currentLine + 1; n <= count; ++n) {
            if (normalisedEquals(in.program.line(n), endLine)) {
                found = n;
                break;
            }
        }
        li.endKind = endLine;
        li.endLine = found;
    }
    in.run.currentLine = li.endLine;
}

int findOpeningAbove(Interpreter& in, std::string_view word) {
    LineInfo& li = in.lineCache.info(in.run.currentLine, in.program.generation());
    if (li.openingWord.data() != word.data() && li.openingWord != word) {
        int found = 0;
        for (int n = in.run.currentLine - 1; n >= 1; --n) {
            if (firstWordIs(in.program.line(n), word)) {
                found = n;
                break;
            }
        }
        li.openingWord = word;
        li.openingLine = found;
    }
    return li.openingLine;
}

}  // namespace oralix
