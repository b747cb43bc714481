// The menu widget driven by key scripts: moving, scrolling, marking, the keys that end a run,
// what is drawn in which colour and what is said.
#include "access/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/script_run.h"

namespace oralix::testing {
namespace {

class MenuWidget : public ::testing::Test {
protected:
    // Menu and screen are reached through the current ScriptRun, so after fresh() they refer to
    // the new run's objects.
    Menu& menu() { return r().interp().menu; }
    Screen& screen() { return r().sys().console.screen(); }

    // A menu of `count` items "item 1" ... in the box.
    void make(int count, int left = 1, int top = 1, int right = 30, int bottom = 5) {
        // The default box spans columns 1 to 30 and rows 1 to 5. Items are numbered from 1.
        menu().menuCreate(left, top, right, bottom);
        for (int i = 1; i <= count; ++i) menu().menuAdd("item " + std::to_string(i));
    }
    Menu::RunResult run(std::string_view keys, int start = 1) {
        r().setKeys(keys);
        // true speaks the start item on the first draw. StartItemAndSpeakFirstFlag shows that
        // false keeps that draw silent.
        return menu().menuRun(start, true);
    }
    // Row (1-based) of the screen without its trailing blanks.
    std::string row(int n) {
        // rowText counts rows from 0. On an all-blank row find_last_not_of gives npos, and npos +
        // 1 wraps to 0, so the whole row is erased.
        std::string s(screen().rowText(n - 1));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    // Texts of the marked items, in item order.
    std::vector<std::string> marked() {
        std::vector<std::string> out;
        for (int i = 1; i <= menu().itemCount(); ++i)
            if (menu().menuItem(i).marked) out.push_back(menu().menuItem(i).text);
        return out;
    }

    ScriptRun& r() { return *run_; }
    // Starts again with a fresh console, speech log and menu.
    void fresh() { run_ = std::make_unique<ScriptRun>(); }

    // Each test object starts with its own run, so tests never share a console or a speech log.
    std::unique_ptr<ScriptRun> run_ = std::make_unique<ScriptRun>();
};

TEST_F(MenuWidget, DownPastTheLastItemSoundsTheEdgeAndOtherKeysReportTheEndPosition) {
    make(5);
    // The first four Downs reach item 5. The fifth goes past it to position 6 with the edge tone,
    // and Esc ends the run there.
    Menu::RunResult res = run("{Down}{Down}{Down}{Down}{Down}{Esc}");
    EXPECT_EQ(res.number, 6);
    EXPECT_FALSE(res.valid);
    EXPECT_EQ(res.key, 27);
    EXPECT_EQ(res.code, 0);
    EXPECT_EQ(r().speech(), (std::vector<std::string>{"speak: item 1", "speak: item 2", "speak: item 3", "speak: item 4",
                                                    "speak: item 5", "edge"}))
        << "after the last item nothing is said";
    // Asking for an item that does not exist gives empty text.
    EXPECT_EQ(menu().menuItem(res.number).text, "");
}

// Enter chooses the current item, so where there is none it sounds the edge tone, says nothing
// and the run goes on: it never hands back an item that does not exist.
TEST_F(MenuWidget, EnterWhereThereIsNoItemSoundsTheEdgeAndTheRunGoesOn) {
    struct Case {
        std::string_view name;
        int count;
        std::string_view keys;
        int start;
        int number;  // of the run, ended by the key after the refused Enter
        unsigned char key;
        std::vector<std::string> speech;
    } cases[] = {
        {"after the last", 3, "{Down}{Enter}{Up}{Enter}", 3, 3, 13,
         {"speak: item 3", "edge", "edge", "speak: item 3"}},
        {"before the first", 3, "{Up}{Enter}{Down}{Enter}", 1, 1, 13, {"speak: item 1", "edge", "edge", "speak: item 1"}},
        {"after the last, left with Escape", 3, "{End}{Down}{Enter}{Esc}", 1, 4, 27,
         {"speak: item 1", "edge", "speak: item 3", "edge", "edge"}},
        {"an empty menu", 0, "{Enter}{Enter}{Esc}", 1, 1, 27, {"edge", "edge"}},
    };
    // fresh() in each case keeps the speech logs of the cases apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        make(c.count);
        Menu::RunResult res = run(c.keys, c.start);
        EXPECT_EQ(res.number, c.number);
        EXPECT_EQ(res.key, c.key);
        // valid is true exactly when the end position is one of the items.
        EXPECT_EQ(res.valid, c.number >= 1 && c.number <= c.count);
        EXPECT_EQ(r().speech(), c.speech);
    }
}

TEST_F(MenuWidget, UpOnTheFirstItemGoesBeforeItWithTheEdgeTone) {
    make(5);
    // The first Up leaves item 1 for position 0 with the edge tone. The second sounds the edge
    // again and stays at 0.
    Menu::RunResult res = run("{Up}{Up}{Esc}");
    EXPECT_EQ(res.number, 0);
    EXPECT_FALSE(res.valid);
    EXPECT_EQ(res.key, 27);
    EXPECT_EQ(r().speech(), (std::vector<std::string>{"speak: item 1", "edge", "edge"}));
}

TEST_F(MenuWidget, DrawsTheCurrentItemInYellowAndTheOthersInTheRunsForeground) {
    // Set before the menu is created. The rows below expect this background to be kept under the
    // highlight.
    screen().setAttribute(0x17);  // white on blue
    make(3, 3, 2, 12, 5);
    menu().menuAdd(std::string("longer than the box"));
    Menu::RunResult res = run("{Down}x");
    EXPECT_EQ(res.number, 2);
    EXPECT_EQ(res.key, 'x');
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(row(2), "  item 1");
    EXPECT_EQ(row(3), "  item 2");
    // The box is 10 columns wide, from 3 to 12, so the long item is cut to 10 characters and
    // column 13 stays blank.
    EXPECT_EQ(row(5), "  longer tha") << "rows are cut to the box's width";
    EXPECT_EQ(screen().charAt(13, 5), ' ');
    EXPECT_EQ(screen().attrAt(3, 2), 0x17);
    // 0x17 becomes 0x1E: background 1 is kept, and the foreground becomes 0xE.
    EXPECT_EQ(screen().attrAt(12, 3), 0x1E) << "only the foreground changes";
    EXPECT_EQ(screen().attrAt(3, 4), 0x17);
    EXPECT_EQ(screen().attribute(), 0x17) << "the saved attribute comes back";
    // Cells outside the box keep the screen's default 0x0F.
    EXPECT_EQ(screen().attrAt(2, 3), 0x0F) << "nothing outside the box";
}

TEST_F(MenuWidget, ScrollsWhenTheCurrentItemLeavesTheBox) {
    // Rows 3 to 7 show five items. At item 6, firstVisible is 1 (counted from 0), so the rows show
    // items 2 to 6.
    make(10, 1, 3, 20, 7);
    run("{Down}{Down}{Down}{Down}{Down}{Enter}");
    EXPECT_EQ(menu().firstVisible(), 1);
    EXPECT_EQ(row(3), "item 2");
    EXPECT_EQ(row(7), "item 6");
    EXPECT_EQ(screen().attrAt(1, 7) & 15, Menu::kCurrentColour);
    // Starting at item 6, five Ups reach item 1, and the box scrolls back to firstVisible 0.
    run("{Up}{Up}{Up}{Up}{Up}{Enter}", 6);
    EXPECT_EQ(menu().firstVisible(), 0);
    EXPECT_EQ(row(3), "item 1");
}

// A box of 40 rows on the 25-row screen works within the rows that exist: 25 items are shown
// and they scroll so that the current item is always on the screen, highlighted, whatever key
// brought it there.
TEST_F(MenuWidget, ABoxTallerThanTheScreenScrollsWithinTheScreensRows) {
    struct Case {
        std::string_view keys;
        int start;
        int number;
        int firstShown;  // item on the screen's first row
    } cases[] = {
        {"{Down}", 25, 26, 2},
        {"", 31, 31, 7},
        {"{End}", 1, 43, 19},
        {"{End}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}", 1, 31, 19},
        {"{PgDn}{PgDn}{PgDn}", 1, 31, 7},
        {"{PgUp}", 43, 33, 19},
        {"{End}{Home}", 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " from " + std::to_string(c.start));
        fresh();
        // 43 items in a box of 40 rows, clipped to 25 screen rows. A page moves 10 items: three
        // PgDn go 1, 11, 21, 31, and PgUp from 43 reaches 33.
        make(43, 1, 1, 60, 40);
        Menu::RunResult res = run(std::string(c.keys) + "{Esc}", c.start);
        EXPECT_EQ(res.number, c.number);
        EXPECT_EQ(r().spoken().back(), "item " + std::to_string(c.number));
        EXPECT_EQ(row(1), "item " + std::to_string(c.firstShown));
        EXPECT_EQ(row(25), "item " + std::to_string(c.firstShown + 24));
        // Screen row of the current item. With number 31 and first shown 7 it is row 25.
        int current = c.number - c.firstShown + 1;
        for (int n = 1; n <= 25; ++n)
            EXPECT_EQ(screen().attrAt(1, n), n == current ? 0x0E : 0x0F) << "row " << n << ": only the current item is highlighted";
    }
}

TEST_F(MenuWidget, PageDownFromItemThirtyEightGoesAfterTheLastItem) {
    make(43, 1, 1, 60, 40);
    // 38 + 10 passes item 43, so the run ends after the last item at 44. From 15, one PgUp reaches
    // 5 and a second goes before the first item to 0.
    Menu::RunResult res = run("{PgDn}{Esc}", 38);
    EXPECT_EQ(res.number, 44);
    EXPECT_FALSE(res.valid);
    EXPECT_EQ(r().speech(), (std::vector<std::string>{"speak: item 38", "edge"}));
    res = run("{PgUp}{PgUp}{Esc}", 15);
    EXPECT_EQ(res.number, 0);
    res = run("{PgUp}{Enter}", 15);
    EXPECT_EQ(res.number, 5);
}

TEST_F(MenuWidget, AMarkedItemIsGreenAndItsEdgeToneComesBeforeItIsSpoken) {
    make(3);
    // Space marks item 1 and says it again, preceded by the tone. Coming back to the marked item
    // with Up also sounds the tone before it is spoken.
    Menu::RunResult res = run("{Space}{Down}{Up}{Enter}");
    EXPECT_EQ(res.number, 1);
    EXPECT_EQ(r().speech(), (std::vector<std::string>{"speak: item 1", "edge", "speak: item 1", "speak: item 2", "edge",
                                                    "speak: item 1"}));
    EXPECT_TRUE(menu().menuItem(1).marked);
    // This second run starts on item 1, so item 1 is drawn marked and item 2 current.
    run("{Down}{Enter}");
    EXPECT_EQ(screen().attrAt(1, 1) & 15, Menu::kMarkedColour);
    EXPECT_EQ(screen().attrAt(1, 2) & 15, Menu::kCurrentColour);
    EXPECT_EQ(screen().attrAt(1, 3), 0x0F);
}

TEST_F(MenuWidget, ShiftDownMarksTheItemLeftAndTheItemReached) {
    make(5);
    // Marks both items, and each gets a tone: one for item 1 on marking, one before item 2 is
    // spoken.
    run("{Shift+Down}{Enter}");
    EXPECT_EQ(marked(), (std::vector<std::string>{"item 1", "item 2"}));
    EXPECT_EQ(r().speech(), (std::vector<std::string>{"speak: item 1", "edge", "edge", "speak: item 2"}));
    run("{Shift+Down}{Enter}", 2);  // already marked: no tone for it
    EXPECT_EQ(marked(), (std::vector<std::string>{"item 1", "item 2", "item 3"}));
    // Shift+Up unmarks the item left and the item reached, so two steps from item 3 leave only
    // item 1 marked.
    run("{Shift+Up}{Shift+Up}{Enter}", 3);
    EXPECT_EQ(marked(), (std::vector<std::string>{"item 1"}));
}

TEST_F(MenuWidget, EditingKeysMarkAndUnmarkWithoutEndingTheRun) {
    struct Case {
        std::string_view keys;
        std::vector<std::string> marked;
    } cases[] = {
        {"*", {"item 1", "item 2", "item 3", "item 4"}},
        {"*/", {}},
        {"+{Down}{Down}+", {"item 1", "item 3"}},
        {"*{Down}-", {"item 1", "item 3", "item 4"}},
        {"{Space}{Space}{Down}{Space}", {"item 2"}},
        {"{Up}{Space}+{Down}", {}},  // before the first item there is nothing to mark
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Each case makes a new menu in the same run, and Enter must still be the key that ends
        // it.
        make(4);
        Menu::RunResult res = run(std::string(c.keys) + "{Enter}");
        EXPECT_EQ(res.key, 13);
        EXPECT_EQ(marked(), c.marked);
    }
}

TEST_F(MenuWidget, RangeKeysWithAndWithoutShift) {
    struct Case {
        std::string_view keys;
        int start;
        std::vector<int> marks;  // item numbers marked before the run
        int number;
        std::vector<int> marked;
        int edges;
    } cases[] = {
        {"{Home}", 4, {}, 1, {}, 1},
        {"{Ctrl+PgUp}", 4, {}, 1, {}, 1},
        {"{Shift+Home}", 4, {2, 3, 4, 5}, 1, {5}, 2},  // item 4 is marked: its tone first
        {"{Ctrl+Home}", 4, {}, 4, {}, 0},
        {"{Shift+Ctrl+Home}", 3, {}, 1, {1, 2, 3}, 2},
        {"{End}", 2, {}, 5, {}, 1},
        {"{Ctrl+PgDn}", 2, {}, 5, {}, 1},
        {"{Shift+End}", 3, {}, 5, {3, 4, 5}, 2},
        {"{Ctrl+End}", 2, {}, 2, {}, 0},
        {"{Shift+Ctrl+End}", 2, {1, 2, 3, 4, 5}, 5, {1}, 2},
        {"{Shift+PgDn}", 1, {}, 6, {}, 1},
        {"{Up}{Shift+End}", 1, {}, 5, {1, 2, 3, 4, 5}, 3},  // from before the first item: every item
        {"{Ins}", 2, {}, 2, {}, 0},                      // other extended keys do nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " from " + std::to_string(c.start));
        fresh();
        make(5);
        // Marks are set beforehand with separate runs of + started on each item.
        for (int m : c.marks) run("+{Enter}", m);
        size_t logged = r().speech().size();
        Menu::RunResult res = run(std::string(c.keys) + "{Esc}", c.start);
        EXPECT_EQ(res.number, c.number);
        std::vector<std::string> want;
        for (int m : c.marked) want.push_back("item " + std::to_string(m));
        EXPECT_EQ(marked(), want);
        // Edge tones are counted only from where the log stood before this run.
        EXPECT_EQ(std::count(r().speech().begin() + static_cast<long>(logged), r().speech().end(), "edge"), c.edges);
    }
}

TEST_F(MenuWidget, KeysThatEndTheRun) {
    struct Case {
        std::string_view keys;
        unsigned char key, code;
    } cases[] = {
        {"s", 's', 0},          {"{Enter}", 13, 0},       {"{Esc}", 27, 0},          {"{Tab}", 9, 0},
        {"{F1}", 0, 59},        {"{F12}", 0, 70},         {"{Shift+F2}", 0, 60},     {"{Left}", 0, 75},
        {"{Right}", 0, 77},     {"{Ctrl+F1}", 0, 94},     {"{Ctrl+F8}", 0, 101},     {"{Ctrl+F9}", 0, 102},
        {"{Ctrl+F10}", 0, 103}, {"{Ctrl+F12}", 0, 105},   {"{Ctrl+Left}", 0, 115},   {"{Ctrl+Right}", 0, 116},
        {"{Ins}{Del}{Ctrl+Up}{Alt+x}\xC3\xA7", 0xE7, 0},  // extended keys without a use do not end it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        fresh();
        make(3);
        // Every case starts on item 2 and leaves the run there. Plain keys report key, while
        // extended keys report code with key 0.
        Menu::RunResult res = run(c.keys, 2);
        EXPECT_EQ(res.key, c.key);
        EXPECT_EQ(res.code, c.code);
        EXPECT_EQ(res.number, 2);
        EXPECT_TRUE(res.valid);
    }
}

TEST_F(MenuWidget, CtrlAltF9OpensScreenReviewAndTheRunGoesOn) {
    make(3);
    int reviews = 0;
    // The callback runs while item 2 is current. After it returns, the menu speaks item 2 again.
    menu().screenReview = [&] {
        ++reviews;
        EXPECT_EQ(r().speech().back(), "speak: item 2");
    };
    Menu::RunResult res = run("{Down}{Ctrl+Alt+F9}{Down}{Enter}");
    EXPECT_EQ(reviews, 1);
    EXPECT_EQ(res.number, 3);
    EXPECT_EQ(r().spoken(), (std::vector<std::string>{"item 1", "item 2", "item 2", "item 3"}))
        << "the menu is drawn and spoken again when review returns";
}

TEST_F(MenuWidget, ExtendedCodeNineMovesDown) {
    make(3);
    // A 0 followed by 9 is read as extended code 9.
    r().sys().console.pushKey(0);
    r().sys().console.pushKey(9);
    EXPECT_EQ(run("{Enter}").number, 2);
}

TEST_F(MenuWidget, StartItemAndSpeakFirstFlag) {
    make(5);
    r().setKeys("{Down}{Enter}");
    // Starting on item 3 without speaking, Down reaches item 4, which is the only text spoken.
    EXPECT_EQ(menu().menuRun(3, false).number, 4);
    EXPECT_EQ(r().spoken(), (std::vector<std::string>{"item 4"})) << "the first draw is silent";
    // A start outside the items opens on the nearest one, and says it.
    r().setKeys("{Enter}");
    // Starts are clamped: -7 and 0 open on item 1, 100 on item 5. From 6, which opens on 5, Up
    // reaches 4.
    EXPECT_EQ(menu().menuRun(-7, false).number, 1) << "a start before the first item opens on the first";
    EXPECT_EQ(run("{Enter}", 0).number, 1);
    EXPECT_EQ(run("{Enter}", 100).number, 5) << "a start after the last item opens on the last";
    EXPECT_EQ(r().spoken().back(), "item 5");
    EXPECT_EQ(run("{Up}{Enter}", 6).number, 4);
}

TEST_F(MenuWidget, EnlargedEchoShowsEachSpokenItemAndIsRemovedAtTheEnd) {
    make(2);
    std::vector<std::string> echoes;
    int removed = 0;
    // Each spoken item is echoed with cursor 1. The empty echo comes from the position past the
    // last item.
    menu().drawEnlargedEcho = [&](std::string_view text, int cursor) {
        EXPECT_EQ(cursor, 1);
        echoes.emplace_back(text);
    };
    menu().removeEnlargedEcho = [&] { ++removed; };
    run("{Down}{Down}{Esc}");
    EXPECT_EQ(echoes, (std::vector<std::string>{"item 1", "item 2", ""}));
    EXPECT_EQ(removed, 1);
}

TEST_F(MenuWidget, EraseBlanksTheBoxAndLeavesTheCursorAtItsCorner) {
    // The box spans columns 5 to 14 and rows 2 to 4. Text on row 6 lies outside it.
    make(3, 5, 2, 14, 4);
    r().sys().console.screen().moveCursor(1, 6);
    r().sys().console.writeChars("below");
    run("{Enter}");
    EXPECT_EQ(row(2), "    item 1");
    // Erasing blanks the box and puts the cursor on its top-left corner, column 5 and row 2.
    menu().menuErase();
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(row(n), "") << n;
    EXPECT_EQ(row(6), "below");
    EXPECT_EQ(screen().cursorColumn(), 5);
    EXPECT_EQ(screen().cursorRow(), 2);
    menu().menuFree();
    EXPECT_FALSE(menu().exists());
    menu().menuFree();  // a second call does nothing
}

TEST_F(MenuWidget, ABoxReachingPastTheScreenIsCutAtItsEdges) {
    r().sys().console.screen().moveCursor(1, 1);
    r().sys().console.writeChars("top");
    // The box reaches past column 80 and row 25, so only columns 71 to 80 of rows 24 and 25 are
    // drawn.
    menu().menuCreate(71, 24, 100, 30);
    menu().menuAdd("a fairly long item text");
    menu().menuAdd("second\r\nitem");
    run("{Down}{Enter}");
    EXPECT_EQ(row(24), std::string(70, ' ') + "a fairly l");
    // The two control bytes of "\r\n" appear as two blanks.
    EXPECT_EQ(row(25), std::string(70, ' ') + "second  it") << "control bytes are drawn as blanks";
    EXPECT_EQ(row(1), "top") << "nothing wrapped or scrolled";
    menu().menuErase();
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(row(25), "");
    EXPECT_EQ(row(1), "top");
    // Speech receives the text unchanged, with its control bytes written as {#13}{#10}.
    EXPECT_EQ(r().spoken().back(), "second{#13}{#10}item") << "spoken as it is";
}

TEST_F(MenuWidget, WithoutAMenuCallsDoNothing) {
    r().setKeys("{Enter}");
    // With no menu the run returns an all-zero, invalid result and says nothing.
    Menu::RunResult res = menu().menuRun(1, true);
    EXPECT_EQ(res.number, 0);
    EXPECT_EQ(res.key, 0);
    EXPECT_EQ(res.code, 0);
    EXPECT_FALSE(res.valid);
    EXPECT_TRUE(r().speech().empty());
    EXPECT_FALSE(menu().menuAdd("x"));
    menu().menuErase();
    EXPECT_EQ(screen().cursorColumn(), 1);
    EXPECT_EQ(menu().menuItem(1).text, "");

    // After menuFree the menu behaves as if it had never been created.
    make(2);
    menu().menuFree();
    EXPECT_FALSE(menu().menuAdd("x"));
    EXPECT_EQ(menu().menuItem(1).text, "");
    EXPECT_EQ(menu().menuRun(1, true).number, 0);
}

TEST_F(MenuWidget, ItemsBeyondTheOldSixtyThousandFlagsCanBeMarked) {
    make(0);
    // make(0) creates an empty box, then 60005 items are added. End reaches the last item and
    // Space marks only that one.
    for (int i = 1; i <= 60005; ++i) menu().menuAdd("x");
    run("{End}{Space}{Enter}");
    EXPECT_TRUE(menu().menuItem(60005).marked);
    EXPECT_FALSE(menu().menuItem(60004).marked);
}

}  // namespace
}  // namespace oralix::testing
