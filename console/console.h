// The console as the interpreter and the speech library see it: writing characters, the key
// queue, the plain line reader and the window's title and visibility. Characters go to the
// platform's console output; keys come from the platform's key input.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/bitmap_file.h"
#include "console/braille_mirror.h"
#include "console/key_events.h"
#include "console/key_queue.h"
#include "console/key_wait.h"
#include "console/output_mirror.h"
#include "console/screen.h"
#include "platform/clock.h"
#include "platform/console_io.h"
#include "platform/desktop_clipboard.h"
#include "platform/display.h"

namespace oralix {

// Raised when the console is closed (window closed, Ctrl+Break, or no key can ever arrive):
// the program ends at once, as closing the console window ends it.
class ConsoleClosed : public std::runtime_error {
public:
    ConsoleClosed() : std::runtime_error("console closed") {}
};

class Console : public KeyWait {
public:
    Console(ConsoleOutput& output, KeyInput& keys, Clock& clock)
        : mirror_(output), keys_(keys), clock_(clock), translator_(queue_, silence_), painter_(*this) {}

    // Shows the screen on a visible front end from now on (nullptr: none, as in headless mode).
    void attachDisplay(Display* display);

    // Writes to the screen; the characters also go to the output mirror (standard output in
    // headless mode), with line ends as written. Text written elsewhere than where the mirrored
    // text ended starts a line of its own there, and is left out when the screen showed those
    // very characters there already (a menu redrawn to move its highlight).
    void writeChars(std::string_view text);
    void writeLineBreak() { writeChars("\r\n"); }
    void flush() {
        mirrorBraille();
        mirror_.flush();
        if (display_) display_->present();
    }
    void clearConsole() {
        mirror_.flush();
        screen_.clear();
        mirrored_.clear();
    }
    Screen& screen() { return screen_; }
    // The 25 rows as UTF-8 lines, trailing blanks removed.
    std::string screenDump() const;
    void setTitle(std::string_view title) {
        title_.assign(title.substr(0, 80));
        if (display_) display_->setTitle(title_);
    }
    const std::string& title() const { return title_; }
    void restoreWindow() { setMinimised(false); }
    void minimiseWindow() { setMinimised(true); }
    bool minimised() const { return minimised_; }

    // The one picture over the text: loaded from the bytes of a bitmap file (false, keeping
    // the previous one, when they are not a bitmap the console can show) or decoded elsewhere
    // (setBitmap), drawn at a pixel position, removed. `source` names the file it came from as
    // the script named it, for pictureRecord.
    bool loadBitmap(std::string_view fileBytes, std::string_view source = {});
    void setBitmap(Bitmap picture, std::string_view source);
    void drawBitmapAt(int x, int y);
    void removeBitmap();
    // True when the display shows pictures (the window); a terminal or a headless run does not.
    bool showsPictures() const { return display_ && display_->showsPictures(); }
    // The picture drawn over the text, whether or not the display could show it, as UTF-8
    // lines "arquivo=", "x=", "y=", "largura=", "altura="; empty when none is drawn. The screen
    // dump's companion holds it, so a run without a window tells what it would have shown.
    std::string pictureRecord() const;

    // The enlarged echo on the display: the three parts of the text, the colours as console
    // colour numbers (through the colour map and palette), the magnification 1-10 and the row
    // (1-based) it starts on. Without a display nothing is drawn.
    void showEnlargedEcho(std::string_view before, std::string_view marked, std::string_view after, int textColour,
                          int backgroundColour, int cursorColour, int magnification, int row = 1);
    void hideEnlargedEcho() {
        if (display_) display_->hideEnlargedEcho();
    }

    // A braille display that shows the cursor's row and types into the key queue (nullptr: none).
    void attachBraille(BrailleMirror* braille) { braille_ = braille; }

    // The desktop's clipboard, for a display without one of its own (the terminal, or none):
    // the clipboard of the desktop the automation commands drive. nullptr: none.
    void setDesktopClipboard(DesktopClipboard* clipboard) { desktopClipboard_ = clipboard; }
    // Clipboard text: the display's when it has a clipboard, else the desktop's, else the
    // console's own (which also keeps a text the desktop did not take).
    void putClipboardText(std::string_view text);
    std::string clipboardText();
    // Why the desktop's clipboard failed at the last use (Windows-1252); empty when it did not.
    std::string clipboardFailure() const { return desktopClipboard_ ? desktopClipboard_->failure() : std::string(); }

    // True when a key byte is waiting (takes in the keys that have arrived).
    bool keyWaiting() override;
    // The next key byte, waiting for one when the queue is empty. Throws ConsoleClosed.
    unsigned char nextKey();
    // Adds a byte to the queue when there is room; otherwise it is dropped.
    void pushKey(unsigned char byte);
    // The plain line reader: echoes, no speech; ends at Enter. The result ends with CR LF and
    // holds at most capacity - 2 typed characters.
    std::string readConsoleLine(size_t capacity = 128);
    // Waits the given milliseconds, taking in keys meanwhile.
    void delayMs(int64_t ms) override;

    // A program started in view gets the terminal while it runs, when the console is drawn on
    // one: releaseTerminal returns true when it handed the terminal over; retakeTerminal takes
    // it back and redraws the screen.
    bool releaseTerminal();
    void retakeTerminal();
    // True when the console is drawn on the terminal of standard input and output.
    bool usesTerminal() const { return display_ && display_->usesTerminal(); }

    Clock& clock() { return clock_; }
    KeyTranslator& keyTranslator() { return translator_; }

private:
    // Hands what the screen changes to the display, in palette colours.
    class Painter : public ScreenView {
    public:
        explicit Painter(Console& console) : console_(console) {}
        void drawRun(int row, int column, std::string_view chars, uint8_t attr) override;
        void redrawAll() override;
        void beep() override;

    private:
        Console& console_;
    };

    void takeArrived();
    void mirrorBraille();
    void setMinimised(bool minimised) {
        minimised_ = minimised;
        if (display_) display_->setMinimised(minimised);
    }
    // Tones are silent until the console has a sound device.
    struct Silence : ToneSink {
        void tone(int, int) override {}
    };

    OutputMirror mirror_;
    // What the mirror has shown, cell by cell (the screen as mirrored writes alone made it), and
    // where the text last mirrored ended (1-based).
    Screen mirrored_;
    int mirroredColumn_ = 1, mirroredRow_ = 1;
    KeyInput& keys_;
    Clock& clock_;
    KeyQueue queue_;
    Silence silence_;
    KeyTranslator translator_;
    std::vector<KeyEvent> arrived_;
    Screen screen_;
    std::string title_;
    bool minimised_ = false;
    Display* display_ = nullptr;
    Bitmap bitmap_;
    std::string bitmapSource_;
    bool bitmapDrawn_ = false;
    int bitmapX_ = 0, bitmapY_ = 0;
    std::string clipboard_;
    DesktopClipboard* desktopClipboard_ = nullptr;
    Painter painter_;
    BrailleMirror* braille_ = nullptr;
    std::vector<unsigned char> brailleBytes_;
};

}  // namespace oralix
