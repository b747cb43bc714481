// The handlers of CODBASE64, DECODBASE64, CODARQBASE64 and DECODARQBASE64: Base64 coding of a
// variable in place, and of files of any size, block by block.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdCodbase64(System& sys, std::string_view rest, int arg);
bool cmdDecodbase64(System& sys, std::string_view rest, int arg);
bool cmdCodarqbase64(System& sys, std::string_view rest, int arg);
bool cmdDecodarqbase64(System& sys, std::string_view rest, int arg);

}  // namespace oralix
