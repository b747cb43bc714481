// Integer expressions: reading them from the text (recording their operations on request) and
// evaluating recorded operations.
//
//   expression = term { ("+" | "-") term }
//   term       = factor { ("*" | "/") factor }
//   factor     = number | variable | "(" expression ")" | "-" factor
//
// An operator with no operand after it is ignored unless the next token is an operator of the
// same level, which makes the expression fail: "3*)" is 3, "3**2" and "3++2" fail.
#include "engine/expression.h"

#include "base/text.h"
#include "engine/interpreter.h"

namespace oralix {

namespace {

enum class Tok { End, Number, Variable, Open, Close, Plus, Minus, Times, Divide, Invalid };

struct Token {
    Tok kind = Tok::End;
    int64_t value = 0;
    int slot = 0;       // of a variable
    size_t length = 0;  // characters the token takes after the skipped blanks
};

class Parser {
public:
    Parser(Interpreter& in, std::string_view text, std::vector<ExprOp>* record)
        : in_(in), text_(text), record_(record) {}

    std::optional<int64_t> expression(int depth);
    std::string_view rest() const { return text_; }
    // True when a variable was met that did not hold a whole number: the way the text parsed
    // then depended on the variables' values, so the operations recorded cannot be reused.
    bool valueDependent() const { return valueDependent_; }

private:
    std::optional<int64_t> term(int depth);
    std::optional<int64_t> factor(int depth);
    const Token& peek();
    void consume() {
        text_.remove_prefix(peeked_.length);
        havePeek_ = false;
    }
    static bool startsFactor(Tok t) { return t == Tok::Number || t == Tok::Variable || t == Tok::Open || t == Tok::Minus; }

    void emit(ExprOp::Kind kind, int64_t value = 0, int slot = 0) {
        if (record_) record_->push_back({kind, slot, value});
    }

