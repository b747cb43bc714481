// IMAGEM: a JPEG or BMP picture laid over the console's text at a pixel position, or removed.
#pragma once

#include <string_view>

namespace oralix {

class System;

bool cmdImagem(System& sys, std::string_view rest, int arg);

}  // namespace oralix
