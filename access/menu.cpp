// The menu widget: scrolling, drawing, speaking and the keys of a run.
#include "access/menu.h"

#include <algorithm>

#include "console/console.h"
#include "speech/speech.h"

namespace oralix {

namespace {

// A drawn row is the item text followed by this many blanks, cut to the box's width.
constexpr size_t kPadding = 81;

// Extended codes that end a run: F1-F12, Left, Right, Ctrl+F1-Ctrl+F8, Ctrl+F10-Ctrl+F12,
// Ctrl+Left, Ctrl+Right. Ctrl+F9 (102) ends it too unless Alt is held.
bool endsRun(unsigned char code) {
    return (code >= 59 && code <= 70) || code == 75 || code == 77 || (code >= 94 && code <= 101) ||
           (code >= 103 && code <= 105) || code == 115 || code == 116;
}

int clampTo(int64_t v, int low, int high) { return static_cast<int>(std::clamp<int64_t>(v, low, high)); }

// Places the cursor; positions outside the screen go to its nearest edge.
void cursorTo(Screen& s, int64_t column, int64_t row) {
    s.moveCursor(clampTo(column, 1, Screen::kColumns), clampTo(row, 1, Screen::kRows));
}

// Writes the part of a box row that lies on the screen. `text` starts at column `left`; what
// falls left or right of the screen is cut, so a row never wraps onto the next one (nor
// scrolls the screen on the last row). Control bytes are drawn as blanks.
void writeClipped(Console& console, int64_t left, int64_t row, std::string_view text) {
    int64_t first = std::max<int64_t>(left, 1);
    int64_t last = std::min<int64_t>(left + static_cast<int64_t>(text.size()) - 1, Screen::kColumns);
    if (row < 1 || row > Screen::kRows || last < first) return;
    std::string shown(text.substr(static_cast<size_t>(first - left), static_cast<size_t>(last - first + 1)));
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    console.screen().moveCursor(static_cast<int>(first), static_cast<int>(row));
    console.writeChars(shown);
}

}  // namespace

void Menu::menuCreate(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    items_.clear();
    exists_ = true;
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    // The box works within the rows of it that lie on the screen: a box taller than the screen
    // shows as many items as there are rows and scrolls them, so the current item is always on
    // the screen. A box wholly above or below the screen has no rows.
    shownTop_ = std::max<int64_t>(top_, 1);
    rows_ = std::max<int64_t>(std::min<int64_t>(bottom_, Screen::kRows) - shownTop_ + 1, 0);
    current_ = 0;
    firstVisible_ = 0;
}

bool Menu::menuAdd(std::string_view text) {
    if (!exists_) return false;
    items_.push_back(Entry{std::string(text), std::string(text), false});
    return true;
}

Menu::Item Menu::menuItem(int64_t number) const {
    if (number < 1 || number > itemCount()) return {};
    const Entry& e = items_[static_cast<size_t>(number - 1)];
    return {e.text, e.marked};
}

void Menu::scroll() {
    const int64_t rows = std::max<int64_t>(rows_, 1);
    if (current_ < firstVisible_) firstVisible_ = current_;
    else if (current_ >= firstVisible_ + rows) firstVisible_ = current_ - rows + 1;
    if (current_ < 0) current_ = -1;
    if (firstVisible_ < 0) firstVisible_ = 0;
}

void Menu::drawRow(int64_t index, uint8_t foreground) {
    Screen& s = console_.screen();
    int64_t width = right_ - left_ + 1;
    std::string text;
    if (width > 0) {
        if (isItem(index)) text = items_[static_cast<size_t>(index)].text;
        text.append(kPadding, ' ');
        if (static_cast<int64_t>(text.size()) > width) text.resize(static_cast<size_t>(width));
    }
    int colour = index == current_                                          ? kCurrentColour
                 : isItem(index) && items_[static_cast<size_t>(index)].marked ? kMarkedColour
                                                                            : foreground;
    s.setForeground(colour);
    writeClipped(console_, left_, shownTop_ + index - firstVisible_, text);
}

void Menu::draw(bool speaking, uint8_t foreground) {
    for (int64_t i = 0; i < rows_; ++i) drawRow(firstVisible_ + i, foreground);

    if (speaking) {
        std::string spoken;
        if (isItem(current_)) {
            const Entry& e = items_[static_cast<size_t>(current_)];
            if (e.marked) speech_.edgeTone();
            spoken = e.spoken;
        }
        if (drawEnlargedEcho) drawEnlargedEcho(spoken, 1);
        if (!spoken.empty()) speech_.speak(spoken);
    }
    Screen& s = console_.screen();
    if (current_ >= firstVisible_ && current_ < firstVisible_ + rows_) cursorTo(s, left_, shownTop_ + current_ - firstVisible_);
    else cursorTo(s, left_, shownTop_);
}

void Menu::markRange(int64_t from, int64_t to, bool marked) {
    from = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, itemCount() - 1);
    for (int64_t i = from; i <= to; ++i) items_[static_cast<size_t>(i)].marked = marked;
}

