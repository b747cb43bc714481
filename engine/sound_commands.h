// The handlers of TOCA, MCI and MENSAGEM: media files and message waves through the media command
// strings.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdToca(System& sys, std::string_view rest, int arg);
bool cmdMci(System& sys, std::string_view rest, int arg);
bool cmdMensagem(System& sys, std::string_view rest, int arg);

}  // namespace oralix
