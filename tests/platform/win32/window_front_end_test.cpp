// The console window on Windows (under Wine, on the X display scripts/test_windows gives it):
// text and colours read back from the window's pixels, the caret, the picture and the enlarged
// echo over the text, the title, key and mouse messages coming out as KeyEvents, closing the
// window, and the clipboard.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/window_front_end.h"
#include "tests/platform/win32/wine_display.h"

namespace {

using oralix::KeyEvent;
using oralix::Rgb;
using oralix::VKey;
using oralix::WindowFrontEnd;

constexpr Rgb kWinBlack{0, 0, 0}, kWinWhite{255, 255, 255}, kWinYellow{255, 255, 0}, kWinBlue{0, 0, 255},
    kWinRed{255, 0, 0};

// What the window shows, read back from its client area.
struct WinShot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows from the top

    Rgb at(int x, int y) const {
        uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
    }
    // How many pixels of the rectangle have that colour.
    int count(int left, int top, int right, int bottom, Rgb c) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += at(x, y) == c;
        return n;
    }
};

WinShot winShot(HWND window) {
    WinShot shot;
    RECT client;
    GetClientRect(window, &client);
    shot.width = client.right;
    shot.height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = shot.width;
    info.bmiHeader.biHeight = -shot.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = GetDC(window);
    HDC copy = CreateCompatibleDC(dc);
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(copy, dib);
    BitBlt(copy, 0, 0, shot.width, shot.height, dc, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    shot.pixels.assign(p, p + static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height));
    for (uint32_t& px : shot.pixels) px &= 0xFFFFFF;
    SelectObject(copy, old);
    DeleteObject(dib);
    DeleteDC(copy);
    ReleaseDC(window, dc);
    return shot;
}

// One window for the suite (Wine takes a second or two to take a window off an X display with
// no window manager); each test starts from a blank grid with nothing over it.
class WinWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (oralix::testing::wineWithoutDisplay()) return;
        oralix::WindowOptions options;
        options.cellWidth = 10;
        options.cellHeight = 20;
        front = WindowFrontEnd::open(options, openError).release();
    }
    static void TearDownTestSuite() {
        delete front;
        front = nullptr;
    }

    void SetUp() override {
        if (oralix::testing::wineWithoutDisplay()) GTEST_SKIP() << "no X display for Wine (DISPLAY is not set)";
        ASSERT_TRUE(front) << openError;
        for (int row = 0; row < 25; ++row) front->drawRun(row, 0, std::string(80, ' '), kWinWhite, kWinBlack);
        front->setCaret(false, 0, 0);
        front->removePicture();
        front->hideEnlargedEcho();
        polled();
        front->setTitle("Janela de teste");
        window = FindWindowW(L"OxWinCrt", L"Janela de teste");
        ASSERT_TRUE(window);
        RECT client;
        GetClientRect(window, &client);
        cellWidth = client.right / 80;
        cellHeight = client.bottom / 25;
        ASSERT_EQ(client.right, 80 * cellWidth) << "the client area holds 80 whole cells";
        ASSERT_EQ(client.bottom, 25 * cellHeight) << "the client area holds 25 whole rows";
    }

    // Pixels of a colour in cells [column, column + columns) of a row.
    int inCells(const WinShot& shot, int row, int column, int columns, Rgb c, int rows = 1) const {
        return shot.count(column * cellWidth, row * cellHeight, (column + columns) * cellWidth,
                          (row + rows) * cellHeight, c);
    }
    int cellArea() const { return cellWidth * cellHeight; }

    // The events the window has by now, after its messages were handled.
    std::vector<KeyEvent> polled() {
        std::vector<KeyEvent> events;
        front->poll(events);
        return events;
    }

    static inline WindowFrontEnd* front = nullptr;
    static inline std::string openError;
    HWND window = nullptr;
    int cellWidth = 0, cellHeight = 0;
};