Menu::Step Menu::ordinaryKey(unsigned char key) {
    bool item = isItem(current_);
    switch (key) {
    case ' ':
        if (item) items_[static_cast<size_t>(current_)].marked = !items_[static_cast<size_t>(current_)].marked;
        return Step::Continue;
    case '*': markRange(0, itemCount() - 1, true); return Step::Continue;
    case '/': markRange(0, itemCount() - 1, false); return Step::Continue;
    case '+': markRange(current_, current_, true); return Step::Continue;
    case '-': markRange(current_, current_, false); return Step::Continue;
    case '\r':
        // Enter chooses the current item: where there is none (before the first, after the
        // last, or an empty menu) it chooses nothing, and the run goes on after the edge tone.
        if (item) return Step::End;
        speech_.edgeTone();
        return Step::Continue;
    default: return Step::End;
    }
}

Menu::Step Menu::extendedKey(unsigned char code, bool shift, bool alt) {
    const int64_t last = itemCount() - 1;
    switch (code) {
    case 72:  // Up
        if (shift) markRange(current_, current_, false);
        --current_;
        break;
    case 80:  // Down
    case 9:
        if (shift && isItem(current_) && !items_[static_cast<size_t>(current_)].marked) {
            speech_.edgeTone();
            markRange(current_, current_, true);
        }
        ++current_;
        if (shift) markRange(current_, current_, true);
        break;
    case 73: current_ -= 10; break;  // Page Up
    case 81: current_ += 10; break;  // Page Down
    case 71:                         // Home
    case 132:                        // Ctrl+Page Up
        if (shift) markRange(0, current_, false);
        speech_.edgeTone();
        current_ = 0;
        break;
    case 119:  // Ctrl+Home
        if (!shift) break;
        markRange(0, current_, true);
        speech_.edgeTone();
        current_ = 0;
        break;
    case 79:   // End
    case 118:  // Ctrl+Page Down
        if (shift) markRange(current_, last, true);
        speech_.edgeTone();
        current_ = last;
        break;
    case 117:  // Ctrl+End
        if (!shift) break;
        markRange(current_, last, false);
        current_ = last;
        speech_.edgeTone();
        break;
    case 102:  // Ctrl+F9
        if (!alt) return Step::End;
        if (screenReview) screenReview();
        break;
    default:
        if (endsRun(code)) return Step::End;
        break;
    }
    return Step::Continue;
}

void Menu::rangeCheck() {
    if (current_ < 0) {
        current_ = -1;
        speech_.edgeTone();
    } else if (current_ >= itemCount()) {
        current_ = itemCount();
        speech_.edgeTone();
    }
}

Menu::RunResult Menu::menuRun(int64_t startNumber, bool speakFirst) {
    RunResult result;
    if (!exists_) return result;
    Screen& screen = console_.screen();
    const uint8_t saved = screen.attribute();
    // The attribute comes back however the run ends, the console closing included.
    struct Restore {
        Screen& screen;
        uint8_t attribute;
        ~Restore() { screen.setAttribute(attribute); }
    } restore{screen, saved};

    // The run opens on a real item: a start past the last item opens on the last one, a start
    // before the first on the first.
    current_ = std::clamp<int64_t>(startNumber, 1, std::max<int64_t>(itemCount(), 1)) - 1;
    bool speaking = speakFirst;
    for (;;) {
        scroll();
        draw(speaking, saved & 0x0F);
        speaking = true;
        unsigned char key = console_.nextKey();
        if (key != 0) {
            speech_.stopSpeech();
            if (ordinaryKey(key) == Step::End) {
                result.key = key;
                break;
            }
            continue;
        }
        unsigned char code = console_.nextKey();
        speech_.stopSpeech();
        const KeyTranslator& keys = console_.keyTranslator();
        if (extendedKey(code, keys.shiftHeld(), keys.altHeld()) == Step::End) {
            result.code = code;
            break;
        }
        rangeCheck();
    }
    screen.setAttribute(saved);
    result.number = current_ + 1;
    result.valid = isItem(current_);
    if (removeEnlargedEcho) removeEnlargedEcho();
    console_.flush();
    return result;
}

void Menu::menuErase() {
    if (!exists_) return;
    int64_t width = std::min<int64_t>(right_ - left_ + 1, kPadding);
    if (width > 0) {
        std::string blanks(static_cast<size_t>(width), ' ');
        int64_t from = std::max<int64_t>(top_, 1), to = std::min<int64_t>(bottom_, Screen::kRows);
        for (int64_t row = from; row <= to; ++row) writeClipped(console_, left_, row, blanks);
    }
    cursorTo(console_.screen(), left_, top_);
    console_.flush();
}

void Menu::menuFree() {
    items_.clear();
    items_.shrink_to_fit();
    exists_ = false;
}

}  // namespace oralix
