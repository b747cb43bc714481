// SOMA, SUBTRAI, MULTIPLICA and DIVIDE: 32-bit whole-number arithmetic on a variable; results
// that leave the 32-bit range wrap around.
#include "engine/arithmetic_commands.h"

#include <cstdint>

#include "base/text.h"
#include "engine/operands.h"
#include "engine/system.h"

namespace oralix {

namespace {

enum Operation { kAdd = 0, kSubtract = 1, kMultiply = 2, kDivide = 3 };

constexpr std::string_view kDivisionByZero = "Divis\xE3o por zero";

int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Where the number at the end of a text begins: the longest run of digits at the end, with one
// "-" right before it (a "-" at the very end counts too).
size_t trailingNumberStart(std::string_view text) {
    size_t start = text.size();
    while (start > 0 && isDigit(text[start - 1])) --start;
    if (start > 0 && text[start - 1] == '-') --start;
    return start;
}

// SOMA: adds to the number at the end of the variable's text, keeping what stands before it
// ("item9" becomes "item10"; a text without a trailing number counts as ending in 0).
bool add(System& sys, std::string_view rest) {
    Interpreter& in = sys.interp;
    int slot = readVariable(in, rest);
    if (slot < 0) return false;
    if (rest.empty()) return fail(in, kMissingValueAfterVariable);
    std::optional<int32_t> n;
    if (!readIntegerValue(in, rest, n) || !n) return false;
    const std::string& text = in.vars.text(slot);
    size_t start = trailingNumberStart(text);
    std::string_view number = std::string_view(text).substr(start);
    int32_t k = 0;
    if (!number.empty() && number != "-") {
        // A trailing number too long for 32 bits is refused rather than cut short.
        auto v = toInteger(number);
        if (!v) return fail(in, "n\xFAmero grande demais no fim da vari\xE1vel: ", number);
        k = *v;
    }
    int32_t sum = wrap(static_cast<int64_t>(k) + *n);
    if (start == 0) {
        in.vars.setInteger(slot, sum);
    } else {
        ScratchText result(in.scratch);
        result->assign(text, 0, start);
        appendDecimal(*result, sum);
        in.vars.setText(slot, *result);
    }
    return true;
}

}  // namespace

bool cmdArithmetic(System& sys, std::string_view rest, int arg) {
    if (arg == kAdd) return add(sys, rest);
    Interpreter& in = sys.interp;
    int slot = readVariable(in, rest);
    if (slot < 0) return false;
    if (rest.empty()) return fail(in, kMissingValueAfterVariable);
    std::optional<int32_t> a = in.vars.integer(slot);
    if (!a) return fail(in, "a vari\xE1vel n\xE3o guarda um n\xFAmero inteiro: ", in.vars.text(slot));
    std::optional<int32_t> b;
    if (!readIntegerValue(in, rest, b) || !b) return false;
    int64_t x = *a, y = *b, result;
    switch (arg) {
    case kSubtract: result = x - y; break;
    case kMultiply: result = x * y; break;
    case kDivide:
        if (y == 0) {
            sys.speech.speakWriteLine(kDivisionByZero);
            return fail(in, "divis\xE3o por zero");
        }
        result = x / y;  // in 64 bits, so -2147483648 / -1 wraps instead of trapping
        break;
    default: return false;
    }
    in.vars.setInteger(slot, wrap(result));
    // Text after the value is an error, found only after the variable has been changed.
    return rest.empty() || fail(in, kSurplusText, rest);
}

}  // namespace oralix
