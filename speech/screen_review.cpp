// The screen review mode: the review cursor, its keys and the ways it reads the console grid.
#include "speech/screen_review.h"

#include <algorithm>
#include <string>

#include "base/text.h"
#include "console/console.h"
#include "speech/speech.h"

namespace oralix {

namespace {

constexpr int kColumns = Screen::kColumns, kRows = Screen::kRows;

// Extended key codes (after the byte 0).
enum Extended : unsigned char {
    kShiftTab = 15, kF1 = 59, kF5 = 63, kF6 = 64, kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75,
    kRight = 77, kEnd = 79, kDown = 80, kPageDown = 81, kCtrlF1 = 94, kCtrlF5 = 98, kCtrlLeft = 115,
    kCtrlRight = 116, kCtrlPageDown = 118, kCtrlPageUp = 132,
};
enum Ordinary : unsigned char {
    kCtrlC = 3, kBackspace = 8, kTab = 9, kCtrlK = 11, kCtrlL = 12, kEnter = 13, kEscape = 27, kSpace = 32,
};

// Letters and digits, with the accented letters of Portuguese (and Spanish) in both cases.
bool isWordChar(unsigned char c) {
    if (isDigit(static_cast<char>(c)) || isAsciiLetter(static_cast<char>(c))) return true;
    switch (c & ~0x20) {  // the accented capitals are their small letters less 32
    case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xC7: case 0xC9: case 0xCA:
    case 0xCD: case 0xD1: case 0xD3: case 0xD4: case 0xD5: case 0xDA:
        return c >= 0xC0;
    default: return false;
    }
}

bool isConsonant(char c) {
    char u = asciiUpperChar(c);
    return u >= 'B' && u <= 'Z' && u != 'E' && u != 'I' && u != 'O' && u != 'U';
}

// A word made only of consonants cannot be pronounced: it is spelled.
bool onlyConsonants(std::string_view word) {
    for (char c : word)
        if (!isConsonant(c)) return false;
    return true;
}

// Cells that end a field besides a change of attribute.
bool isFieldSeparator(unsigned char c) { return c == '!' || c == ':' || c == '?' || c == '|' || (c >= 176 && c <= 223); }

class Review {
public:
    Review(Console& console, Speech& speech, ScreenReviewState& state, EnlargedEcho* echo)
        : console_(console), screen_(console.screen()), speech_(speech), state_(state), echo_(echo) {}

    void run();

private:
    unsigned char cell(int column, int row) const { return screen_.charAt(column, row); }
    unsigned char cell(int column) const { return cell(column, row_); }
    void moveConsoleCursor() { screen_.moveCursor(column_, row_); }
    void drawEcho(int row);

    bool act(unsigned char key);
    void extended(unsigned char code);
    void correct();
    void refuse() {
        speech_.edgeTone();
        speech_.playTick();
        speech_.edgeTone();
    }
    void edgeTwice() {
        speech_.edgeTone();
        speech_.edgeTone();
    }

    void goToLineEnd();
    void readWord(int limit);
    void readRange(int r1, int c1, int r2, int c2, bool comeBack);
    void readLine() { readRange(row_, 1, row_, kColumns, true); }
    int fieldStart() const;
    int fieldEnd() const;
    void previousWord();
    void nextWord();
    void firstLetter(bool last);
    void typeSearchText();
    void find();
    void goToTypedPosition();
    void twoLetterCommand(unsigned char first);
    void copyScreen();

