// The operating system's error numbers told in Portuguese, for messages to the user (UTF-8,
// like the host's own texts and paths).
#pragma once

#include <string>

namespace oralix {

// What went wrong, as a short phrase that can follow a path: "não existe", "permissão negada"...
std::string systemErrorText(int error);

}  // namespace oralix
