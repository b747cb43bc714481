// Screen review driven by key bytes as the keyboard queue delivers them, checked through the
// speech log (speak/spell/char/prompt/tick/edge) and the review and console cursors.
#include "speech/screen_review.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/key_script.h"
#include "platform/audio_output.h"
#include "platform/files.h"
#include "speech/speech.h"
#include "speech/wave_queue.h"

namespace oralix {
namespace {

using Log = std::vector<std::string>;

// Delivers one group of key bytes each time the console waits for a key, as a patient user
// types: nothing is waiting while the review speaks.
class ByteKeys : public KeyInput {
public:
    void set(std::vector<std::string> keys) {
        keys_ = std::move(keys);
        next_ = 0;
    }
    // Once `delivered` keys have been typed, the next one arrives on its own after the program
    // has looked for keys this many times without waiting (an impatient user pressing a key
    // while the review speaks).
    void arriveAfterPolls(int polls, size_t delivered) {
        pollsLeft_ = polls;
        armedAt_ = delivered;
    }
    void poll(std::vector<KeyEvent>& events) override {
        if (next_ >= armedAt_ && pollsLeft_ > 0 && --pollsLeft_ == 0) waitForKey(events);
    }
    bool waitForKey(std::vector<KeyEvent>& events) override {
        if (next_ >= keys_.size()) return false;
        for (char b : keys_[next_++]) {
            KeyEvent e;
            e.type = KeyEvent::Type::Character;
            e.character = static_cast<unsigned char>(b);
            events.push_back(e);
        }
        return true;
    }

private:
    std::vector<std::string> keys_;
    size_t next_ = 0;
    int pollsLeft_ = 0;
    size_t armedAt_ = 0;
};

std::string ext(int code) { return std::string{'\0', static_cast<char>(code)}; }
const std::string kF1 = ext(59), kF5 = ext(63), kF6 = ext(64), kHome = ext(71), kUp = ext(72), kPgUp = ext(73),
                  kLeft = ext(75), kRight = ext(77), kEnd = ext(79), kDown = ext(80), kPgDn = ext(81),
                  kShiftTab = ext(15), kCtrlF1 = ext(94), kCtrlF5 = ext(98), kCtrlLeft = ext(115),
                  kCtrlRight = ext(116), kCtrlPgDn = ext(118), kCtrlPgUp = ext(132);
const std::string kEsc = "\x1B", kEnter = "\r", kTab = "\t", kBackspace = "\b", kCtrlC = "\x03", kWhere = "\x0B";

class ScreenReviewTest : public ::testing::Test {
protected:
    ScreenReviewTest()
        : console(*output, keys, clock), log([this](std::string_view line) {
              std::string l(line);
              if (!l.empty() && l.back() == '\n') l.pop_back();
              // The speech calls; sound files missing from the per-user drive are no part of it.
              if (!l.starts_with("error: ")) lines.push_back(std::move(l));
          }),
          queue(*audio, console, *files), speech(console, log, queue, *files) {}

    // Writes text at a position (1-based) in an attribute.
    void put(int column, int row, std::string_view text, uint8_t attr = Screen::kDefaultAttribute) {
        console.screen().setAttribute(attr);
        console.screen().moveCursor(column, row);
        console.writeChars(text);
        console.screen().setAttribute(Screen::kDefaultAttribute);
    }
    void cursorAt(int column, int row) { console.screen().moveCursor(column, row); }

    // Runs the review with these keys and then Escape; returns the speech log without the edge
    // tone of the entry and the two of the exit.
    Log review(std::vector<std::string> k, EnlargedEcho* echo = nullptr) {
        k.push_back(kEsc);
        keys.set(std::move(k));
        lines.clear();
        screenReview(console, speech, state, echo);
        EXPECT_GE(lines.size(), 3u);
        if (lines.size() < 3) return lines;
        EXPECT_EQ(lines.front(), "edge");
        EXPECT_EQ(lines[lines.size() - 1], "edge");
        EXPECT_EQ(lines[lines.size() - 2], "edge");
        return Log(lines.begin() + 1, lines.end() - 2);
    }
    // The review position as Ctrl+K says it, spoken at the end of the keys.
    static std::string where(const Log& l) { return l.empty() ? "" : l.back(); }