    Console& console_;
    Screen& screen_;
    Speech& speech_;
    ScreenReviewState& state_;
    EnlargedEcho* echo_;
    int row_ = 1, column_ = 1;  // column 81 is one past the last cell
};

void Review::drawEcho(int row) {
    if (!echo_) return;
    RowEcho e = rowEcho(screen_.rowText(row - 1), screen_.cursorColumn());
    echo_->draw(e.text, e.cursor);
}

void Review::run() {
    speech_.edgeTone();
    const int entryColumn = screen_.cursorColumn(), entryRow = screen_.cursorRow();
    column_ = entryColumn;
    row_ = entryRow;
    for (;;) {
        moveConsoleCursor();
        drawEcho(row_);
        if (!act(console_.nextKey())) break;
        correct();
    }
    edgeTwice();
    if (echo_) echo_->remove();
    screen_.restoreCursor(entryColumn, entryRow);
}

// Brings the review cursor back onto the screen, signalling each correction.
void Review::correct() {
    if (column_ < 1) {
        column_ = 1;
        speech_.edgeTone();
    }
    if (column_ > kColumns + 1) {
        column_ = kColumns;
        speech_.edgeTone();
    }
    if (row_ < 1) {
        row_ = 1;
        speech_.edgeTone();
    }
    if (row_ > kRows) {
        row_ = kRows;
        speech_.edgeTone();
    }
}

// One key; false for Escape.
bool Review::act(unsigned char key) {
    if (key == 0) {
        extended(console_.nextKey());
        return true;
    }
    switch (key) {
    case kEscape: return false;
    case kCtrlC: copyScreen(); break;
    case kBackspace: extended(kLeft); break;
    case kTab: {
        column_ = fieldEnd() + 2;
        if (column_ <= kColumns) speech_.playTick();
        else goToLineEnd();
        break;
    }
    case kCtrlK:
    case kCtrlL: {
        std::string where;
        appendDecimal(where, row_);
        where += ' ';
        appendDecimal(where, column_);
        speech_.speak(where);
        break;
    }
    case kEnter:
        ++row_;
        column_ = 1;
        speech_.playTick();
        break;
    case kSpace: readLine(); break;
    default:
        if (isAsciiLetter(static_cast<char>(key))) twoLetterCommand(key);
        else refuse();
    }
    return true;
}

void Review::extended(unsigned char code) {
    switch (code) {
    case kF1:
        if (!(speech_.serverActive() && console_.keyWaiting())) readWord(kColumns);
        if (column_ >= kColumns) {
            speech_.playTick();
            goToLineEnd();
        }
        break;
    case kF5:
        typeSearchText();
        break;
    case kF6: goToTypedPosition(); break;
    case kHome: column_ = 1; break;
    case kUp:
        --row_;
        column_ = 1;
        if (row_ < 1) {
            speech_.edgeTone();
            row_ = 1;
        } else {
            readLine();
        }
        break;
    case kPageUp:
        row_ = 1;
        column_ = 1;
        readLine();
        break;
    case kLeft:
        if (column_ > 1) speech_.speakChar(cell(column_ - 1));
        else speech_.edgeTone();
        --column_;
        break;
    case kRight:
        // Column 81 is past the last cell: there is nothing to read there.
        if (column_ <= kColumns) speech_.speakChar(cell(column_));
        else speech_.edgeTone();
        ++column_;
        break;
    case kEnd: goToLineEnd(); break;
    case kDown:
        ++row_;
        column_ = 1;
        speech_.playTick();
        if (row_ > kRows) {
            speech_.edgeTone();
            row_ = kRows;
        } else {
            readLine();
        }
        break;
    case kPageDown:
        row_ = kRows;
        column_ = 1;
        readLine();
        break;
    case kShiftTab:
        column_ = fieldStart() - 2;
        speech_.playTick();
        break;
    case kCtrlF1: readRange(row_, fieldStart(), row_, fieldEnd(), true); break;
    case kCtrlF5: find(); break;
    case kCtrlLeft: previousWord(); break;
    case kCtrlRight: nextWord(); break;
    case kCtrlPageDown: firstLetter(true); break;
    case kCtrlPageUp: firstLetter(false); break;
    default: refuse();
    }
}

// Column := one past the last non-space cell of the row (1 for an empty row).
void Review::goToLineEnd() {
    int c = kColumns;
    while (c >= 1 && cell(c) == ' ') --c;
    column_ = c + 1;
}

// Reads the word at the review cursor and moves past it: spaces are skipped, then the character
// at the cursor and the word characters after it are taken, none beyond column `limit` (the end
// of the row, or of the range being read, so that reading a field never runs into the next). A
// lone character is read with the equal cells after it (at most three in all, so a line of dashes
// is short to hear); a word of consonants only is spelled.
void Review::readWord(int limit) {
    limit = std::min(limit, kColumns);
    while (column_ <= limit && cell(column_) == ' ') ++column_;
    if (column_ > limit) return;
    std::string word(1, static_cast<char>(cell(column_)));
    ++column_;
    moveConsoleCursor();
    while (column_ <= limit && isWordChar(cell(column_))) {
        word += static_cast<char>(cell(column_));
        ++column_;
        moveConsoleCursor();
    }
    if (word.size() == 1) {
        while (column_ <= limit && cell(column_) == static_cast<unsigned char>(word[0])) {
            if (word.size() < 3) word += word[0];
            ++column_;
            moveConsoleCursor();
        }
        speech_.speak(word);
    } else if (onlyConsonants(word)) {
        speech_.spell(word);
    } else {
        speech_.speak(word);
    }
}

// Reads from row r1, column c1 to row r2, column c2, row by row with a tick between rows; a key
// press stops it. With `comeBack` the review cursor returns to where it was.
void Review::readRange(int r1, int c1, int r2, int c2, bool comeBack) {
    if (r1 == r2 && c2 < c1) {
        speech_.edgeTone();
        return;
    }
    const int savedRow = row_, savedColumn = column_;
    column_ = c1;
    for (row_ = r1; row_ <= r2; ++row_) {
        const int last = row_ == r2 ? c2 : kColumns;
        drawEcho(row_);
        if (speech_.serverActive()) {
            std::string text;
            for (int c = column_; c <= last && c <= kColumns; ++c) text += static_cast<char>(cell(c));
            speech_.speak(text);
            if (last >= column_) column_ = last + 1;
        } else {
            while (column_ <= last && !console_.keyWaiting()) readWord(last);
        }
        if (console_.keyWaiting() || row_ == r2) break;
        column_ = 1;
        speech_.playTick();
    }
    if (row_ > r2) row_ = r2;
    speech_.isSpeaking();
    if (c2 >= kColumns) goToLineEnd();
    if (comeBack) {
        row_ = savedRow;
        column_ = savedColumn;
    }
}

// The field: the cells around the review cursor with its attribute, up to a separator.
int Review::fieldStart() const {
    const unsigned char attr = screen_.attrAt(column_, row_);
    int c = column_;
    while (c > 1 && c - 1 <= kColumns && screen_.attrAt(c - 1, row_) == attr && !isFieldSeparator(cell(c - 1))) --c;
    return c;
}

int Review::fieldEnd() const {
    const unsigned char attr = screen_.attrAt(column_, row_);
    int c = column_;
    while (c < kColumns && c >= 1 && screen_.attrAt(c + 1, row_) == attr && !isFieldSeparator(cell(c + 1))) ++c;
    return c;
}

void Review::previousWord() {
    int c = column_ - 1;
    while (c >= 1 && cell(c) == ' ') --c;
    if (c < 1) {
        speech_.edgeTone();
        column_ = 1;
        return;
    }
    while (c >= 1 && cell(c) != ' ') --c;
    if (c < 1) speech_.edgeTone();
    else speech_.playTick();
    column_ = c + 1;
}

void Review::nextWord() {
    int c = column_;
    while (c <= kColumns && cell(c) != ' ') ++c;
    while (c <= kColumns && cell(c) == ' ') ++c;
    if (c > kColumns) {
        speech_.edgeTone();
        goToLineEnd();
        return;
    }
    column_ = c;
    speech_.playTick();
}

// Ctrl+Page Up / Ctrl+Page Down: the first (or last) letter A-Z on the screen, and its line.
void Review::firstLetter(bool last) {
    for (int i = 0; i < kRows * kColumns; ++i) {
        int k = last ? kRows * kColumns - 1 - i : i;
        int row = k / kColumns + 1, column = k % kColumns + 1;
        if (isAsciiLetter(static_cast<char>(cell(column, row)))) {
            row_ = row;
            column_ = column;
            readLine();
            return;
        }
    }
    speech_.edgeTone();  // nothing but blanks and symbols on the screen
}

// F5: the user types the search text (Escape keeps the old one and does not search).
void Review::typeSearchText() {
    speech_.speak("Qual texto");
    std::string text;
    for (;;) {
        unsigned char k = console_.nextKey();
        if (k == kEscape) return;
        if (k == kEnter) break;
        if (k == 0) {
            console_.nextKey();  // a function key is not part of a text
            speech_.edgeTone();
        } else if (k == kBackspace) {
            if (text.empty()) {
                speech_.edgeTone();
                continue;
            }
            speech_.playPrompt("_DEL");
            speech_.speakChar(static_cast<unsigned char>(text.back()));
            text.pop_back();
        } else {
            text += static_cast<char>(k);
            speech_.speakChar(k);
        }
    }
    state_.searchText = text;
    find();
}

// Searches forward from just after the review cursor to the end of the screen, case sensitive.
void Review::find() {
    const std::string& text = state_.searchText;
    if (!text.empty() && text.size() <= static_cast<size_t>(kColumns)) {
        for (int row = row_; row <= kRows; ++row) {
            std::string_view line = screen_.rowText(row - 1);
            size_t from = row == row_ ? static_cast<size_t>(column_) : 0;  // 0-based: after the review column
            size_t at = from <= line.size() ? line.find(text, from) : std::string_view::npos;
            if (at != std::string_view::npos) {
                row_ = row;
                column_ = static_cast<int>(at) + 1;
                speech_.playTick();
                return;
            }
        }
    }
    edgeTwice();
}

// F6: four digits, the row and the column with two digits each.
void Review::goToTypedPosition() {
    speech_.speak("Entre linha e coluna");
    int digits[4];
    for (int& d : digits) {
        unsigned char k = console_.nextKey();
        if (k == 0) console_.nextKey();
        if (!isDigit(static_cast<char>(k))) {
            edgeTwice();
            return;
        }
        speech_.speakChar(k);
        d = k - '0';
    }
    row_ = digits[0] * 10 + digits[1];
    column_ = digits[2] * 10 + digits[3];
}

// I (from the start), T or L (all), F (to the end), then T (screen), L (line) or C (field).
void Review::twoLetterCommand(unsigned char first) {
    const char scope = asciiUpperChar(static_cast<char>(first));
    if (scope != 'I' && scope != 'T' && scope != 'L' && scope != 'F') {
        refuse();
        return;
    }
    unsigned char second = console_.nextKey();
    if (second == 0) {
        console_.nextKey();
        refuse();
        return;
    }
    const char unit = asciiUpperChar(static_cast<char>(second));
    const int row = row_, column = column_;
    switch ((scope == 'L' ? 'T' : scope) * 256 + unit) {
    case 'I' * 256 + 'T': readRange(1, 1, row, column - 1, false); break;
    case 'I' * 256 + 'L': readRange(row, 1, row, column - 1, true); break;
    case 'I' * 256 + 'C': readRange(row, fieldStart(), row, column, true); break;
    case 'T' * 256 + 'T': readRange(1, 1, kRows, kColumns, false); break;
    case 'T' * 256 + 'L': readRange(row, 1, row, kColumns, true); break;
    case 'T' * 256 + 'C': readRange(row, fieldStart(), row, fieldEnd(), true); break;
    case 'F' * 256 + 'T': readRange(row, column, kRows, kColumns, false); break;
    case 'F' * 256 + 'L': readRange(row, column, row, kColumns, true); break;
    case 'F' * 256 + 'C': readRange(row, column, row, fieldEnd(), true); break;
    default: refuse();
    }
}

// Ctrl+C: the 25 rows of 80 characters, each followed by CR LF.
void Review::copyScreen() {
    std::string text;
    text.reserve(kRows * (kColumns + 2));
    for (int r = 0; r < kRows; ++r) {
        text.append(screen_.rowText(r));
        text += "\r\n";
    }
    console_.putClipboardText(text);
}

}  // namespace

RowEcho rowEcho(std::string_view row, int cursorColumn) {
    size_t blanks = 0;
    while (blanks < row.size() && row[blanks] == ' ') ++blanks;
    const int removed = static_cast<int>(blanks);
    return {row.substr(blanks), removed >= cursorColumn ? 1 : cursorColumn - removed};
}

void screenReview(Console& console, Speech& speech, ScreenReviewState& state, EnlargedEcho* echo) {
    Review(console, speech, state, echo).run();
}

}  // namespace oralix
