// Evaluation of compiled expressions, with the same 64-bit wrapping arithmetic as the parser.
#include "engine/line_cache.h"

#include "engine/variables.h"

namespace oralix {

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
