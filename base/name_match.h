// Names compared the way Windows compares file and program names: without regard to the case of
// letters, accented letters included (ã = Ã, Ç = ç, é = É, š = Š, ÿ = Ÿ), but never without regard
// to accents (ã and a stay different, as do ç and c). Signs that look like letters but have no
// case (÷, ×, ß, ª, º) stay themselves.
#pragma once

#include <string>
#include <string_view>

namespace oralix {

// The folded (upper-case) form of one Windows-1252 character.
char foldNameChar(char c);
// A Windows-1252 name folded character by character.
std::string foldName(std::string_view name);
bool sameName(std::string_view a, std::string_view b);

// A host name in UTF-8 folded by the same rule: the letters of Windows-1252 fold, every other
// character (and any byte that is not well-formed UTF-8) stays as it is, so that names outside
// Windows-1252 never become equal by accident.
std::string foldUtf8Name(std::string_view name);
bool sameUtf8Name(std::string_view a, std::string_view b);

}  // namespace oralix
