// The spoken line editor: the editing loop, the key actions and the enlarged echo's layout.
#include "speech/line_editor.h"

#include <algorithm>

#include "base/text.h"

namespace oralix {

namespace {

// editField clamps the requested maximum into 0 to this value before sizing the text.
constexpr int kMaximumLength = 2048;

// Any byte from 128 up counts as a letter, so Windows-1252 accented letters stay inside a word for
// reading, word moves and word deletion.
bool isWordLetter(unsigned char c) { return isAsciiLetter(static_cast<char>(c)) || c >= 128; }
bool isDigitByte(unsigned char c) { return isDigit(static_cast<char>(c)); }

// One past the last non-space character (1 for an all-space text).
int pastLastNonSpace(std::string_view text) {
    // Positions are 1-based: for "ab  " the last non-space is index 1, which gives position 3,
    // just after the b.
    size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? 1 : static_cast<int>(last) + 2;
}

std::string decimalText(int64_t n) {
    std::string s;
    appendDecimal(s, n);
    return s;
}

// Consonant-only words (upper-cased) are spelled: they cannot be pronounced as words.
bool onlyPlainConsonants(std::string_view upperWord) {
    // A word counts only when every byte is one of these consonants; a vowel, W, Y or any byte
    // from 128 up makes it spoken instead, so "NBR" is spelled.
    return upperWord.find_first_not_of("BCDFGHJKLMNPQRSTVXZ") == std::string_view::npos;
}

}  // namespace

// Positions run from 1 to maximum + 1, the last meaning past the final cell; scroll is the first
// position shown, and entry is the padded starting text that Ctrl+U restores.
struct LineEditor::Field {
    std::string text;  // always exactly `maximum` characters
    int column = 1, row = 1;
    bool editable = true;
    int width = 0, maximum = 0;
    int position = 1, scroll = 1;
    std::string entry;
    int lastKey = ' ';
    int selStart = 0, selEnd = 0;  // [start, end) of positions, 0 = none
    bool firstKey = true;

