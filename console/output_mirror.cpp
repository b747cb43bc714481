// The output mirror's line breaks between rows and its dropping of padding blanks.
#include "console/output_mirror.h"

#include <string>

namespace oralix {

void OutputMirror::emitHeldBlanks() {
    if (heldBlanks_ == 0) return;
    output_.write(std::string(heldBlanks_, ' '));
    heldBlanks_ = 0;
}

void OutputMirror::write(std::string_view text, bool elsewhere) {
    if (elsewhere) {
        heldBlanks_ = 0;  // they padded the row left behind
        if (!atLineStart_) breakPending_ = true;
    }
    size_t from = 0;  // the start of the run of characters not passed on yet
    auto pass = [&](size_t to) {
        if (to > from) output_.write(text.substr(from, to - from));
        from = to;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ') {
            pass(i);
            ++heldBlanks_;
            from = i + 1;
        } else if (c == '\r' || c == '\n') {
            // A line end written by the program: blanks before it are its own, as written.
            pass(i);
            emitHeldBlanks();
            breakPending_ = false;
            atLineStart_ = c == '\n';
        } else {
            if (breakPending_ || heldBlanks_ > 0) {
                pass(i);
                if (breakPending_) output_.write("\r\n");
                breakPending_ = false;
                emitHeldBlanks();
            }
            atLineStart_ = false;
        }
    }
    pass(text.size());
}

}  // namespace oralix
