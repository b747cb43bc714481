// The text-mode menu widget: a list of items drawn in a box of the console, run with the cursor
// keys, each item spoken as it becomes current, items marked singly or in ranges.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace oralix {

class Console;
class Speech;

class Menu {
public:
    // Colours of the current and the marked items; other rows keep the run's own foreground.
    static constexpr int kCurrentColour = 14;
    static constexpr int kMarkedColour = 2;

    Menu(Console& console, Speech& speech) : console_(console), speech_(speech) {}

    // Starts a new, empty menu in the box (1-based columns and rows, inclusive). The box of an
    // earlier menu stays on the screen.
    void menuCreate(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Appends an item, unmarked. Without a menu it does nothing and returns false.
    bool menuAdd(std::string_view text);

    struct Item {
        std::string text;
        bool marked = false;
    };
    // Item `number` (1-based); the empty text and unmarked outside 1 ... item count.
    Item menuItem(int64_t number) const;

    struct RunResult {
        int64_t number = 0;      // 0 before the first item, item count + 1 after the last
        unsigned char key = 0;   // the character that ended the run, 0 for an extended key
        unsigned char code = 0;  // the extended key's code, or 0
        bool valid = false;      // 1 <= number <= item count
    };
    // Runs the menu from item `startNumber` (brought into 1 ... item count) until a key ends it.
    // Enter ends it only on an item; elsewhere it sounds the edge tone. Without a menu it returns
    // at once (number 0, key 0, code 0, not valid) and reads no key.
    RunResult menuRun(int64_t startNumber, bool speakFirst);
    // Blanks the box and puts the cursor at its top left corner. Without a menu: nothing.
    void menuErase();
    // Forgets the items; the menu is gone until the next menuCreate. A second call does nothing.
    void menuFree();

    bool exists() const { return exists_; }
    int64_t itemCount() const { return static_cast<int64_t>(items_.size()); }
    int64_t current() const { return current_; }
    int64_t firstVisible() const { return firstVisible_; }

    // Ctrl+Alt+F9 opens the console's screen review and the run goes on when it returns. Until
    // it is connected the keys are ignored.
    std::function<void()> screenReview;
    // The enlarged echo of the spoken item for low-vision users (text, cursor position), and its
    // removal when the run ends. Until they are connected nothing is drawn.
    std::function<void(std::string_view text, int cursor)> drawEnlargedEcho;
    std::function<void()> removeEnlargedEcho;

private:
    struct Entry {
        std::string text;    // drawn in the box
        std::string spoken;  // said when the item becomes current
        bool marked = false;
    };
    enum class Step { Continue, End };

    bool isItem(int64_t index) const { return index >= 0 && index < itemCount(); }
    void scroll();
    void draw(bool speaking, uint8_t foreground);
    void drawRow(int64_t index, uint8_t foreground);
    Step ordinaryKey(unsigned char key);
    Step extendedKey(unsigned char code, bool shift, bool alt);
    void markRange(int64_t from, int64_t to, bool marked);
    void rangeCheck();

    Console& console_;
    Speech& speech_;
    bool exists_ = false;
    std::vector<Entry> items_;
    int64_t left_ = 1, top_ = 1, right_ = 1, bottom_ = 1;
    int64_t shownTop_ = 1, rows_ = 1;  // the box's first row on the screen, and its rows there
    int64_t current_ = 0, firstVisible_ = 0;
};

}  // namespace oralix
