// The spoken line editor: a one-line field on the console in which every key is answered by
// sound (typed characters, cursor moves, deletions, word reading, time, battery, touch tones,
// copy and paste, erasing, speed change), returning the key that ended editing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/low_vision_settings.h"
#include "speech/enlarged_echo.h"
#include "speech/speech.h"

namespace oralix {

// Where the enlarged echo puts the text of a field for low-vision users: the characters before
// the marked one, the marked one (the last typed, just before the cursor) and those after.
struct EnlargedEchoLayout {
    std::string before;
    std::string marked;  // empty or one character
    std::string after;
};

class LineEditor {
public:
    LineEditor(Console& console, Speech& speech) : console_(console), speech_(speech) {}

    // Edits the text in a field of `width` cells at (column, row), 1-based, holding at most
    // `maximum` characters. Returns the key that ended editing (the second byte of an extended
    // key); the text is updated and loses its trailing spaces.
    int editField(std::string& text, int column, int row, bool editable, int width, int maximum);
    // editField in a field reaching column 78.
    int editToRowEnd(std::string& text, int column, int row, bool editable, int maximum);
    // Reads a new line at the cursor (at most 255 characters). Escape erases what was typed from
    // the screen and gives the empty text; a line break is written at the end.
    int editLine(std::string& text);

    // The enlarged echo of the field. It follows the whole text and the cursor's place in it, so
    // it keeps showing the last typed character when the field has scrolled.
    EnlargedEchoLayout enlargedEchoLayout(std::string_view text, int cursor);
    void drawEnlargedEcho(std::string_view text, int cursor);
    void removeEnlargedEcho();
    // The same echo for screen review and menus.
    EnlargedEcho& enlargedEcho() { return echo_; }

    // Ctrl+Alt+F9: screen review. Connected by whoever owns the screen review mode; while
    // unset the key does nothing and editing goes on.
    std::function<void()> screenReview;
    // F12: opens the link or file named by the word under the cursor. Connected by the
    // engine, which knows the programs the settings name; while unset the edge tone sounds.
    std::function<void(std::string_view)> openLink;
    // The colours and magnification of the enlarged echo.
    LowVisionSettings lowVision;

private:
    struct Field;
    enum class Step { Continue, End };

    Step extendedKey(Field& f, int code, bool shift);
    Step ordinaryKey(Field& f, int key);
    void typeCharacter(Field& f, int key);
    void deleteAt(Field& f, bool announce);
    void readNextWord(Field& f);
    void openWordUnderCursor(Field& f);
    void previousWord(Field& f);
    void nextWord(Field& f);
    void deleteWord(Field& f);
    void paste(Field& f);
    void copy(Field& f);
    void changeSpeed();
    void draw(const Field& f);
    void writeAt(int column, int row, std::string_view text);

    // Hands draw and remove of the EnlargedEcho interface to the editor's own echo.
    class Echo : public EnlargedEcho {
    public:
        explicit Echo(LineEditor& editor) : editor_(editor) {}
        void draw(std::string_view text, int cursor) override { editor_.drawEnlargedEcho(text, cursor); }
        void remove() override { editor_.removeEnlargedEcho(); }

    private:
        LineEditor& editor_;
    };

    Console& console_;
    Speech& speech_;
    Echo echo_{*this};
    int echoFirstShown_ = 1;  // the enlarged echo's own scrolling, kept between calls
};

}  // namespace oralix