    // A Shift key first sets only selStart, so a selection exists only once its end is set and
    // differs from the start.
    bool hasSelection() const { return selStart != 0 && selEnd != 0 && selStart != selEnd; }
    int selLow() const { return std::min(selStart, selEnd); }
    int selHigh() const { return std::max(selStart, selEnd); }
    void dropSelection() { selStart = selEnd = 0; }
    // Longer input is cut and shorter input padded, so index position - 1 is valid for every
    // position up to maximum.
    void setText(std::string_view t) {
        text.assign(t.substr(0, static_cast<size_t>(maximum)));
        text.resize(static_cast<size_t>(maximum), ' ');
    }
    void blank() { text.assign(static_cast<size_t>(maximum), ' '); }
};

int LineEditor::editField(std::string& text, int column, int row, bool editable, int width, int maximum) {
    Field f;
    f.maximum = std::clamp(maximum, 0, kMaximumLength);
    // Width is clamped after maximum, so it never exceeds it; a width of 0 shows no cells, but
    // editing still works.
    f.width = std::clamp(width, 0, f.maximum);
    f.column = std::clamp(column, 1, Screen::kColumns);
    f.row = std::clamp(row, 1, Screen::kRows);
    // A field on the bottom row that reaches past the last column gives up one cell of width.
    if (f.row == Screen::kRows && f.column + f.width > Screen::kColumns && f.width > 0) --f.width;
    f.editable = editable;
    f.setText(text);
    f.entry = f.text;

    for (;;) {
        // These two lines keep the position between scroll and scroll + width: with width 10 and
        // position 15 the scroll becomes 5, which shows positions 5 to 14 and puts the cursor one
        // cell past them.
        if (f.position < f.scroll) f.scroll = f.position;
        if (f.scroll + f.width < f.position) f.scroll = f.position - f.width;
        // Both views are redrawn before every key, so each action only changes the Field and the
        // next pass shows it.
        drawEnlargedEcho(f.text, f.position);
        draw(f);
        unsigned char key = console_.nextKey();
        speech_.stopSpeech();
        speech_.stopSpeech();
        bool shift = console_.keyTranslator().modifiers().shift;
        Step step;
        // A 0 byte announces an extended key whose code comes as the next key; the code is kept as
        // lastKey, so an unhandled code is what editField returns.
        if (key == 0) {
            int code = console_.nextKey();
            f.lastKey = code;
            if (code >= 16 && code <= 18) {  // Alt+Q, Alt+W, Alt+E: with a character, typed as one
                // The character after Alt+Q, W or E goes through ordinaryKey like a typed key,
                // which overwrites lastKey; an extended key at that point ends editing with 16 to
                // 18 returned.
                unsigned char next = console_.nextKey();
                if (next == 0) {
                    console_.nextKey();  // the extended key's code goes with it
                    step = Step::End;
                } else {
                    step = ordinaryKey(f, next);
                }
            } else {
                step = extendedKey(f, code, shift);
            }
        } else {
            step = ordinaryKey(f, key);
        }
        if (step == Step::End) break;
        // Only a key that does not end editing clears firstKey, so the replace-on-first-key
        // behaviour in typeCharacter and paste applies until one key has been handled.
        f.firstKey = false;
    }

    removeEnlargedEcho();
    // The field is redrawn from position 1, with no scroll or highlight, before the trailing
    // spaces are trimmed from the text returned.
    std::string_view shown = std::string_view(f.text).substr(0, static_cast<size_t>(f.width));
    writeAt(f.column, f.row, shown);
    console_.screen().moveCursor(f.column, f.row);
    size_t end = f.text.find_last_not_of(' ');
    f.text.resize(end == std::string::npos ? 0 : end + 1);
    // Escape leaves the output mirror untouched; other endings mirror only the trimmed length, so
    // trailing blanks are not written.
    if (f.lastKey != 27) {
        // The field as it was left also goes to the console's output mirror, once.
        console_.writeChars(shown.substr(0, std::min(shown.size(), f.text.size())));
        console_.screen().moveCursor(f.column, f.row);
    }
    console_.flush();
    speech_.stopSpeech();
    text = std::move(f.text);
    // This is the key that ended editing: the ordinary key, the extended code, or 104 after
    // Alt+F1.
    return f.lastKey;
}

int LineEditor::editToRowEnd(std::string& text, int column, int row, bool editable, int maximum) {
    // The width runs to column 79, so a field at column 10 gets 69 cells.
    return editField(text, column, row, editable, 79 - column, maximum);
}

int LineEditor::editLine(std::string& text) {
    text.clear();
    Screen& screen = console_.screen();
    int column = screen.cursorColumn(), row = screen.cursorRow();
    int key = editToRowEnd(text, column, row, true, 255);
    // On Escape the typed text is blanked on screen and cleared, so the caller gets an empty line;
    // the line break is written either way.
    if (key == 27) {
        screen.moveCursor(column, row);
        writeAt(column, row, std::string(text.size(), ' '));
        screen.moveCursor(column, row);
        text.clear();
    }
    console_.writeLineBreak();
    console_.flush();
    return key;
}

LineEditor::Step LineEditor::extendedKey(Field& f, int code, bool shift) {
    speech_.stopSpeech();
    // Copy, paste and Delete act on the selection, so they keep it even without Shift.
    if (!shift) {
        if (code != 254 && code != 255 && code != 83) f.dropSelection();
    } else if (f.selStart == 0) {
        f.selStart = f.position;
    }
    const bool alt = console_.keyTranslator().modifiers().alt;
    const int size = f.maximum;
    switch (code) {
    case 59:  // F1
        if (alt) {
            f.lastKey = 104;
            return Step::End;
        }
        readNextWord(f);
        break;
    case 62:  // F4
        // F4 toggles spoken echo of typed keys and announces the new state with one of two
        // prompts.
        speech_.echoTyped = !speech_.echoTyped;
        speech_.playPrompt(speech_.echoTyped ? "_FALACI" : "_FALDLG");
        break;
    case 66: speech_.speakCurrentTime(); break;  // F8
    case 70: openWordUnderCursor(f); break;      // F12
    case 71: f.position = 1; break;              // Home
    case 75:                                     // Left
        if (f.position == 1) {
            speech_.edgeTone();
        } else {
            // Left speaks the character it moves over; Right speaks the one under the cursor
            // before passing it and may stop one past the last cell.
            --f.position;
            speech_.speakChar(static_cast<unsigned char>(f.text[static_cast<size_t>(f.position - 1)]));
        }
        break;
    case 77:  // Right
        if (f.position > size) {
            speech_.edgeTone();
        } else {
            auto c = static_cast<unsigned char>(f.text[static_cast<size_t>(f.position - 1)]);
            // With Alt on an ASCII letter, the prompt named by the letter's code plays instead: A
            // gives "_FON65".
            if (alt && isAsciiLetter(static_cast<char>(c))) speech_.playPrompt("_FON" + decimalText(c));
            else speech_.speakChar(c);
            ++f.position;
        }
        break;
    case 79: f.position = pastLastNonSpace(f.text); break;  // End
    case 83:                                                // Delete
        if (f.hasSelection()) {
            if (f.editable) {
                // Each deleteAt at the same position pulls the rest left, so count calls remove
                // the range; _DEL plays once here, and each removed character is still spoken.
                int start = f.selLow(), count = f.selHigh() - f.selLow();
                f.position = start;
                speech_.playPrompt("_DEL");
                for (int i = 0; i < count; ++i) deleteAt(f, false);
            }
            // The selection collapses to its low end, which hasSelection treats as none; in a
            // read-only field this collapse is all Delete does.
            f.selStart = f.selEnd = f.selLow();
        } else {
            deleteAt(f, true);
        }
        break;
    case 94: {  // Ctrl+F1
        size_t end = f.text.find_last_not_of(' ');
        speech_.speak(std::string_view(f.text).substr(0, end == std::string::npos ? 0 : end + 1));
        break;
    }
    case 97: changeSpeed(); break;                   // Ctrl+F4
    case 101: speech_.speakCurrentDate(); break;     // Ctrl+F8
    case 102:                                        // Ctrl+F9
        // Ctrl+F9 alone ends editing with 102; with Alt it runs screen review if a handler is set,
        // and editing goes on.
        if (!alt) return Step::End;
        if (screenReview) screenReview();
        break;
    case 104: speech_.speakBattery(); break;  // Ctrl+F11
    case 115: previousWord(f); break;         // Ctrl+Left
    case 116: nextWord(f); break;             // Ctrl+Right
    case 254: paste(f); break;                // Shift+Insert
    case 255: copy(f); break;                 // Ctrl+Insert
    default:
        // Alt+digit codes are swallowed; any other unlisted code ends editing and is returned.
        if (code >= 120 && code <= 129) break;  // Alt+digits
        return Step::End;
    }
    if (shift) f.selEnd = f.position;
    return Step::Continue;
}

LineEditor::Step LineEditor::ordinaryKey(Field& f, int key) {
    // Ctrl+C (3) and Ctrl+V (22) keep the selection.
    if (key != 3 && key != 22) f.dropSelection();
    f.lastKey = key;
    const auto pos = static_cast<size_t>(f.position - 1);
    switch (key) {
    case 2:
    case 9:
    case 10:
    case 13:
    case 27: return Step::End;
    case 3: copy(f); break;
    case 4:  // Ctrl+D: erase to the end
        if (f.editable) {
            // The bound check covers position maximum + 1, where there is nothing to erase.
            if (pos < f.text.size()) std::fill(f.text.begin() + static_cast<long>(pos), f.text.end(), ' ');
            speech_.playPrompt("_APFCPO");
        }
        break;
    case 8:  // Backspace
        if (f.position == 1) {
            speech_.edgeTone();
        } else {
            --f.position;
            deleteAt(f, true);
        }
        break;
    case 11: speech_.speak(decimalText(f.position)); break;  // Ctrl+K
    case 19:                                             // Ctrl+S: erase to the start
        if (f.editable) {
            // Text before the cursor is dropped and the rest padded again: "hello world" at
            // position 7 becomes "world".
            f.setText(std::string_view(f.text).substr(std::min(pos, f.text.size())));
            f.position = 1;
            speech_.playPrompt("_APICPO");
        }
        break;
    case 21:  // Ctrl+U: restore the entry text
        if (f.editable) {
            f.text = f.entry;
            f.position = 1;
            for (int i = 0; i < 3; ++i) speech_.edgeTone();
        }
        break;
    case 22: paste(f); break;
    case 25:  // Ctrl+Y: erase the whole field
        if (f.editable) {
            f.blank();
            speech_.playPrompt("_CPOAPA");
            f.position = 1;
        }
        break;
    case 28:  // Ctrl+\: touch tones
        // The whole padded field is dialled one byte at a time, so a waiting key can stop it
        // between tones.
        for (char c : f.text) {
            if (console_.keyWaiting()) break;
            speech_.dialTones(std::string_view(&c, 1));
        }
        break;
    case 127: deleteWord(f); break;
    default: typeCharacter(f, key);
    }
    return Step::Continue;
}

void LineEditor::typeCharacter(Field& f, int key) {
    const auto pos = static_cast<size_t>(f.position - 1);
    // Only bytes 32 to 255 in an editable field are inserted; other keys still pass the first-key
    // check.
    const bool insertable = key >= 32 && key <= 255 && f.editable;
    // The check fires only when a non-space lies at or after the cursor; the ticks play even in a
    // read-only field, which is not blanked.
    if (f.firstKey && pos < f.text.size() && f.text.find_first_not_of(' ', pos) != std::string::npos) {
        // A pre-filled field is replaced by what the user types first.
        speech_.playTick();
        speech_.playTick();
        if (insertable) f.blank();
    }
    if (!insertable) return;
    // Position maximum + 1 has no cell to insert into.
    if (f.position > f.maximum) {
        speech_.edgeTone();
        return;
    }
    // Insertion followed by pop_back keeps the length at maximum: in a full "abcde", typing x at
    // position 1 gives "xabcd", and the e is lost.
    f.text.insert(pos, 1, static_cast<char>(key));
    f.text.pop_back();
    draw(f);
    if (speech_.echoTyped) speech_.speakChar(static_cast<unsigned char>(key));
    ++f.position;
}

void LineEditor::deleteAt(Field& f, bool announce) {
    // No character lies under position maximum + 1, and a read-only field never changes.
    if (!f.editable || f.position > f.maximum) return;
    const auto pos = static_cast<size_t>(f.position - 1);
    auto removed = static_cast<unsigned char>(f.text[pos]);
    // Appending a space keeps the length at maximum, and the removed byte is spoken even without
    // the prompt.
    f.text.erase(pos, 1);
    f.text.push_back(' ');
    draw(f);
    if (announce) speech_.playPrompt("_DEL");
    speech_.speakChar(removed);
}

void LineEditor::readNextWord(Field& f) {
    std::string t = f.text;
    // The 0 is a sentinel that ends every scan, so no bound checks are needed and an all-space
    // rest reads as nothing left.
    t.push_back('\0');
    auto i = static_cast<size_t>(f.position - 1);
    while (t[i] == ' ') ++i;
    auto c = static_cast<unsigned char>(t[i]);
    size_t j = i + 1;
    if (c == 0) {
        speech_.edgeTone();
        return;
    }
    // A digit or '-' starts a run of digits, so "-12" is spoken as one token and a lone "-" as
    // itself.
    if (isDigitByte(c) || c == '-') {
        while (isDigitByte(static_cast<unsigned char>(t[j]))) ++j;
        speech_.speak(std::string_view(t).substr(i, j - i));
    } else if (isWordLetter(c)) {
        while (isWordLetter(static_cast<unsigned char>(t[j]))) ++j;
        std::string_view word = std::string_view(t).substr(i, j - i);
        if (onlyPlainConsonants(upperCase(word))) speech_.spell(word);
        else speech_.speak(word);
    } else {
        speech_.spell(std::string_view(t).substr(i, 1));
    }
    // The cursor lands just past what was read: in "ab 12" from position 1 it moves to 3, and the
    // next F1 skips the space and reads 12.
    f.position = static_cast<int>(j) + 1;
}

void LineEditor::openWordUnderCursor(Field& f) {
    const std::string& t = f.text;
    // Scanning starts at the cursor, so on the space at position 4 in "abc def" the word before
    // it, "abc", is taken.
    size_t start = std::min(static_cast<size_t>(f.position - 1), t.size());
    size_t end = start;
    while (start > 0 && t[start - 1] != ' ') --start;
    while (end < t.size() && t[end] != ' ') ++end;
    std::string_view word = std::string_view(t).substr(start, end - start);
    // Only these bytes are stripped from the ends: "<abc>." becomes "abc", but a closing ")"
    // stays.
    constexpr std::string_view kStrip = " (*-.<=>[_{\"";
    while (!word.empty() && kStrip.find(word.front()) != std::string_view::npos) word.remove_prefix(1);
    while (!word.empty() && kStrip.find(word.back()) != std::string_view::npos) word.remove_suffix(1);
    // An empty word or no openLink handler gives the edge tone.
    if (word.empty() || !openLink) speech_.edgeTone();
    else openLink(word);
}

void LineEditor::previousWord(Field& f) {
    // Two guards in front ("@" stops every run) make index p + 1 the character at position p.
    std::string g = " @" + f.text;
    auto at = [&](int j) { return static_cast<unsigned char>(g[static_cast<size_t>(j)]); };
    // For "ab cd" at position 4 the space is skipped and the run back over "ab" lands on 1; at
    // position 5 it lands on 4, the start of "cd".
    int j = f.position;  // the character before the position
    while (j > 1 && at(j) == ' ') --j;
    if (isDigitByte(at(j))) {
        while (isDigitByte(at(j - 1))) --j;
    } else if (isWordLetter(at(j))) {
        while (isWordLetter(at(j - 1))) --j;
    }
    // Any other character is a run of its own, so the cursor never sticks in front of it.
    int position = j - 1;
    // Reaching the guard, as from position 1 or across leading spaces, gives position 0; the
    // cursor stays at 1 with the edge tone.
    if (position < 1) {
        f.position = 1;
        speech_.edgeTone();
    } else {
        f.position = position;
        speech_.playTick();
    }
}

void LineEditor::nextWord(Field& f) {
    std::string g = f.text + " @";
    auto at = [&](size_t i) { return static_cast<unsigned char>(g[i]); };
    auto i = static_cast<size_t>(f.position - 1);
    // On a non-space the cursor first leaves its run: it continues over digits after a digit, and
    // otherwise over word letters.
    if (at(i) != ' ') {
        bool digits = isDigitByte(at(i));
        ++i;
        while (i < f.text.size() && (digits ? isDigitByte(at(i)) : isWordLetter(at(i)))) ++i;
    }
    while (at(i) == ' ') ++i;
    // The guard ends the space skip; past the text there is no next word, so the cursor goes after
    // the last non-space.
    if (i >= f.text.size()) {
        f.position = pastLastNonSpace(f.text);
        speech_.edgeTone();
    } else {
        f.position = static_cast<int>(i) + 1;
        speech_.playTick();
    }
}

void LineEditor::deleteWord(Field& f) {
    // The cursor first goes back to the start of the word it sits inside or just after.
    if (f.position > 1 && f.text[static_cast<size_t>(f.position - 2)] != ' ') previousWord(f);
    int start = f.position;
    // nextWord measures how far the word and its trailing spaces reach, and previousWord returns
    // to the start: "ab cd" at position 2 deletes 3 characters, leaving "cd".
    nextWord(f);
    int end = f.position;
    previousWord(f);
    for (int i = 0; i < end - start; ++i) deleteAt(f, i == 0);
}

void LineEditor::paste(Field& f) {
    if (!f.editable) return;
    std::string clip = console_.clipboardText();
    // The clip is cut at its first line break, so a line copied with "\r\n" pastes without it.
    if (clip.size() > f.text.size() + 1) clip.resize(f.text.size() + 1);
    size_t cut = clip.find_first_of("\r\n");
    if (cut != std::string::npos) clip.resize(cut);
    // Here the first key blanks the field unconditionally, unlike typeCharacter, which first
    // checks for text at the cursor.
    if (f.firstKey) {
        speech_.playTick();
        speech_.playTick();
        f.blank();
    }
    // A selection is replaced and the cursor moves to its low end; without one, the clip is
    // inserted at the cursor, which stays put.
    if (f.hasSelection()) {
        f.position = f.selLow();
        f.selEnd = f.selHigh();
        f.selStart = f.position;
    } else {
        f.selStart = f.selEnd = f.position;
    }
    std::string_view t = f.text;
    std::string joined(t.substr(0, static_cast<size_t>(f.selStart - 1)));
    joined += clip;
    joined += t.substr(std::min(static_cast<size_t>(f.selEnd - 1), t.size()));
    // setText cuts what no longer fits: "abcdef" with maximum 6, position 3 and clip "XY" becomes
    // "abXYcd".
    f.setText(joined);
    // The pasted text stays selected, [3, 5) in that example.
    f.selEnd = f.selStart + static_cast<int>(clip.size());
}

void LineEditor::copy(Field& f) {
    if (f.hasSelection()) {
        console_.putClipboardText(
            std::string_view(f.text).substr(static_cast<size_t>(f.selLow() - 1), static_cast<size_t>(f.selHigh() - f.selLow())));
        return;
    }
    // Positions 1 to maximum - 1 only: the character in the very last cell of a full field stays.
    std::string_view head = std::string_view(f.text).substr(0, f.text.empty() ? 0 : f.text.size() - 1);
    size_t last = head.find_last_not_of(' ');
    std::string clip(head.substr(0, last == std::string_view::npos ? 0 : last + 1));
    clip += "\r\n";
    console_.putClipboardText(clip);
}

void LineEditor::changeSpeed() {
    speech_.playPrompt("_VELOC");
    unsigned char key;
    // Keys already waiting are read through, and only the last one counts.
    do {
        key = speech_.readKeyEcho();
    } while (console_.keyWaiting());
    if (key == 27 || key == 13) return;
    // The folder is read before shutdown so the restart uses the same one; a digit key gives its
    // value, so '5' gives 5.
    std::string folder = speech_.promptsFolder();
    speech_.shutdownSpeech();
    speech_.startSpeech(key - 48, folder);
}

void LineEditor::writeAt(int column, int row, std::string_view text) {
    Screen& screen = console_.screen();
    // Text is cut to the cells left in the row, so a write at column Screen::kColumns shows one
    // character.
    screen.moveCursor(column, row);
    // Stay on the field's row; control bytes show as blanks.
    std::string shown(text.substr(0, static_cast<size_t>(std::max(0, Screen::kColumns + 1 - column))));
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    screen.write(shown);
}

void LineEditor::draw(const Field& f) {
    Screen& screen = console_.screen();
    std::string_view shown =
        std::string_view(f.text).substr(std::min(static_cast<size_t>(f.scroll - 1), f.text.size()), static_cast<size_t>(f.width));
    // A selection that overlaps the visible positions [first, last) is drawn in three pieces.
    int first = f.scroll, last = f.scroll + static_cast<int>(shown.size());  // [first, last) positions
    if (f.hasSelection() && f.selLow() < last && f.selHigh() > first) {
        int a = std::max(f.selLow(), first), b = std::min(f.selHigh(), last);
        uint8_t attr = screen.attribute();
        writeAt(f.column, f.row, shown.substr(0, static_cast<size_t>(a - first)));
        // The background nibble becomes 8 and the foreground is kept: with scroll 1 and selection
        // [3, 6), positions 3 to 5 are highlighted.
        screen.setAttribute(static_cast<uint8_t>((8 << 4) | (attr & 15)));
        writeAt(f.column + (a - first), f.row, shown.substr(static_cast<size_t>(a - first), static_cast<size_t>(b - a)));
        screen.setAttribute(attr);
        writeAt(f.column + (b - first), f.row, shown.substr(static_cast<size_t>(b - first)));
    } else {
        writeAt(f.column, f.row, shown);
    }
    // When the field ends inside the row, what lies after it is cleared.
    if (f.column + static_cast<int>(shown.size()) <= Screen::kColumns) {
        screen.moveCursor(f.column + static_cast<int>(shown.size()), f.row);
        screen.clearToLineEnd();
    }
    screen.moveCursor(f.column + f.position - f.scroll, f.row);
}

EnlargedEchoLayout LineEditor::enlargedEchoLayout(std::string_view text, int cursor) {
    EnlargedEchoLayout out;
    // echoFirstShown_ persists between calls and moves only when the marked character would leave
    // the n-character window.
    int m = std::clamp(lowVision.magnification, 1, 10);
    cursor = std::max(cursor, 1);
    // When the cursor moves left of the window, the window starts at the marked character.
    if (cursor - 1 < echoFirstShown_) echoFirstShown_ = std::max(cursor - 1, 1);
    int n = Screen::kColumns / m;
    // When the cursor is more than n past the start, the window slides so that the cursor is
    // exactly n past it.
    if (echoFirstShown_ + n < cursor) echoFirstShown_ = cursor - n;
    std::string_view all = text.substr(std::min(static_cast<size_t>(echoFirstShown_ - 1), text.size()));
    std::string w(all.substr(0, static_cast<size_t>(n)));
    // With the window at 1 and cursor 5, before holds positions 1 to 3, marked is 4 and after
    // starts at 5.
    int k = cursor - echoFirstShown_ + 1;
    if (k > 2) out.before = w.substr(0, std::min(static_cast<size_t>(k - 2), w.size()));
    if (k > 1 && static_cast<size_t>(k - 2) < w.size()) out.marked = w.substr(static_cast<size_t>(k - 2), 1);
    // Padding keeps after at n characters even past the end of the text.
    std::string padded = w + std::string(static_cast<size_t>(Screen::kColumns), ' ');
    out.after = padded.substr(std::min(static_cast<size_t>(k - 1), padded.size()), static_cast<size_t>(n));
    return out;
}

void LineEditor::drawEnlargedEcho(std::string_view text, int cursor) {
    const LowVisionSettings& lv = lowVision;
    // Magnification 0 turns the echo off, so neither drawing nor removing touches the console.
    if (lv.magnification == 0) return;
    EnlargedEchoLayout layout = enlargedEchoLayout(text, cursor);
    console_.showEnlargedEcho(layout.before, layout.marked, layout.after, lv.textColour, lv.backgroundColour,
                              lv.cursorColour, lv.magnification);
}

void LineEditor::removeEnlargedEcho() {
    if (lowVision.magnification == 0) return;
    console_.hideEnlargedEcho();
}

}  // namespace oralix
