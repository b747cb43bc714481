// Reading and evaluating conditions.
#include "engine/conditions.h"

#include "base/text.h"
#include "engine/interpreter.h"
#include "engine/operands.h"

namespace oralix {

namespace {

enum class Op { Ge, Le, ExactEq, Ne, Contains, StartsWith, EndsWith, In, Eq, Lt, Gt };

struct OpWord {
    std::string_view text;
    Op op;
};
// Tested in this order: the first that the text begins with is the operator.
constexpr OpWord kOperators[] = {
    {">=", Op::Ge},         {"<=", Op::Le},        {"==", Op::ExactEq}, {"<>", Op::Ne},
    {"*=*", Op::Contains},  {"=*", Op::StartsWith}, {"*=", Op::EndsWith}, {"EM", Op::In},
    {"=", Op::Eq},          {"<", Op::Lt},         {">", Op::Gt},
};

constexpr size_t kFormDigits = 21;

bool allDigits(std::string_view s) {
    for (char c : s)
        if (!isDigit(c)) return false;
    return true;
}

// The comparison form seen as (leading zeros, text): all-digit texts keep their last 21 digits
// behind enough zeros to make 21.
struct Form {
    size_t zeros = 0;
    std::string_view text;
    bool upper = true;  // compare the text upper-cased
};

Form formOf(std::string_view s) {
    Form f;
    if (allDigits(s)) {
        if (s.size() >= kFormDigits) s = s.substr(s.size() - kFormDigits);
        // Twenty zeros go in front and the last 21 characters remain, so the empty text is
        // only twenty zeros: one shorter than the form of "0", and smaller than it.
        f.zeros = s.empty() ? kFormDigits - 1 : kFormDigits - s.size();
        f.upper = false;
    }
    f.text = s;
    return f;
}

char formAt(const Form& f, size_t i) { return i < f.zeros ? '0' : upperChar(f.text[i - f.zeros]); }

int compare(const Form& a, const Form& b) {
    size_t na = a.zeros + a.text.size(), nb = b.zeros + b.text.size();
    size_t n = na < nb ? na : nb;
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(formAt(a, i)), y = static_cast<unsigned char>(formAt(b, i));
        if (x != y) return x < y ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

bool evaluate(Op op, std::string_view l, std::string_view r) {
    switch (op) {
    case Op::ExactEq: return l == r;
    case Op::Contains: return !r.empty() && l.find(r) != std::string_view::npos;
    case Op::StartsWith: return !r.empty() && l.substr(0, r.size()) == r;
    case Op::EndsWith: return !r.empty() && l.size() >= r.size() && l.substr(l.size() - r.size()) == r;
    default: break;
    }
    int c = compareForms(l, r);
    switch (op) {
    case Op::Eq: return c == 0;
    case Op::Lt: return c < 0;
    case Op::Gt: return c > 0;
    case Op::Le: return c <= 0;
    case Op::Ge: return c >= 0;
    case Op::Ne: return c != 0;
    default: return false;
    }
}

}  // namespace

int compareForms(std::string_view l, std::string_view r) { return compare(formOf(l), formOf(r)); }

Condition readCondition(Interpreter& in, std::string_view text) {
    Condition result;
    std::string_view s = trim(text);
    bool negate = false;
    if (startsWithUpper(s, "N\xC3O") || startsWithUpper(s, "NAO")) {
        negate = true;
        s = trim(s.substr(3));
        if (s.empty()) return result;
    }
    ScratchText left(in.scratch);
    if (!readValue(in, s, *left) || s.empty()) return result;
    const OpWord* found = nullptr;
    for (const auto& w : kOperators) {
        if (w.op == Op::In ? startsWithUpper(s, w.text) : s.substr(0, w.text.size()) == w.text) {
            found = &w;
            break;
        }
    }
    if (!found) return result;
    s = trim(s.substr(found->text.size()));
    if (s.empty()) return result;

    if (found->op == Op::In) {
        std::string_view name;
        if (!readBracketed(s, name)) return result;
        const Lists::List* list = in.lists.find(name);
        if (!list) return result;
        bool truth = false;
        // A negated EM is decided item by item: true as soon as one item differs.
        for (const auto& item : list->items) {
            bool equal = compareForms(*left, item) == 0;
            if (equal != negate) {
                truth = true;
                break;
            }
        }
        result.truth = truth;
    } else {
        ScratchText right(in.scratch);
        if (!readValue(in, s, *right)) return result;
        result.truth = evaluate(found->op, *left, *right) != negate;
    }
    result.wellFormed = true;
    result.rest = trim(s);
    return result;
}

}  // namespace oralix