TEST_F(WinWindow, DrawsARunInItsCellsAndColours) {
    EXPECT_GE(cellWidth, 4);
    EXPECT_GE(cellHeight, 8);
    front->drawRun(3, 10, "Ol\xe1, mundo", kWinYellow, kWinBlue);
    front->present();
    WinShot shot = winShot(window);
    // Each of the ten cells has the blue background and some yellow of its character (the space
    // none), and the cells either side stay black.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(inCells(shot, 3, 10 + i, 1, kWinBlue), cellArea() / 3);
        if (i != 4) {
            EXPECT_GT(inCells(shot, 3, 10 + i, 1, kWinYellow), 0);
        }
        EXPECT_EQ(inCells(shot, 3, 10 + i, 1, kWinBlack), 0) << "the background fills the cell";
    }
    EXPECT_EQ(inCells(shot, 3, 4, 6, kWinBlack), 6 * cellArea());
    EXPECT_EQ(inCells(shot, 3, 20, 60, kWinBlack), 60 * cellArea());
    EXPECT_EQ(inCells(shot, 2, 0, 80, kWinBlack) + inCells(shot, 4, 0, 80, kWinBlack), 2 * 80 * cellArea());
    // A run past the last column is cut there.
    front->drawRun(24, 78, "abcdef", kWinWhite, kWinRed);
    front->present();
    shot = winShot(window);
    EXPECT_GT(inCells(shot, 24, 78, 2, kWinRed), cellArea());
}

TEST_F(WinWindow, CaretUnderlinesItsCellWhileShown) {
    front->setCaret(true, 5, 7);
    WinShot shot = winShot(window);
    EXPECT_EQ(inCells(shot, 7, 5, 1, kWinWhite), 2 * cellWidth) << "a bar one cell wide and 2 pixels high";
    EXPECT_EQ(inCells(shot, 7, 0, 5, kWinWhite) + inCells(shot, 7, 6, 74, kWinWhite), 0);
    front->setCaret(true, 6, 7);
    shot = winShot(window);
    EXPECT_EQ(inCells(shot, 7, 5, 1, kWinWhite), 0) << "the old place is drawn again";
    EXPECT_EQ(inCells(shot, 7, 6, 1, kWinWhite), 2 * cellWidth);
    front->setCaret(false, 6, 7);
    shot = winShot(window);
    EXPECT_EQ(inCells(shot, 7, 0, 80, kWinWhite), 0);
}

TEST_F(WinWindow, PictureAndEnlargedEchoCoverTheTextUntilRemoved) {
    front->drawRun(0, 0, std::string(80, 'M'), kWinWhite, kWinBlack);
    front->drawRun(1, 0, std::string(80, 'M'), kWinWhite, kWinBlack);
    front->present();
    std::vector<Rgb> red(static_cast<size_t>(3 * cellWidth) * static_cast<size_t>(cellHeight), kWinRed);
    front->showPicture(red, 3 * cellWidth, cellHeight, 2 * cellWidth, 0);
    WinShot shot = winShot(window);
    EXPECT_EQ(inCells(shot, 0, 2, 3, kWinRed), 3 * cellArea());
    EXPECT_GT(inCells(shot, 0, 5, 1, kWinWhite), 0);
    front->removePicture();
    shot = winShot(window);
    EXPECT_EQ(inCells(shot, 0, 2, 3, kWinRed), 0);
    EXPECT_GT(inCells(shot, 0, 2, 1, kWinWhite), 0) << "the text under the picture is back";

    oralix::Display::EnlargedEcho echo;
    echo.before = "ab";
    echo.marked = "c";
    echo.text = kWinYellow;
    echo.background = kWinBlue;
    echo.cursor = kWinRed;
    echo.magnification = 2;
    echo.row = 0;
    front->showEnlargedEcho(echo);
    shot = winShot(window);
    // Three characters in cells twice as large: six columns by two rows, blue with yellow, then red.
    EXPECT_GT(inCells(shot, 0, 0, 4, kWinYellow, 2), 0);
    EXPECT_EQ(inCells(shot, 0, 0, 4, kWinRed, 2), 0);
    EXPECT_GT(inCells(shot, 0, 4, 2, kWinRed, 2), 0);
    EXPECT_GT(inCells(shot, 0, 0, 6, kWinBlue, 2), 6 * cellArea() / 3);
    EXPECT_EQ(inCells(shot, 0, 6, 74, kWinBlue, 2), 0) << "the strip ends after its characters";
    front->drawRun(1, 0, "xx", kWinWhite, kWinBlack);
    front->present();
    shot = winShot(window);
    EXPECT_GT(inCells(shot, 1, 0, 2, kWinBlue), cellArea() / 2) << "text written under the echo stays hidden";
    front->hideEnlargedEcho();
    shot = winShot(window);
    EXPECT_EQ(inCells(shot, 0, 0, 80, kWinBlue, 2), 0);
}

