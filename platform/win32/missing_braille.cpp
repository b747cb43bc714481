// Braille on Windows: BrlAPI's daemon does not run there; the program acts as on a machine
// with no braille set up, where there is nothing to tell.
#include "platform/brlapi_display.h"

namespace oralix {

std::unique_ptr<BrailleDisplay> brailleOpen(std::string& reason, bool& noDaemon, int) {
    reason.clear();
    noDaemon = true;
    return nullptr;
}

bool brailleHostNamed() { return false; }

BrailleKey brailleKeyFromBrlapi(uint64_t) { return {}; }

}  // namespace oralix
