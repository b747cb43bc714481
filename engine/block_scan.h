// Scans of the stored program for the lines that open, divide and close blocks. Forward scans
// compare lines trimmed, upper-cased and with runs of blanks shrunk to one; backward scans look
// at the first word of the trimmed, upper-cased line. Blocks nest: every scan counts the blocks
// of its own kind that it crosses, so it arrives at the line of its own block.
#pragma once

#include <string_view>

namespace oralix {

class Interpreter;

// True when the line, normalised with blank runs shrunk, equals `target` (upper-case, single blanks).
bool normalisedEquals(std::string_view line, std::string_view target);
// True when the first word of the trimmed line (the text before its first blank) is `word`.
bool firstWordIs(std::string_view line, std::string_view word);

// Skips the false part of a block SE on the current line: the current line becomes the
// block's own SENÃO or FIM SE, or the line after the last. SE lines with an inline command
// open no block.
void skipFalseBlock(Interpreter& in);
// The current line becomes the later line equal to `endLine` ("FIM SE", "FIM ENQUANTO" or
// "FIM REPETE") that closes the block of the current line, or the line after the last when
// there is none. For FIM SE the nested blocks are SE blocks; for the loops, lines whose first
// word is ENQUANTO or REPETE.
void skipToEnd(Interpreter& in, std::string_view endLine);
// The line above the current one whose first word is `word` ("ENQUANTO", "REPETE") and that
// opens the loop `endLine` closes on the current line, passing over the loops nested in it;
// 0 when there is none.
int findOpeningAbove(Interpreter& in, std::string_view word, std::string_view endLine);

}  // namespace oralix
