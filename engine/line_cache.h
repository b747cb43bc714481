// What the interpreter remembers about each stored line between runs of it: the command the
// line calls, the lines its block scans arrive at, and its parenthesised expressions compiled to
// operations. Everything here depends only on the line texts (and, for expressions, on the
// variable names), so it is rebuilt when the program or the variables are reset, and it never
// changes what a script can observe: the first run of a line goes the long way and fills it.
// Every run of a line is its first when remembering is off.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/command_table.h"
#include "engine/expression.h"
#include "engine/program_store.h"

namespace oralix {

struct CompiledValue {
    uint32_t offset = 0;  // where "(" stands in the line
    uint32_t length = 0;  // characters up to and including the ")"
    uint64_t epoch = 0;   // the variables' epoch the slots belong to
    std::vector<ExprOp> ops;
};

// A command's operands as read on an earlier run of the line, for the commands loops run most.
struct CommandForm {
    enum Kind : uint8_t { None, AssignExpression, AssignText, Repeat, Jump };
    Kind kind = None;
    uint64_t epoch = 0;  // the variables' epoch the slots belong to
    int slot = 0;        // the target variable
    size_t value = 0;    // AssignExpression: index of the compiled expression in the line's values;
                         // AssignText: where the value starts in the operands
    int valueForm = 0;   // AssignText: keyword, value or function word
    bool limitIsVariable = false;  // Repeat: the limit is a variable's slot, or a number
    int limitSlot = 0;
    int32_t limitNumber = 0;
    int target = 0;  // Jump: the line of the label written after "@"
};

struct LineInfo {
    uint64_t generation = ~uint64_t{0};
    bool dispatchKnown = false;  // isCommand, entry, word and rest are filled in
    bool isCommand = false;
    const CommandEntry* entry = nullptr;  // nullptr for an unknown word
    std::string word;                     // upper-cased by the ASCII rule
    std::string_view rest;                // trimmed, inside the stored text
    // Block scans that started on this line: the word or end line sought and the line found.
    std::string_view openingWord;
    int openingLine = 0;
    std::string_view endKind;
    int endLine = 0;
    std::vector<CompiledValue> values;
    CommandForm form;
};

class LineCache {
public:
    LineCache() : lines_(ProgramStore::kMaxLines + 2) {}

    // The record of line n, emptied first when the program changed since it was filled.
    LineInfo& info(int n, uint64_t generation) {
        // A line number outside the store gets a record that is forgotten at once.
        bool outside = n < 0 || static_cast<size_t>(n) >= lines_.size() - 1;
        LineInfo& li = lines_[outside ? lines_.size() - 1 : static_cast<size_t>(n)];
        if (outside) li.generation = ~uint64_t{0};
        if (li.generation != generation) empty(li, generation);
        return li;
    }

    // With remembering off, every run of a line is read from its text as its first run is. The
    // suite runs its tables of scripts both ways, so that the later runs, which take the short
    // way, cannot drift from the first.
    void setRemembering(bool on) { remembering_ = on; }

private:
    // Kept out of line, so that info() stays small where the interpreter runs every line.
    void empty(LineInfo& li, uint64_t generation);

    std::vector<LineInfo> lines_;
    bool remembering_ = true;
};

}  // namespace oralix