    ManualClock clock;
    std::unique_ptr<ConsoleOutput> output = makeNullOutput();
    ByteKeys keys;
    Console console;
    Log lines;
    SpeechLog log;
    std::unique_ptr<AudioOutput> audio = makeSilentOutput();
    std::unique_ptr<Files> files = makeSystemFiles();
    WaveQueue queue;
    Speech speech;
    ScreenReviewState state;
};

TEST_F(ScreenReviewTest, EntersAtTheConsoleCursorAndPutsItBack) {
    put(1, 5, "abc");
    cursorAt(2, 5);
    EXPECT_EQ(review({kWhere, kRight, kDown, kDown}), (Log{"speak: 5 2", "char: 98", "tick", "tick"}));
    EXPECT_EQ(console.screen().cursorColumn(), 2);
    EXPECT_EQ(console.screen().cursorRow(), 5);

    // After the last column was written the cursor stands past it; the review gives it back so.
    put(1, 3, std::string(80, 'x'));
    ASSERT_EQ(console.screen().cursorColumn(), 81);
    EXPECT_EQ(review({kWhere, kLeft})[0], "speak: 3 81");
    EXPECT_EQ(console.screen().cursorColumn(), 81);
    EXPECT_EQ(console.screen().cursorRow(), 3);
}

TEST_F(ScreenReviewTest, CharactersAndTheCorrectionsAtTheEdges) {
    put(1, 1, "abc");
    cursorAt(1, 1);
    EXPECT_EQ(review({kRight, kRight, kLeft, kBackspace, kWhere}),
              (Log{"char: 97", "char: 98", "char: 98", "char: 97", "speak: 1 1"}));
    // Left in column 1: the edge tone, and another as column 0 is brought back to 1.
    EXPECT_EQ(review({kLeft, kWhere}), (Log{"edge", "edge", "speak: 1 1"}));
    // Right in column 81: the edge tone, and another as column 82 is brought back to 80.
    put(1, 2, std::string(80, '-'));
    cursorAt(80, 2);
    EXPECT_EQ(review({kRight, kWhere, kRight, kWhere}), (Log{"char: 45", "speak: 2 81", "edge", "edge", "speak: 2 80"}));
    // Up from row 1 and Down from row 25 refuse; Enter below row 25 is corrected.
    cursorAt(5, 1);
    EXPECT_EQ(review({kUp, kWhere}), (Log{"edge", "speak: 1 1"}));
    cursorAt(5, 25);
    EXPECT_EQ(review({kDown, kWhere, kEnter, kWhere}), (Log{"tick", "edge", "speak: 25 1", "tick", "edge", "speak: 25 1"}));
}

TEST_F(ScreenReviewTest, WordsSymbolRunsAndConsonants) {
    put(1, 1, "rst rosto ----- a\xE7\xE3o x--y !! #");
    cursorAt(1, 1);
    EXPECT_EQ(review({kF1, kF1, kF1, kF1, kF1, kF1, kF1, kF1, kWhere, kF1, kWhere}),
              (Log{"spell: rst", "speak: rosto", "speak: ---", "speak: a\xC3\xA7\xC3\xA3o", "speak: x", "speak: --",
                   "speak: y", "speak: !!", "speak: 1 29", "speak: #", "speak: 1 31"}));
    // At the end of the row: nothing to read, the tick and the end of the line.
    EXPECT_EQ(review({kEnd, kF1, kWhere}), (Log{"tick", "speak: 1 31"}));
    // A lone character in the last column is read too.
    put(80, 4, "z");
    cursorAt(70, 4);
    EXPECT_EQ(review({kF1, kWhere}), (Log{"speak: z", "tick", "speak: 4 81"}));
    // Upper-case accented letters belong to words; other symbols start one.
    put(1, 6, "\xC7\xC9U (abc");
    cursorAt(1, 6);
    EXPECT_EQ(review({kF1, kF1}), (Log{"speak: \xC3\x87\xC3\x89U", "speak: (abc"}));
}

TEST_F(ScreenReviewTest, LinesAndTheWholeScreen) {
    put(1, 1, "um dois");
    put(3, 2, "tres");
    cursorAt(5, 1);
    // TL (and Space, and L as the first letter) read the line and keep the review cursor.
    Log tl{"speak: um", "speak: dois", "speak: 1 5"};
    EXPECT_EQ(review({"t", "l", kWhere}), tl);
    EXPECT_EQ(review({" ", kWhere}), tl);
    EXPECT_EQ(review({"L", "L", kWhere}), tl);
    // TT reads row after row with a tick between rows and ends at the end of row 25.
    Log tt{"speak: um", "speak: dois", "tick", "speak: tres"};
    for (int i = 0; i < 23; ++i) tt.push_back("tick");
    tt.push_back("speak: 25 1");
    EXPECT_EQ(review({"T", "t", kWhere}), tt);
    // Up, Down, Page Up and Page Down read the line they reach, from column 1.
    cursorAt(9, 3);
    EXPECT_EQ(review({kUp, kWhere, kDown, kPgUp, kPgDn, kWhere}),
              (Log{"speak: tres", "speak: 2 1", "tick", "speak: um", "speak: dois", "speak: 25 1"}));
}

TEST_F(ScreenReviewTest, AKeyPressStopsReadingTheScreen) {
    for (int r = 1; r <= 25; ++r) put(1, r, "linha");
    cursorAt(1, 1);
    keys.arriveAfterPolls(12, 2);  // Escape comes while the first rows are being read
    Log l = review({"t", "t"});
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.front(), "speak: linha");
    EXPECT_LT(std::count(l.begin(), l.end(), "speak: linha"), 10) << ::testing::PrintToString(l);
    EXPECT_EQ(console.screen().cursorRow(), 1);
}

TEST_F(ScreenReviewTest, PartsOfLinesAndOfTheScreen) {
    put(1, 1, "um dois tres");
    put(1, 2, "quatro");
    cursorAt(9, 1);  // on the t of tres
    EXPECT_EQ(review({"i", "l", kWhere}), (Log{"speak: um", "speak: dois", "speak: 1 9"}));
    EXPECT_EQ(review({"f", "l", kWhere}), (Log{"speak: tres", "speak: 1 9"}));
    Log ft{"speak: tres", "tick", "speak: quatro"};
    for (int i = 0; i < 23; ++i) ft.push_back("tick");
    ft.push_back("speak: 25 1");
    EXPECT_EQ(review({"F", "T", kWhere}), ft);
    cursorAt(3, 2);
    EXPECT_EQ(review({"i", "t", kWhere}), (Log{"speak: um", "speak: dois", "speak: tres", "tick", "speak: qu", "speak: 2 3"}));
    // From the start of the line with the cursor in column 1 there is nothing: the edge tone.
    cursorAt(1, 1);
    EXPECT_EQ(review({"i", "l", "I", "T", kWhere}), (Log{"edge", "edge", "speak: 1 1"}));
}

TEST_F(ScreenReviewTest, FieldsFollowAttributesAndSeparators) {
    put(1, 4, "Nome:", 0x0F);
    put(6, 4, "Joao Silva", 0x1E);
    put(16, 4, "Idade", 0x0F);
    cursorAt(8, 4);
    EXPECT_EQ(review({kCtrlF1, kWhere}), (Log{"speak: Joao", "speak: Silva", "speak: 4 8"}));
    EXPECT_EQ(review({"t", "c"}), (Log{"speak: Joao", "speak: Silva"}));
    EXPECT_EQ(review({"i", "c"}), (Log{"speak: Joa"}));  // up to the review column, no further
    EXPECT_EQ(review({"f", "c"}), (Log{"speak: ao", "speak: Silva"}));
    EXPECT_EQ(review({kTab, kWhere}), (Log{"tick", "speak: 4 17"}));
    EXPECT_EQ(review({kShiftTab, kWhere}), (Log{"tick", "speak: 4 4"}));
    // The colon ends the first field.
    cursorAt(2, 4);
    EXPECT_EQ(review({kTab, kWhere}), (Log{"tick", "speak: 4 6"}));
    // Past the last field: the end of the line.
    put(21, 4, std::string(60, ' '), 0x0F);
    cursorAt(17, 4);
    EXPECT_EQ(review({kTab, kWhere}), (Log{"speak: 4 21"}));
    // At the start of the row the previous field is off the screen: corrected to column 1.
    cursorAt(1, 4);
    EXPECT_EQ(review({kShiftTab, kWhere}), (Log{"tick", "edge", "speak: 4 1"}));
}

TEST_F(ScreenReviewTest, WordMoves) {
    put(1, 7, "um  dois tres");
    cursorAt(1, 7);
    EXPECT_EQ(review({kCtrlRight, kWhere, kCtrlRight, kWhere, kCtrlRight, kWhere}),
              (Log{"tick", "speak: 7 5", "tick", "speak: 7 10", "edge", "speak: 7 14"}));
    EXPECT_EQ(review({kEnd, kCtrlLeft, kWhere, kCtrlLeft, kWhere, kCtrlLeft, kWhere, kCtrlLeft, kWhere}),
              (Log{"tick", "speak: 7 10", "tick", "speak: 7 5", "edge", "speak: 7 1", "edge", "speak: 7 1"}));
    // From inside a word, to its start.
    cursorAt(7, 7);
    EXPECT_EQ(review({kCtrlLeft, kWhere, kHome, kWhere}), (Log{"tick", "speak: 7 5", "speak: 7 1"}));
}

TEST_F(ScreenReviewTest, FirstAndLastLetterOnTheScreen) {
    put(4, 3, "-- ab");
    put(2, 20, "cd 12 ..");
    cursorAt(40, 10);
    EXPECT_EQ(review({kCtrlPgUp, kWhere}), (Log{"speak: --", "speak: ab", "speak: 3 7"}));
    EXPECT_EQ(review({kCtrlPgDn, kWhere}), (Log{"spell: cd", "speak: 12", "speak: ..", "speak: 20 3"}));
    console.clearConsole();
    put(1, 1, "12 --");
    cursorAt(40, 10);
    EXPECT_EQ(review({kCtrlPgUp, kWhere}), (Log{"edge", "speak: 10 40"}));
}

TEST_F(ScreenReviewTest, SearchAndSearchAgain) {
    put(1, 2, "abc Dois dois");
    put(1, 9, "ha dois aqui");
    cursorAt(1, 1);
    EXPECT_EQ(review({kF5, "d", "o", "i", "s", kEnter, kWhere, kCtrlF5, kWhere, kCtrlF5, kWhere, kCtrlF5, kWhere}),
              (Log{"speak: Qual texto", "char: 100", "char: 111", "char: 105", "char: 115", "tick", "speak: 2 10",
                   "tick", "speak: 9 4", "edge", "edge", "speak: 9 4", "edge", "edge", "speak: 9 4"}));
    // The text stays for the next review; the match must begin after the review column.
    cursorAt(10, 2);
    EXPECT_EQ(review({kCtrlF5, kWhere}), (Log{"tick", "speak: 9 4"}));
    cursorAt(11, 9);
    EXPECT_EQ(review({kCtrlF5, kWhere}), (Log{"edge", "edge", "speak: 9 11"}));
    // Case matters.
    cursorAt(1, 1);
    EXPECT_EQ(review({kF5, "D", "x", kBackspace, kEnter, kWhere}),
              (Log{"speak: Qual texto", "char: 68", "char: 120", "prompt: _DEL", "char: 120", "tick", "speak: 2 5"}));
    EXPECT_EQ(state.searchText, "D");
    // Escape leaves the search text as it was and does not move.
    EXPECT_EQ(review({kF5, "q", kEsc, kWhere}), (Log{"speak: Qual texto", "char: 113", "speak: 1 1"}));
    EXPECT_EQ(state.searchText, "D");
}

TEST_F(ScreenReviewTest, GoToRowAndColumn) {
    cursorAt(1, 1);
    EXPECT_EQ(review({kF6, "0", "5", "1", "2", kWhere}),
              (Log{"speak: Entre linha e coluna", "char: 48", "char: 53", "char: 49", "char: 50", "speak: 5 12"}));
    EXPECT_EQ(review({kF6, "0", "x", kWhere}),
              (Log{"speak: Entre linha e coluna", "char: 48", "edge", "edge", "speak: 1 1"}));
    EXPECT_EQ(review({kF6, "9", "9", "9", "9", kWhere}),
              (Log{"speak: Entre linha e coluna", "char: 57", "char: 57", "char: 57", "char: 57", "edge", "edge",
                   "speak: 25 80"}));
}

TEST_F(ScreenReviewTest, GoToRowAndColumnAtTheEdgesAndFindOnTheReviewRow) {
    cursorAt(7, 7);
    // Row 0 and column 0 are each brought back to 1 with the edge tone; column 81 is kept.
    EXPECT_EQ(review({kF6, "0", "0", "0", "0", kWhere}),
              (Log{"speak: Entre linha e coluna", "char: 48", "char: 48", "char: 48", "char: 48", "edge", "edge",
                   "speak: 1 1"}));
    EXPECT_EQ(review({kF6, "1", "2", "8", "1", kWhere}),
              (Log{"speak: Entre linha e coluna", "char: 49", "char: 50", "char: 56", "char: 49", "speak: 12 81"}));
    // A letter as the last of the four keys cancels too; the position stays.
    EXPECT_EQ(review({kF6, "1", "2", "3", "a", kWhere}),
              (Log{"speak: Entre linha e coluna", "char: 49", "char: 50", "char: 51", "edge", "edge", "speak: 7 7"}));

    // On the review row a match after the review column is found; one before it is not.
    put(1, 2, "dois e dois");
    state.searchText = "dois";
    cursorAt(3, 2);
    EXPECT_EQ(review({kCtrlF5, kWhere}), (Log{"tick", "speak: 2 8"}));
    cursorAt(9, 2);
    EXPECT_EQ(review({kCtrlF5, kWhere}), (Log{"edge", "edge", "speak: 2 9"}));
}

TEST_F(ScreenReviewTest, CtrlCCopiesTheWholeScreen) {
    put(1, 1, "primeira");
    put(75, 25, "fim");
    cursorAt(1, 1);
    EXPECT_EQ(review({kCtrlC}), Log{});
    std::string expected;
    for (int r = 1; r <= 25; ++r) {
        std::string row(80, ' ');
        if (r == 1) row.replace(0, 8, "primeira");
        if (r == 25) row.replace(74, 3, "fim");
        expected += row + "\r\n";
    }
    EXPECT_EQ(console.clipboardText(), expected);
}

TEST_F(ScreenReviewTest, UnknownKeysAndCommandsAreRefused) {
    Log refused{"edge", "tick", "edge"};
    auto twice = [&] {
        Log l = refused;
        l.insert(l.end(), refused.begin(), refused.end());
        return l;
    };
    EXPECT_EQ(review({ext(60)}), refused);  // F2
    EXPECT_EQ(review({"#"}), refused);
    EXPECT_EQ(review({"x", "t", "q"}), twice());  // x is no scope; t then q is no unit
    EXPECT_EQ(review({"f", kF1}), refused);       // a function key as the second key
}

class RecordingEcho : public EnlargedEcho {
public:
    void draw(std::string_view text, int cursor) override { calls.push_back(std::string(text) + "@" + std::to_string(cursor)); }
    void remove() override { calls.push_back("remove"); }
    std::vector<std::string> calls;
};

TEST_F(ScreenReviewTest, EnlargedEchoOfTheReviewRow) {
    put(5, 1, "abc");
    put(1, 2, "xy");
    cursorAt(7, 1);
    RecordingEcho echo;
    review({kDown}, &echo);
    ASSERT_EQ(echo.calls.size(), 4u);
    EXPECT_EQ(echo.calls[0].substr(0, 4), "abc ");
    EXPECT_EQ(echo.calls[0].substr(echo.calls[0].find('@')), "@3");  // four blanks removed before column 7
    EXPECT_EQ(echo.calls[1].substr(0, 3), "xy ");                    // while the line is read
    EXPECT_EQ(echo.calls[3], "remove");

    EXPECT_EQ(rowEcho("    abc", 3).cursor, 1);
    EXPECT_EQ(rowEcho("    abc", 4).cursor, 1);
    EXPECT_EQ(rowEcho("    abc", 5).cursor, 1);
    EXPECT_EQ(rowEcho("    abc", 6).cursor, 2);
    EXPECT_EQ(rowEcho("abc", 2).text, "abc");
    EXPECT_EQ(rowEcho("abc", 2).cursor, 2);
}

TEST(ScreenReviewKeys, NamedKeysOfAKeyScriptReachTheReview) {
    ManualClock clock;
    auto output = makeNullOutput();
    std::vector<ScriptedKey> k;
    std::string error;
    ASSERT_TRUE(parseKeyScript("{Ctrl+PgDn}{Ctrl+k}{Ctrl+Right}{Ctrl+l}{Ctrl+F1}{Esc}", k, error)) << error;
    ScriptedKeyInput input(clock, std::move(k));
    Console console(*output, input, clock);
    Log lines;
    // The speech calls; sound files missing from the per-user drive are no part of it.
    SpeechLog log([&](std::string_view l) {
        if (!l.starts_with("error: ")) lines.emplace_back(l.substr(0, l.find('\n')));
    });
    auto audio = makeSilentOutput();
    auto files = makeSystemFiles();
    WaveQueue queue(*audio, console, *files);
    Speech speech(console, log, queue, *files);
    console.writeChars("ola mundo");
    ScreenReviewState state;
    screenReview(console, speech, state);
    EXPECT_EQ(lines, (Log{"edge", "speak: ola", "speak: mundo", "speak: 1 9", "edge", "speak: 1 10", "speak: ola",
                          "speak: mundo", "edge", "edge"}));
}

}  // namespace
}  // namespace oralix
