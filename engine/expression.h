// Integer expressions: + - * / and parentheses over numbers and variables, in 64-bit wrapping
// arithmetic. An expression is read from the text, optionally recording the operations it
// performed; the recorded operations can then be evaluated again without the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace oralix {

class Interpreter;
class Variables;

// An integer expression as a sequence of operations on a stack.
struct ExprOp {
    enum Kind : uint8_t { Const, Var, Neg, Add, Sub, Mul, Div };
    Kind kind;
    int slot = 0;
    int64_t value = 0;
};

// An integer expression at the front of `text`; what cannot continue it is left in `text`.
std::optional<int64_t> evaluateExpression(Interpreter& in, std::string_view& text);
// The same, recording the operations; `reusable` tells whether they hold for any later values of
// the variables (false when a variable that did not hold a whole number shaped the parse).
std::optional<int64_t> evaluateExpressionRecording(Interpreter& in, std::string_view& text, std::vector<ExprOp>& ops,
                                                   bool& reusable);

enum class CompiledResult { Ok, Failed, Fallback };

// Evaluates recorded operations with the same arithmetic as the reading above. Failed on a
// division by zero; Fallback when a variable no longer holds a whole number: the text must then
// be read again, since such a variable changes how the expression parses.
CompiledResult evaluateCompiled(const std::vector<ExprOp>& ops, Variables& vars, int64_t& result);

}  // namespace oralix