TEST_F(WinWindow, TitleInWindows1252) {
    front->setTitle("Relat\xf3rio \x80");
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_EQ(std::wstring(title), L"Relat\u00f3rio \u20ac");
}

TEST_F(WinWindow, KeyAndMouseMessagesComeOutAsKeyEvents) {
    // A key pressed: the pump turns its down message into its character too, as typing does.
    std::vector<KeyEvent> events;
    PostMessageW(window, WM_KEYDOWN, 'A', 1 | (0x1E << 16));
    ASSERT_TRUE(front->waitForKey(events));
    PostMessageW(window, WM_KEYUP, 'A', 1 | (0x1E << 16) | (3u << 30));
    PostMessageW(window, WM_CHAR, 0xE7, 1);
    PostMessageW(window, WM_KEYDOWN, VK_F5, 1 | (0x3F << 16));
    PostMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    PostMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    std::vector<KeyEvent> more = polled();
    events.insert(events.end(), more.begin(), more.end());
    std::string seen;
    for (const KeyEvent& e : events) {
        switch (e.type) {
        case KeyEvent::Type::KeyDown: seen += "down " + std::to_string(static_cast<int>(e.key)) + ";"; break;
        case KeyEvent::Type::KeyUp: seen += "up " + std::to_string(static_cast<int>(e.key)) + ";"; break;
        case KeyEvent::Type::Character: seen += "char " + std::to_string(e.character) + ";"; break;
        case KeyEvent::Type::MouseButton: seen += "button " + std::to_string(e.button) + ";"; break;
        case KeyEvent::Type::Wheel: seen += "wheel " + std::to_string(e.wheelDelta) + ";"; break;
        default: break;  // focus comes and goes with the desktop
        }
    }
    EXPECT_EQ(seen, "down 65;char 97;up 65;char 231;down " + std::to_string(static_cast<int>(VKey::F5)) +
                        ";button 1;wheel -1;");
}

TEST_F(WinWindow, WaitingGivesUpAfterItsTimeAndClosingIsCancel) {
    std::vector<KeyEvent> events;
    EXPECT_TRUE(front->waitForKeyFor(events, 20));
    for (const KeyEvent& e : events) EXPECT_NE(e.type, KeyEvent::Type::KeyDown);
    PostMessageW(window, WM_CLOSE, 0, 0);
    events.clear();
    ASSERT_TRUE(front->waitForKey(events));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, KeyEvent::Type::KeyDown);
    EXPECT_EQ(events.back().key, VKey::Cancel);
    EXPECT_TRUE(IsWindow(window)) << "the window stays until the program has ended";
}

TEST_F(WinWindow, ClipboardRoundTripInWindows1252) {
    ASSERT_TRUE(front->putClipboardText("Ol\xe1, \x80 5"));
    EXPECT_EQ(front->clipboardText(), std::optional<std::string>("Ol\xe1, \x80 5"));
    // What another program put there in Unicode, as this one reads it.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const wchar_t text[] = L"a\u00e7\u4e2d";
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
    memcpy(GlobalLock(block), text, sizeof(text));
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
    EXPECT_EQ(front->clipboardText(), std::optional<std::string>("a\xe7?"));
}

}  // namespace
