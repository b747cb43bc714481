// The spoken line editor driven by key scripts: what it leaves in the text, on the screen and in
// the speech log.
#include "speech/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/script_run.h"

namespace oralix::testing {
namespace {

// One editing call in a field at column 1 of row 1.
struct Edit {
    // The constructor runs the whole editing call, so each Edit holds a finished result: the text
    // left, the key that ended editing and the speech log.
    ScriptRun run;
    std::string text;
    int key = -1;

    // The arguments come as maximum then width, while editField takes the width before the
    // maximum.
    explicit Edit(std::string_view keys, std::string start = "", int maximum = 20, int width = 20, bool editable = true)
        : text(std::move(start)) {
        run.setKeys(keys);
        key = run.sys().editor.editField(text, 1, 1, editable, width, maximum);
    }
    const std::vector<std::string>& log() { return run.speech(); }
    // Counts only log lines that match exactly.
    long count(std::string_view line) { return std::count(log().begin(), log().end(), std::string(line)); }
    bool said(std::string_view line) { return count(line) > 0; }
    std::string row(int r = 1) {
        std::string_view t = run.sys().console.screen().rowText(r - 1);
        // Trailing blanks are dropped. On an all-blank row find_last_not_of gives npos, and the
        // result is "".
        size_t end = t.find_last_not_of(' ');
        return std::string(t.substr(0, end == std::string_view::npos ? 0 : end + 1));
    }
};

TEST(LineEditor, TypingEchoesAndEnterReturnsTheTrimmedText) {
    Edit e("ab c{Enter}");
    EXPECT_EQ(e.key, 13);
    EXPECT_EQ(e.text, "ab c");
    // Each typed key is logged as "char: " with its code (97 for a, 32 for the space). Enter ends
    // editing without an echo.
    EXPECT_EQ(e.log(), (std::vector<std::string>{"char: 97", "char: 98", "char: 32", "char: 99"}));
    EXPECT_EQ(e.row(), "ab c");

    Edit quiet("a{F4}b{F4}c{Enter}");
    EXPECT_EQ(quiet.text, "abc");
    // The first F4 turns the echo off (_FALDLG), so b is typed silently. The second F4 turns it
    // back on (_FALACI), and echoTyped ends true.
    EXPECT_EQ(quiet.log(), (std::vector<std::string>{"char: 97", "prompt: _FALDLG", "prompt: _FALACI", "char: 99"}));
    EXPECT_TRUE(quiet.run.sys().speech.echoTyped);
}

TEST(LineEditor, KeysThatEndEditingReturnTheirCodes) {
    struct Case {
        std::string_view keys;
        int key;
    } cases[] = {
        {"x{Enter}", 13}, {"x{Esc}", 27},      {"x{Tab}", 9},        {"x{Ctrl+Enter}", 10},  {"x{Ctrl+B}", 2},
        {"x{F2}", 60},    {"x{Up}", 72},       {"x{PgDn}", 81},      {"x{Ctrl+F9}", 102},    {"x{Ins}", 82},
        {"{Alt+Q}{F2}", 16}, {"{Alt+W}{Up}", 17}, {"{Alt+1}x{Enter}", 13},
    };
    for (const auto& c : cases) {
        Edit e(c.keys);
        EXPECT_EQ(e.key, c.key) << c.keys;
    }
    // Alt+E followed by a character types it; the extended key after Alt+Q is consumed whole.
    Edit typed("{Alt+E}a{Enter}");
    EXPECT_EQ(typed.text, "a");
    Edit consumed("{Alt+Q}{F2}");
    // The F2 after Alt+Q was read whole, so no byte of it is left in the queue.
    EXPECT_FALSE(consumed.run.sys().console.keyWaiting());
}

TEST(LineEditor, TimeDateBatteryAndTouchToneKeysKeepEditing) {
    ScriptRun r;
    // Key 28 is queued before the script, so it is read first.
    r.sys().console.pushKey(28);  // Ctrl+\ as the keyboard delivers it
    r.setKeys("{F8}{Ctrl+F8}{Ctrl+F11}{Alt+5}x{Enter}");
    std::string text = "12";
    // None of these keys ends the call or changes the text. Because they come first, x is no
    // longer the first key: the prefill "12" is kept and x is inserted at column 1.
    EXPECT_EQ(r.sys().editor.editField(text, 1, 1, true, 10, 10), 13);
    EXPECT_EQ(text, "x12");
}

TEST(LineEditor, PrefilledFieldIsReplacedByTheFirstTypedKey) {
    Edit replaced("novo{Enter}", "velho");
    EXPECT_EQ(replaced.text, "novo");
    // Replacing the prefill is marked by two ticks. The read-only case below gives the same two
    // ticks but keeps the text.
    EXPECT_EQ(replaced.count("tick"), 2);

    Edit kept("{Right}x{Enter}", "velho");
    EXPECT_EQ(kept.text, "vxelho");
    EXPECT_EQ(kept.count("tick"), 0);

    Edit readOnly("x{Enter}", "velho", 20, 20, false);
    EXPECT_EQ(readOnly.text, "velho");
    EXPECT_EQ(readOnly.count("tick"), 2);
}

TEST(LineEditor, EdgesSoundTheEdgeTone) {
    // Backspace and Left at column 1 each sound one edge tone.
    Edit back("{Backspace}{Left}{Enter}");
    EXPECT_EQ(back.count("edge"), 2);

    // With maximum and width 3, d is refused with an edge tone and no echo. Right past the last
    // character is the second edge tone.
    Edit full("abcd{Right}{Enter}", "", 3, 3);  // the fourth character does not fit
    EXPECT_EQ(full.text, "abc");
    EXPECT_EQ(full.count("edge"), 2);
    EXPECT_FALSE(full.said("char: 100"));
}

TEST(LineEditor, CursorMovesSpeakTheCharacterPassed) {
    Edit e("{Home}{Right}{Alt+Right}{Alt+Right}{Left}{End}{Ctrl+K}{Enter}", "aB1");
    // Trace: Home is silent. Right passes a (97). Alt+Right passes B, announced as _FON66, then 1
    // (49). Left passes 1 again. End is silent. Ctrl+K says 4, one past the three characters.
    EXPECT_EQ(e.log(), (std::vector<std::string>{"char: 97", "prompt: _FON66", "char: 49", "char: 49", "speak: 4"}));
}

TEST(LineEditor, DeletingAnnouncesAndSpeaksTheRemovedCharacter) {
    // Backspace at the end removes c and Del at the start removes a, each announced with _DEL and
    // the removed character.
    Edit e("{End}{Backspace}{Home}{Del}{Enter}", "abc");
    EXPECT_EQ(e.text, "b");
    EXPECT_EQ(e.log(), (std::vector<std::string>{"prompt: _DEL", "char: 99", "prompt: _DEL", "char: 97"}));
}

TEST(LineEditor, SelectionWithShiftIsDeletedWithOneAnnouncement) {
    for (std::string_view del : {"{Del}", "{Shift+Del}"}) {
        Edit e("{Home}{Shift+Right}{Shift+Right}{Shift+Right}" + std::string(del) + "{Enter}", "abcdef");
        EXPECT_EQ(e.text, "def") << del;
        EXPECT_EQ(e.count("prompt: _DEL"), 1) << del;
        EXPECT_TRUE(e.said("char: 98") && e.said("char: 99")) << del;
    }
    // A plain arrow drops the selection: Delete then removes one character.
    Edit dropped("{Home}{Shift+Right}{Shift+Right}{Right}{Del}{Enter}", "abcdef");
    EXPECT_EQ(dropped.text, "abcef");
}

TEST(LineEditor, SelectionIsDrawnOnGreyBackground) {
    ScriptRun r;
    std::string text = "abcd";
    // Look at the screen from the review hook, while the selection is shown.
    uint8_t selected = 0, plain = 0;
    r.setKeys("{Home}{Shift+Right}{Shift+Right}{Ctrl+Alt+F9}{Enter}");
    // The hook runs on Ctrl+Alt+F9, while a and b (columns 1 and 2) are selected and column 3 is
    // not.
    r.sys().editor.screenReview = [&] {
        selected = r.sys().console.screen().attrAt(1, 1);
        plain = r.sys().console.screen().attrAt(3, 1);
    };
    EXPECT_EQ(r.sys().editor.editField(text, 1, 1, true, 10, 10), 13);
    // The high nibble of the attribute is the background colour, 8 for the selected cells.
    EXPECT_EQ(selected >> 4, 8);
    EXPECT_EQ(plain, r.sys().console.screen().attribute());
}

TEST(LineEditor, ScreenReviewHookRunsAndEditingContinues) {
    ScriptRun r;
    int calls = 0;
    r.sys().editor.screenReview = [&] { ++calls; };
    r.setKeys("a{Ctrl+Alt+F9}b{Enter}");
    std::string text;
    EXPECT_EQ(r.sys().editor.editField(text, 1, 1, true, 10, 10), 13);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(text, "ab");
}

TEST(LineEditor, F1ReadsWordByWordSpellingConsonantOnlyWords) {
    // Each F1 reads the next word from the cursor. rst has no vowel, so it is spelled. A third F1
    // at the end finds nothing and sounds the edge tone.
    Edit e("{Home}{F1}{F1}{F1}{Enter}", "abc rst");
    EXPECT_EQ(e.log(), (std::vector<std::string>{"speak: abc", "spell: rst", "edge"}));

    // The minus sign stays with 12. In "7,x" the digits and the comma are read separately, and
    // Ctrl+F1 reads the whole field at once.
    Edit numbers("{Home}{F1}{F1}{F1}{Ctrl+F1}{Enter}", "-12 7,x");
    EXPECT_EQ(numbers.log(), (std::vector<std::string>{"speak: -12", "speak: 7", "spell: ,", "speak: -12 7,x"}));
}

TEST(LineEditor, EraseCommands) {
    struct Case {
        std::string_view keys, start, text, prompt;
    } cases[] = {
        {"{Home}{Right}{Right}{Ctrl+D}{Enter}", "abcdef", "ab", "prompt: _APFCPO"},
        {"{Home}{Right}{Right}{Ctrl+S}{Enter}", "abcdef", "cdef", "prompt: _APICPO"},
        {"{Home}{Ctrl+Y}x{Enter}", "abcdef", "x", "prompt: _CPOAPA"},
    };
    for (const auto& c : cases) {
        Edit e(c.keys, std::string(c.start));
        EXPECT_EQ(e.text, c.text) << c.keys;
        EXPECT_TRUE(e.said(c.prompt)) << c.keys;
    }
    // Ctrl+U brings back the text the field had on entry, undoing both deletions and the typed zz.
    Edit restored("{End}{Backspace}{Backspace}zz{Ctrl+U}{Enter}", "abcdef");
    EXPECT_EQ(restored.text, "abcdef");
    EXPECT_EQ(restored.count("edge"), 3);

    // In a read-only field the erase and delete keys leave the text unchanged.
    Edit readOnly("{Ctrl+Y}{Ctrl+D}{Del}{Enter}", "abc", 20, 20, false);
    EXPECT_EQ(readOnly.text, "abc");
}

TEST(LineEditor, WordMovesTickAndStopAtTheEdges) {
    // Positions after each move, told by Ctrl+K.
    Edit e("{Home}{Ctrl+Right}{Ctrl+K}{Ctrl+Right}{Ctrl+K}{Ctrl+Right}{Ctrl+K}{Ctrl+Left}{Ctrl+K}"
           "{Home}{Ctrl+Left}{Enter}",
           "um 23 tres");
    // In "um 23 tres" Ctrl+Right goes 1→4→7 with ticks, and at 7 meets the end (11) with an edge
    // tone. Ctrl+Left goes back to 7 with a tick. Ctrl+Left at column 1 sounds the edge tone.
    EXPECT_EQ(e.log(), (std::vector<std::string>{"tick", "speak: 4", "tick", "speak: 7", "edge", "speak: 11", "tick",
                                                 "speak: 7", "edge"}));

    // Punctuation does not trap the cursor.
    Edit punct("{End}{Ctrl+Left}{Ctrl+K}{Ctrl+Left}{Ctrl+K}{Ctrl+Left}{Ctrl+K}{Enter}", "a. b");
    // From the end (5) of "a. b" Ctrl+Left stops at b (4), at the period (2) and at a (1), so the
    // period is a stop of its own.
    EXPECT_EQ(punct.run.spoken(), (std::vector<std::string>{"4", "2", "1"}));
}

TEST(LineEditor, CtrlBackspaceDeletesTheWordUnderTheCursor) {
    Edit e("{End}{Ctrl+Backspace}{Enter}", "um dois tres");
    // The last word and the blank before it are removed. Only the letters of tres are spoken after
    // _DEL.
    EXPECT_EQ(e.text, "um dois");
    EXPECT_EQ(e.log(), (std::vector<std::string>{"tick", "edge", "tick", "prompt: _DEL", "char: 116", "char: 114",
                                                 "char: 101", "char: 115"}));

    // With the cursor inside "dois" (on its o), the whole word and one blank go.
    Edit middle("{Home}{Ctrl+Right}{Right}{Ctrl+Backspace}{Enter}", "um dois tres");
    EXPECT_EQ(middle.text, "um tres");
}

TEST(LineEditor, CopyAndPasteThroughTheClipboard) {
    ScriptRun r;
    // The cursor lands on b, and two Shift+Right select "bc". Ctrl+C copies the selection and
    // Ctrl+V at the end appends it.
    r.setKeys("{Home}{Right}{Shift+Right}{Shift+Right}{Ctrl+C}{End}{Ctrl+V}{Enter}");
    std::string text = "abcdef";
    r.sys().editor.editField(text, 1, 1, true, 20, 20);
    EXPECT_EQ(r.sys().console.clipboardText(), "bc");
    EXPECT_EQ(text, "abcdefbc");

    // Without a selection the whole field is copied with a line break; pasting stops at it.
    r.setKeys("{Ctrl+Ins}{End}{Shift+Ins}{Enter}");
    text = "xy";
    r.sys().editor.editField(text, 1, 1, true, 20, 20);
    // With nothing selected Ctrl+Ins copies the whole field plus CR LF. Shift+Ins pastes only up
    // to the line break.
    EXPECT_EQ(r.sys().console.clipboardText(), "xy\r\n");
    EXPECT_EQ(text, "xyxy");

    // Pasting as the first key replaces a pre-filled field; a selection is replaced.
    r.sys().console.putClipboardText("novo\r\nresto");
    r.setKeys("{Ctrl+V}{Enter}");
    text = "velho";
    // Pasting "novo\r\nresto" as the first key replaces the prefill "velho" with the text before
    // the line break.
    r.sys().editor.editField(text, 1, 1, true, 20, 20);
    EXPECT_EQ(text, "novo");
    r.setKeys("{Home}{Shift+Right}{Shift+Right}{Ctrl+V}{Enter}");
    text = "abcd";
    r.sys().editor.editField(text, 1, 1, true, 20, 20);
    // The selected "ab" is replaced by "novo", and "cd" stays after it.
    EXPECT_EQ(text, "novocd");
    // The pasted text is cut to the field's maximum.
    r.setKeys("{End}{Ctrl+V}{Enter}");
    text = "abcd";
    // A maximum of 6 leaves room for only "no" after "abcd".
    r.sys().editor.editField(text, 1, 1, true, 6, 6);
    EXPECT_EQ(text, "abcdno");
}

TEST(LineEditor, F12OpensTheWordUnderTheCursorOrSoundsTheEdge) {
    Edit nothing("{Home}{F12}{Enter}", "  (*)  ");
    // The cursor stands on a blank, and the field holds no word, only symbols, so F12 sounds the
    // edge tone.
    EXPECT_TRUE(nothing.said("edge"));
    Edit word("{Home}{Right}{Right}{F12}{Enter}", "(www.x.org)");
    EXPECT_FALSE(word.said("edge"));
}

TEST(LineEditor, CtrlF4ChangesTheSpeed) {
    Edit e("{Ctrl+F4}5x{Enter}");
    // Ctrl+F4 announces _VELOC and takes the next digit as the speed, echoing it. Editing then
    // goes on, and x is typed normally.
    EXPECT_EQ(e.run.sys().speech.speed(), 5);
    EXPECT_TRUE(e.said("prompt: _VELOC"));
    EXPECT_TRUE(e.said("char: 53"));
    EXPECT_EQ(e.text, "x");

    Edit kept("{Ctrl+F4}{Esc}{Enter}");
    // Escape after Ctrl+F4 leaves the speed at 3 and does not end editing: Enter still returns 13.
    EXPECT_EQ(kept.run.sys().speech.speed(), 3);
    EXPECT_EQ(kept.key, 13);
}

TEST(LineEditor, LongFieldScrollsToKeepTheCursorVisible) {
    ScriptRun r;
    r.setKeys("abcdefgh{Ctrl+Alt+F9}{Home}{Ctrl+Alt+F9}{Enter}");
    std::vector<std::pair<std::string, int>> seen;
    Screen& s = r.sys().console.screen();
    // rowText(2) is screen row 3, and columns 10 to 15 are its substr(9, 6): the five-cell field
    // plus the cell after it.
    r.sys().editor.screenReview = [&] { seen.emplace_back(std::string(s.rowText(2).substr(9, 6)), s.cursorColumn()); };
    std::string text;
    // The field is five cells wide at column 10 of row 3, with room for 20 characters, so after
    // eight characters only the last five can be shown.
    EXPECT_EQ(r.sys().editor.editField(text, 10, 3, true, 5, 20), 13);
    EXPECT_EQ(text, "abcdefgh");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "defgh ");  // the cursor sits one cell past the last shown character
    EXPECT_EQ(seen[0].second, 15);
    EXPECT_EQ(seen[1].first, "abcde ");
    EXPECT_EQ(seen[1].second, 10);
    EXPECT_EQ(std::string(s.rowText(2).substr(9, 6)), "abcde ") << "the field's start is shown at the end";
}

TEST(LineEditor, EditLineAtTheCursorAndEscapeErasesTheTypedText) {
    ScriptRun r;
    // editLine edits at the console cursor, here column 7 after the label.
    r.sys().console.writeChars("Nome: ");
    r.setKeys("Ana{Esc}");
    std::string text = "old";
    EXPECT_EQ(r.sys().editor.editLine(text), 27);
    // Escape returns 27, empties the text (the initial "old" is discarded too), blanks what was
    // typed and leaves the cursor on the next row.
    EXPECT_EQ(text, "");
    EXPECT_EQ(std::string(r.sys().console.screen().rowText(0).substr(0, 10)), "Nome:     ");
    EXPECT_EQ(r.sys().console.screen().cursorRow(), 2);

    r.setKeys("Ana{Enter}");
    EXPECT_EQ(r.sys().editor.editLine(text), 13);
    EXPECT_EQ(text, "Ana");
    EXPECT_EQ(std::string(r.sys().console.screen().rowText(1).substr(0, 4)), "Ana ");
    // The output stream shows the label, a line break for the escaped line, and then "Ana" ended
    // by CR LF.
    EXPECT_EQ(r.output(), "Nome: \r\nAna\r\n");
}

TEST(LineEditor, EnlargedEchoMarksTheCharacterBeforeTheCursor) {
    ScriptRun r;
    LineEditor& ed = r.sys().editor;  // magnification off counts as 1: 80 characters across
    // The position is the 1-based cursor column: at 6 the character before the cursor, o (index
    // 4), is marked and "hell" comes before it.
    EnlargedEchoLayout a = ed.enlargedEchoLayout("hello world", 6);
    EXPECT_EQ(a.before, "hell");
    EXPECT_EQ(a.marked, "o");
    EXPECT_EQ(a.after.substr(0, 7), " world ");
    // The text after the mark is padded with blanks to 80 characters.
    EXPECT_EQ(a.after.size(), 80u);
    // At column 1 nothing precedes the cursor, so nothing is marked and the whole text is in the
    // part after.
    EnlargedEchoLayout start = ed.enlargedEchoLayout("hello", 1);
    EXPECT_EQ(start.before, "");
    EXPECT_EQ(start.marked, "");
    EXPECT_EQ(start.after.substr(0, 6), "hello ");
    // Far along a long text the echo scrolls on its own and still marks the last typed one.
    std::string longText(100, 'a');
    longText[89] = 'Z';
    // Column 91 is past the 80 that fit, so the echo scrolls. The marked character is still index
    // 89, the one before the cursor.
    EnlargedEchoLayout far = ed.enlargedEchoLayout(longText, 91);
    EXPECT_EQ(far.marked, "Z");
}

}  // namespace
}  // namespace oralix::testing
