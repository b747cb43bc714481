// Key queue and plain line reader of the console.
#include "console/console.h"

#include <algorithm>

#include "base/cp1252.h"

namespace oralix {

namespace {

// True when the screen shows `text` at its cursor, within the cursor's row.
bool showsAtCursor(const Screen& screen, std::string_view text) {
    int column = screen.cursorColumn();
    if (text.empty() || column + static_cast<int>(text.size()) - 1 > Screen::kColumns) return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 32) return false;
    return screen.rowText(screen.cursorRow() - 1).substr(static_cast<size_t>(column - 1), text.size()) == text;
}

}  // namespace

void Console::writeChars(std::string_view text) {
    int column = screen_.cursorColumn(), row = screen_.cursorRow();
    bool elsewhere = column != mirroredColumn_ || row != mirroredRow_;
    mirrored_.restoreCursor(column, row);
    bool shownAlready = elsewhere && showsAtCursor(mirrored_, text);
    screen_.write(text);
    if (shownAlready) return;  // only the colours may have changed
    mirrored_.write(text);
    mirror_.write(text, elsewhere);
    mirroredColumn_ = screen_.cursorColumn();
    mirroredRow_ = screen_.cursorRow();
}

void Console::pushKey(unsigned char byte) { queue_.push(byte); }

// Turns the events that arrived into key bytes. Ctrl+Break closes the console.
void Console::takeArrived() {
    for (const KeyEvent& e : arrived_)
        if (translator_.handle(e) == KeyTranslator::Outcome::Close) throw ConsoleClosed();
    arrived_.clear();
}

// Shows the row last written (or moved to) on the braille display and takes the display's keys.
// The row goes out when the console is flushed or reads keys, and only when it changed since it
// was last shown.
void Console::mirrorBraille() {
    if (!braille_) return;
    braille_->showRow(screen_.brailleRow(), screen_.rowText(screen_.brailleRow()));
    brailleBytes_.clear();
    braille_->takeKeys(brailleBytes_);
    for (unsigned char b : brailleBytes_) pushKey(b);
}

bool Console::keyWaiting() {
    arrived_.clear();
    keys_.poll(arrived_);
    takeArrived();
    mirrorBraille();
    return !queue_.empty();
}

unsigned char Console::nextKey() {
    // A key may bring no byte (a key-down of a letter, the chord keys of braille): wait on.
    bool caret = false;
    while (!keyWaiting()) {
        if (display_ && !caret) {
            // The caret underlines the cursor cell only while a key read waits.
            caret = true;
            display_->setCaret(true, screen_.cursorColumn() - 1, screen_.cursorRow() - 1);
        }
        flush();
        arrived_.clear();
        // With a braille display, the wait stops now and then to look at the display's keys.
        constexpr int kBrailleLookMs = 20;
        bool open = braille_ && braille_->active() ? keys_.waitForKeyFor(arrived_, kBrailleLookMs) : keys_.waitForKey(arrived_);
        if (!open) throw ConsoleClosed();
        takeArrived();
    }
    if (caret) display_->setCaret(false, 0, 0);
    return queue_.pop();
}

bool Console::loadBitmap(std::string_view fileBytes, std::string_view source) {
    Bitmap b;
    if (!decodeBitmap(fileBytes, b)) return false;
    setBitmap(std::move(b), source);
    return true;
}

void Console::setBitmap(Bitmap picture, std::string_view source) {
    bitmap_ = std::move(picture);
    bitmapSource_.assign(source);
    bitmapDrawn_ = false;
    bitmapX_ = bitmapY_ = 0;
}

void Console::drawBitmapAt(int x, int y) {
    if (bitmap_.width <= 0) return;
    bitmapDrawn_ = true;
    bitmapX_ = x;
    bitmapY_ = y;
    if (display_) display_->showPicture(bitmap_.pixels, bitmap_.width, bitmap_.height, x, y);
}

void Console::removeBitmap() {
    bitmap_ = {};
    bitmapSource_.clear();
    bitmapDrawn_ = false;
    if (display_) display_->removePicture();
}

