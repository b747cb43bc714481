// Conversion between the program's Windows-1252 text and UTF-8, used only at the edges
// (terminal, files of scripts, logs, command-line arguments).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace oralix {

// Windows-1252 bytes to UTF-8. The five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to
// the C1 control characters of the same number, so that every byte survives a round trip.
std::string cp1252ToUtf8(std::string_view text);
void appendCp1252AsUtf8(std::string& out, unsigned char byte);
// The Unicode code point of one Windows-1252 byte.
uint32_t cp1252CodePoint(unsigned char byte);
// One Unicode code point (up to U+10FFFF) appended in UTF-8.
void appendUtf8(std::string& out, uint32_t codePoint);

// True when the text is well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);
bool hasNonAscii(std::string_view text);

// UTF-8 to Windows-1252; characters that have no Windows-1252 form become '?'.
// Malformed sequences are taken byte by byte.
std::string utf8ToCp1252(std::string_view text);

// Latin-1 (ISO 8859-1, as X11 texts of type STRING are) to UTF-8, and Windows-1252 to Latin-1:
// the characters Latin-1 lacks (the euro sign, curly quotes...) become '?'.
std::string latin1ToUtf8(std::string_view text);
std::string cp1252ToLatin1(std::string_view text);

// Text from outside that may come in either encoding (arguments, other programs' output, files
// written by either side): well-formed UTF-8 is taken as UTF-8, anything else as Windows-1252.
std::string utf8FromEither(std::string_view text);
std::string cp1252FromEither(std::string_view text);

}  // namespace oralix