    Interpreter& in_;
    std::string_view text_;
    std::vector<ExprOp>* record_;
    Token peeked_;
    bool havePeek_ = false;
    bool valueDependent_ = false;
};

// Nesting deeper than this is refused, so that a hostile line cannot exhaust the stack.
constexpr int kMaxDepth = 200;

const Token& Parser::peek() {
    if (havePeek_) return peeked_;
    havePeek_ = true;
    text_ = trimLeft(text_);
    Token t;
    if (text_.empty()) {
        t.kind = Tok::End;
    } else {
        char c = text_[0];
        t.length = 1;
        switch (c) {
        case '(': t.kind = Tok::Open; break;
        case ')': t.kind = Tok::Close; break;
        case '+': t.kind = Tok::Plus; break;
        case '-': t.kind = Tok::Minus; break;
        case '*': t.kind = Tok::Times; break;
        case '/': t.kind = Tok::Divide; break;
        default:
            if (isDigit(c)) {
                // A literal beyond 32 bits wraps.
                uint32_t v = 0;
                size_t n = 0;
                while (n < text_.size() && isDigit(text_[n])) v = v * 10u + static_cast<uint32_t>(text_[n++] - '0');
                t.kind = Tok::Number;
                t.value = static_cast<int32_t>(v);
                t.length = n;
            } else if (isAsciiLetter(c) || c == '$') {
                t.kind = Tok::Invalid;
                int slot = -1;
                if (c == '$') {
                    size_t n = 1;
                    while (n < text_.size() && (isAsciiLetter(text_[n]) || isDigit(text_[n]))) ++n;
                    if (n > 1) {
                        slot = in_.vars.namedSlot(text_.substr(1, n - 1));
                        t.length = n;
                    }
                } else {
                    slot = Variables::letterSlot(c);
                }
                if (slot >= 0) {
                    if (auto v = in_.vars.integer(slot)) {
                        t.kind = Tok::Variable;
                        t.value = *v;
                        t.slot = slot;
                    }
                }
                if (t.kind == Tok::Invalid) {
                    // A named variable that does not hold a whole number (or has no slot) makes
                    // the parse depend on values; a lone "$" does not.
                    if (c != '$' || t.length > 1) valueDependent_ = true;
                    t.length = 0;  // an invalid token is left for the caller
                }
            } else {
                t.kind = Tok::Invalid;
                t.length = 0;
            }
        }
    }
    peeked_ = t;
    return peeked_;
}

std::optional<int64_t> Parser::factor(int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    Token t = peek();
    switch (t.kind) {
    case Tok::Number:
        consume();
        emit(ExprOp::Const, t.value);
        return t.value;
    case Tok::Variable:
        consume();
        emit(ExprOp::Var, 0, t.slot);
        return t.value;
    case Tok::Minus: {
        consume();
        auto v = factor(depth + 1);
        if (!v) return std::nullopt;
        emit(ExprOp::Neg);
        return static_cast<int64_t>(0 - static_cast<uint64_t>(*v));
    }
    case Tok::Open: {
        consume();
        auto v = expression(depth + 1);
        if (!v || peek().kind != Tok::Close) return std::nullopt;
        consume();
        return v;
    }
    default: return std::nullopt;
    }
}

std::optional<int64_t> Parser::term(int depth) {
    auto left = factor(depth);
    if (!left) return std::nullopt;
    for (;;) {
        Tok op = peek().kind;
        if (op != Tok::Times && op != Tok::Divide) return left;
        consume();
        Tok next = peek().kind;
        if (!startsFactor(next)) {
            if (next == Tok::Times || next == Tok::Divide) return std::nullopt;
            continue;  // the operator is ignored and the left value stands
        }
        auto right = factor(depth);
        if (!right) return std::nullopt;
        emit(op == Tok::Times ? ExprOp::Mul : ExprOp::Div);
        if (op == Tok::Times) {
            left = static_cast<int64_t>(static_cast<uint64_t>(*left) * static_cast<uint64_t>(*right));
        } else {
            if (*right == 0) return fail(in_, "divis\xE3o por zero"), std::nullopt;
            if (*right == -1) left = static_cast<int64_t>(0 - static_cast<uint64_t>(*left));
            else left = *left / *right;
        }
    }
}

std::optional<int64_t> Parser::expression(int depth) {
    auto left = term(depth);
    if (!left) return std::nullopt;
    for (;;) {
        Tok op = peek().kind;
        if (op != Tok::Plus && op != Tok::Minus) return left;
        consume();
        Tok next = peek().kind;
        if (!startsFactor(next)) {
            if (next == Tok::Plus) return std::nullopt;
            continue;
        }
        auto right = term(depth);
        if (!right) return std::nullopt;
        emit(op == Tok::Plus ? ExprOp::Add : ExprOp::Sub);
        uint64_t a = static_cast<uint64_t>(*left), b = static_cast<uint64_t>(*right);
        left = static_cast<int64_t>(op == Tok::Plus ? a + b : a - b);
    }
}

}  // namespace

std::optional<int64_t> evaluateExpression(Interpreter& in, std::string_view& text) {
    Parser p(in, text, nullptr);
    auto v = p.expression(0);
    if (v) text = p.rest();
    return v;
}

std::optional<int64_t> evaluateExpressionRecording(Interpreter& in, std::string_view& text, std::vector<ExprOp>& ops,
                                                   bool& reusable) {
    ops.clear();
    Parser p(in, text, &ops);
    auto v = p.expression(0);
    if (v) text = p.rest();
    reusable = v && !p.valueDependent();
    return v;
}

CompiledResult evaluateCompiled(const std::vector<ExprOp>& ops, Variables& vars, int64_t& result) {
    int64_t stack[64];
    size_t top = 0;
    for (const ExprOp& op : ops) {
        switch (op.kind) {
        case ExprOp::Const:
        case ExprOp::Var: {
            if (top == 64) return CompiledResult::Fallback;
            int64_t v = op.value;
            if (op.kind == ExprOp::Var) {
                auto n = vars.integer(op.slot);
                if (!n) return CompiledResult::Fallback;
                v = *n;
            }
            stack[top++] = v;
            break;
        }
        case ExprOp::Neg: stack[top - 1] = static_cast<int64_t>(0 - static_cast<uint64_t>(stack[top - 1])); break;
        default: {
            uint64_t b = static_cast<uint64_t>(stack[--top]);
            uint64_t a = static_cast<uint64_t>(stack[top - 1]);
            int64_t& r = stack[top - 1];
            if (op.kind == ExprOp::Add) r = static_cast<int64_t>(a + b);
            else if (op.kind == ExprOp::Sub) r = static_cast<int64_t>(a - b);
            else if (op.kind == ExprOp::Mul) r = static_cast<int64_t>(a * b);
            else {
                int64_t d = static_cast<int64_t>(b);
                if (d == 0) return CompiledResult::Failed;
                r = d == -1 ? static_cast<int64_t>(0 - a) : static_cast<int64_t>(a) / d;
            }
        }
        }
    }
    if (top != 1) return CompiledResult::Fallback;
    result = stack[0];
    return CompiledResult::Ok;
}

}  // namespace oralix
