// Screen review: a modal loop in which the user explores the console grid with a review cursor
// of their own (characters, words, fields, lines, the whole screen, searching, going to a row and
// column, copying the screen), without changing what is on the screen.
#pragma once

#include <string>
#include <string_view>

#include "speech/enlarged_echo.h"

namespace oralix {

class Console;
class Speech;

// What the review keeps from one call to the next for the whole program run: the search text,
// so that Ctrl+F5 searches again in a later review. Owned by whoever offers the review (one per
// program run).
struct ScreenReviewState {
    std::string searchText;
};

// Runs the review mode until Escape. On entry it plays the edge tone and puts the review cursor
// at the console cursor; every key is then a review command (arrows, Home/End, Page Up/Down,
// F1 word, Ctrl+F1 field, Tab/Shift+Tab fields, Ctrl+arrows words, F5/Ctrl+F5 search, F6 go to
// row and column, Ctrl+K/L where am I, Ctrl+C copy the screen, Space the line, and the two-letter
// commands I/T/F + T/L/C). Escape plays the edge tone twice and puts the console cursor back
// where it was. Called with the caller's own keys stopped (the line editor and the menu widget
// call it on Ctrl+Alt+F9 and go on when it returns). Throws ConsoleClosed like any key read.
// The enlarged echo of the row under review is drawn on `echo` (the line editor's); without
// one nothing is drawn.
void screenReview(Console& console, Speech& speech, ScreenReviewState& state, EnlargedEcho* echo = nullptr);

// The text and cursor the enlarged echo shows for a row: the row without its leading spaces,
// and the cursor column shifted by as many cells as were removed (at least 1).
struct RowEcho {
    std::string_view text;
    int cursor;
};
RowEcho rowEcho(std::string_view row, int cursorColumn);

}  // namespace oralix
