// The condition reader of SE and ENQUANTO:  [NÃO|NAO] value operator operand [rest]
#pragma once

#include <string_view>

namespace oralix {

class Interpreter;

struct Condition {
    bool wellFormed = false;
    bool truth = false;
    std::string_view rest;  // what follows the condition, trimmed
};

Condition readCondition(Interpreter& in, std::string_view text);

// Orders two texts as the ordering comparisons do: upper-cased, and all-digit texts (the empty
// text included) padded with zeros so that whole numbers compare by value; the empty text
// becomes twenty zeros, smaller than "0". <0, 0 or >0.
int compareForms(std::string_view l, std::string_view r);

}  // namespace oralix
