// The console on a braille display: the row under the cursor shown in Portuguese braille, and
// the display's keys turned into key bytes. The tables are the display binding's: the text
// character -> braille character code table, the dot patterns of those codes (North American
// Braille ASCII), and the dots -> character table for typing on the display.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/braille_display.h"

namespace oralix {

// The braille character code shown for a text character (the output table).
uint8_t brailleCellCode(unsigned char c);
// The dot pattern of a braille character code: dot 1 = bit 0 ... dot 6 = bit 5.
uint8_t brailleCodeDots(uint8_t code);
// The character typed with six dots (dot 1 = bit 0 ... dot 6 = bit 5).
unsigned char brailleKeyCharacter(unsigned dots);

// What a display key gives the key queue: the character, and when it is 0, the extended code
// after it; both 0: nothing.
struct BrailleKeyBytes {
    unsigned char character = 0, extended = 0;
    bool operator==(const BrailleKeyBytes&) const = default;
};
// Keys released on the display: `bits` holds dots 1-8 in bits 0-7, the display's home key in
// 0x100, its end key in 0x200 and the space key in 0x8000.
BrailleKeyBytes brailleReleaseBytes(uint32_t bits);
BrailleKeyBytes brailleKeyBytes(const BrailleKey& key);

class BrailleMirror {
public:
    using Translate = std::function<std::string(std::string_view)>;
    using SayOff = std::function<void(const std::string&)>;
    // Opens the display: nullptr with the reason when there is none, and `quiet` set when there is
    // nothing worth telling (no braille set up on this machine at all).
    using Opener = std::function<std::unique_ptr<BrailleDisplay>(std::string& reason, bool& quiet)>;

    // A display already open. `translate` turns a row into braille character codes (Portuguese
    // braille); `sayOff` is told, once, why braille is off.
    BrailleMirror(BrailleDisplay& display, Translate translate, SayOff sayOff);
    // A display opened on a thread of its own, so that a slow daemon never holds up the program:
    // nothing is shown until it is open, and then the row the console shows at its next look.
    BrailleMirror(Opener open, Translate translate, SayOff sayOff);
    ~BrailleMirror();
    BrailleMirror(const BrailleMirror&) = delete;
    BrailleMirror& operator=(const BrailleMirror&) = delete;

    // The dot patterns for a row on a display of `cells` cells: the row translated, padded with
    // blank cells, cut to the display.
    static std::vector<uint8_t> lineDots(std::string_view brailleText, int cells);
    // Shows the row (row number 0-based, its text) unless the display shows it already.
    void showRow(int row, std::string_view text);
    // Shows a console row on the open display: translated, padded with blank cells, cut to the
    // display, with the row's own characters for the daemon's print view.
    void brailleShowLine(std::string_view text);
    // Appends the key bytes of the keys that have arrived.
    void takeKeys(std::vector<unsigned char>& bytes);
    // True while the display is open or still opening (keys may come from it).
    bool active();
    // At the end of the run: says why braille is off if the opening failed or never finished.
    void finish();

private:
    struct Opening;
    // Takes the display once the opening has ended; says why when it failed.
    void adopt(bool ending);
    void off(const std::string& reason);

    BrailleDisplay* display_ = nullptr;
    std::unique_ptr<BrailleDisplay> owned_;
    std::shared_ptr<Opening> opening_;
    Translate translate_;
    SayOff sayOff_;
    int shownRow_ = -1;
    std::string shownText_;
    bool lost_ = false;
    std::vector<BrailleKey> keys_;
};

}  // namespace oralix
