// A refreshable braille display as the console sees it: a row of cells that takes one dot
// pattern per cell, and keys (display commands, dots typed on its braille keyboard, keys of the
// computer keyboard it passes on) taken without waiting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

struct BrailleKey {
    enum class Kind {
        LineUp, LineDown, Top, Bottom,  // the display's movement commands
        Route,                          // a routing key; value = its cell (0-based)
        Dots,                           // typed dots; value = dot 1 in bit 0 ... dot 8 in bit 7, 0x8000 with the space key
        Character,                      // a character key; value = the Windows-1252 byte
        Backspace, Tab, Enter, Escape, Left, Right, Up, Down, Home, End, Delete,
        Other,                          // nothing the console takes
    };
    Kind kind = Kind::Other;
    uint32_t value = 0;
    bool operator==(const BrailleKey&) const = default;
};

class BrailleDisplay {
public:
    virtual ~BrailleDisplay() = default;
    // The number of cells (more than 0).
    virtual int cells() const = 0;
    // Shows one byte per cell (dot 1 = bit 0 ... dot 6 = bit 5), cells() of them. `text` is the
    // row the cells stand for (Windows-1252), for a daemon that shows a sighted helper the print
    // beside the dots; the dots alone are what the display shows.
    virtual void write(const std::vector<uint8_t>& dots, std::string_view text) = 0;
    // Appends the keys that have arrived; never blocks. False once the display is lost for good,
    // with the reason (UTF-8, for standard error) in `reason`.
    virtual bool takeKeys(std::vector<BrailleKey>& keys, std::string& reason) = 0;
};

}  // namespace oralix