std::string Console::pictureRecord() const {
    if (!bitmapDrawn_) return {};
    return "arquivo=" + cp1252ToUtf8(bitmapSource_) + "\nx=" + std::to_string(bitmapX_) + "\ny=" + std::to_string(bitmapY_) +
           "\nlargura=" + std::to_string(bitmap_.width) + "\naltura=" + std::to_string(bitmap_.height) + "\n";
}

void Console::showEnlargedEcho(std::string_view before, std::string_view marked, std::string_view after,
                               int textColour, int backgroundColour, int cursorColour, int magnification, int row) {
    if (!display_) return;
    Display::EnlargedEcho echo;
    echo.before.assign(before);
    echo.marked.assign(marked.substr(0, 1));
    echo.after.assign(after);
    echo.text = screen_.colour(textColour);
    echo.background = screen_.colour(backgroundColour);
    echo.cursor = screen_.colour(cursorColour);
    echo.magnification = std::clamp(magnification, 1, 10);
    echo.row = std::clamp(row, 1, Screen::kRows) - 1;
    display_->showEnlargedEcho(echo);
}

void Console::attachDisplay(Display* display) {
    display_ = display;
    screen_.setView(display ? &painter_ : nullptr);
    if (display) {
        display->setTitle(title_);
        painter_.redrawAll();
        display->present();
    }
}

void Console::Painter::drawRun(int row, int column, std::string_view chars, uint8_t attr) {
    const Screen& s = console_.screen_;
    console_.display_->drawRun(row, column, chars, s.colour(attr & 15), s.colour(attr >> 4));
}

void Console::Painter::redrawAll() {
    for (int row = 0; row < Screen::kRows; ++row) console_.screen_.drawRow(row, 0, Screen::kColumns);
}

void Console::Painter::beep() { console_.display_->beep(); }

std::string Console::readConsoleLine(size_t capacity) {
    std::string line;
    for (;;) {
        unsigned char k = nextKey();
        if (k == 13) break;
        if (k == 0) {
            nextKey();  // an extended key is not a character: drop its code too
        } else if (k == 8) {
            if (!line.empty()) {
                line.pop_back();
                writeChars("\b");
            }
        } else if (k >= 32 && line.size() + 2 < capacity) {
            line += static_cast<char>(k);
            writeChars(std::string_view(reinterpret_cast<const char*>(&k), 1));
        }
    }
    writeLineBreak();
    flush();
    line += "\r\n";
    return line;
}

std::string Console::screenDump() const {
    std::string out;
    for (int r = 0; r < Screen::kRows; ++r) {
        // Text drawn in its own background colour (a password being typed) is not visible on
        // the screen, so it stays out of the dump as well.
        std::string row(screen_.rowText(r));
        for (int c = 0; c < Screen::kColumns; ++c) {
            uint8_t attr = screen_.attrAt(c + 1, r + 1);
            if (screen_.colour(attr & 15) == screen_.colour(attr >> 4)) row[static_cast<size_t>(c)] = ' ';
        }
        size_t end = row.find_last_not_of(' ');
        out += cp1252ToUtf8(std::string_view(row).substr(0, end == std::string::npos ? 0 : end + 1));
        out += '\n';
    }
    return out;
}

bool Console::releaseTerminal() {
    if (!usesTerminal()) return false;
    flush();
    display_->releaseTerminal();
    return true;
}

void Console::retakeTerminal() {
    if (!usesTerminal()) return;
    display_->retakeTerminal();
    painter_.redrawAll();
    display_->present();
}

void Console::putClipboardText(std::string_view text) {
    // A text that reaches a shared clipboard leaves none of the console's own behind to be read
    // back later in its place.
    if ((display_ && display_->putClipboardText(text)) || (desktopClipboard_ && desktopClipboard_->putText(text)))
        clipboard_.clear();
    else
        clipboard_.assign(text);
}

std::string Console::clipboardText() {
    if (display_)
        if (auto t = display_->clipboardText()) return *t;
    if (desktopClipboard_)
        if (auto t = desktopClipboard_->text()) return *t;
    return clipboard_;
}

void Console::delayMs(int64_t ms) {
    clock_.sleepMs(ms);
    keyWaiting();
}

}  // namespace oralix
