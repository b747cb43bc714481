// Windows' own text (UTF-16, in wide strings) and the UTF-8 the platform layer hands out.
#pragma once

#include <string>
#include <string_view>

namespace oralix {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD, as Windows converts it.
std::string utf8FromWide(std::wstring_view text);

}  // namespace oralix

namespace oralix {

// UTF-8 to UTF-16 (ill-formed bytes become U+FFFD), for the wide-character calls.
std::wstring wideFromUtf8(std::string_view text);

}  // namespace oralix
