// The console's output mirror (standard output in headless mode) made readable as a stream:
// text written where the last mirrored text ended continues its line, as written; text written
// somewhere else on the screen (a menu row, a field placed by the script) starts a line of its
// own, and the blanks that padded the row before are dropped. What a reader of the stream meets
// is then one line per row that was written, not every row of a menu run together.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/console_io.h"

namespace oralix {

class OutputMirror {
public:
    explicit OutputMirror(ConsoleOutput& output) : output_(output) {}

    // Text as written to the console; `elsewhere` when it goes to another place than where the
    // last mirrored text ended (the cursor was moved in between).
    void write(std::string_view text, bool elsewhere);
    void flush() { output_.flush(); }

private:
    void emitHeldBlanks();

    ConsoleOutput& output_;
    bool atLineStart_ = true;     // nothing written since the last line feed
    bool breakPending_ = false;   // the next visible text starts a new line
    size_t heldBlanks_ = 0;       // blanks not passed on yet: they may end a row
};

}  // namespace oralix
