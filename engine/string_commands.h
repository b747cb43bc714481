// The handlers that change the text of one variable: appending, cutting and replacing text, Windows-1252/UTF-8 conversion, quoted-printable coding, and RANDOMIZA.
#pragma once

#include <string>
#include <string_view>

namespace oralix {

class System;

bool cmdConcatena(System& sys, std::string_view rest, int arg);
bool cmdCopia(System& sys, std::string_view rest, int arg);
bool cmdDeleta(System& sys, std::string_view rest, int arg);
bool cmdSubstitui(System& sys, std::string_view rest, int arg);
bool cmdRandomiza(System& sys, std::string_view rest, int arg);
bool cmdAnsiParaUtf8(System& sys, std::string_view rest, int arg);
bool cmdUtf8ParaAnsi(System& sys, std::string_view rest, int arg);
bool cmdAdQuoted(System& sys, std::string_view rest, int arg);
bool cmdRemoveQuoted(System& sys, std::string_view rest, int arg);

// The text transformations behind the commands, usable on their own.
// Every occurrence of `from` replaced by `to`, scanning from right to left so that a window may
// take in text inserted before (with from = "ab" and to = "b", "aab" becomes "b").
std::string replaceCascading(std::string_view text, std::string_view from, std::string_view to);
// UTF-8 (sequences of one to three bytes) to Windows-1252; empty when the text is malformed,
// truncated or holds a four-byte sequence.
std::string strictUtf8ToCp1252(std::string_view text);
// Quoted-printable: codes 0-31, "=" and 127-255 become "=" and two upper-case hex digits.
std::string quotedPrintableEncode(std::string_view text);
// "=" and two hex digits become that byte; a single "=" at the very end is dropped.
std::string quotedPrintableDecode(std::string_view text);

}  // namespace oralix
