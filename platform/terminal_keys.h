// Decoding what a terminal sends for keys (characters, control bytes, UTF-8 and the escape
// sequences of xterm-like terminals and the Linux console) into key events.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/key_event.h"

namespace oralix {

class TerminalKeyDecoder {
public:
    // Takes bytes read from the terminal; every complete key becomes events.
    void feed(std::string_view bytes, std::vector<KeyEvent>& out);
    // No byte followed for a while: an escape byte still waiting is the Escape key itself, and
    // an unfinished sequence is dropped.
    void timeout(std::vector<KeyEvent>& out);
    bool waiting() const { return !pending_.empty(); }

private:
    // Decodes one key at the front of pending_; the bytes it took, or 0 when more are needed.
    size_t decodeOne(std::vector<KeyEvent>& out);
    size_t decodeEscape(std::vector<KeyEvent>& out);

    std::string pending_;
};

}  // namespace oralix
