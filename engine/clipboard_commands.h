// TRANSFERE moves text between a variable and the clipboard; the clipboard as the commands read
// it, with what the desktop's clipboard lacks said once on standard error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace oralix {

class System;

// The clipboard's text, at most `limit` characters; empty when it holds none.
std::string clipboardText(System& sys, size_t limit);

bool cmdTransfere(System& sys, std::string_view rest, int arg);

}  // namespace oralix
