// Operand readers shared by every command: values, variables, channels, bracketed names and the
// integer expressions in parentheses. Each takes the rest of a line, removes what it read from
// the front and skips the blanks after it; on failure the rest is left as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oralix {

class Interpreter;

// Reasons for failures that many commands share (see fail()).
inline constexpr std::string_view kMissingValueAfterVariable = "falta o valor depois da vari\xE1vel";
inline constexpr std::string_view kSurplusText = "texto a mais: ";

// A number literal, a string literal, a named or letter variable, or "(" expression ")".
// readValue replaces `out`; appendValue adds to it.
bool readValue(Interpreter& in, std::string_view& rest, std::string& out);
bool appendValue(Interpreter& in, std::string_view& rest, std::string& out);
// The target of a command: "$name" or one letter not followed by a letter or digit.
// Returns the slot, or -1.
int readVariable(Interpreter& in, std::string_view& rest);
// "#" and one digit, then a blank or the end. Returns the digit, or -1.
int readChannel(std::string_view& rest);
// "[" text "]"; the blanks after the "]" are not skipped.
bool readBracketed(std::string_view& rest, std::string_view& out);
// readValue followed by toInteger, without building the text where it is not needed. False when
// no value could be read; `number` is empty when the value is not a whole number.
bool readIntegerValue(Interpreter& in, std::string_view& rest, std::optional<int32_t>& number);
// The value of "(" expression ")" at the front of `rest` (which starts at the "("), using and
// filling the compiled form when the text is part of the line being run. On success `rest` is
// past the ")" (blanks after it not skipped).
std::optional<int64_t> parenthesisedValue(Interpreter& in, std::string_view& rest);

}  // namespace oralix
