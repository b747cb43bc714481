// Window front end on Win32 and GDI: the grid is drawn into a bitmap in memory (text, picture,
// enlarged echo and caret, in that order) and copied to the window when it paints, so the
// window repaints itself whole whenever the system asks. The window, its messages and every
// call here belong to the thread that opened it.
#include "platform/window_front_end.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "base/cp1252.h"
#include "platform/win32/clipboard_text.h"
#include "platform/win32/console_window.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_messages.h"

namespace oralix {

namespace {

constexpr int kRows = 25, kColumns = 80;
constexpr wchar_t kClassName[] = L"OxWinCrt";

COLORREF colour(Rgb c) { return RGB(c.r, c.g, c.b); }

// Every Windows-1252 byte is one UTF-16 unit: a run keeps one advance per cell.
std::wstring wideFromCp1252(std::string_view text) { return wideFromUtf8(cp1252ToUtf8(text)); }

// The last error of a Win32 call, in the system's words.
std::string lastErrorText() {
    DWORD code = GetLastError();
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = n && text ? utf8FromWide(std::wstring_view(text, n)) : std::string();
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.')) out.pop_back();
    return out.empty() ? "erro " + std::to_string(code) : out;
}

// A font of the console's face, weight and character set, cells of that size.
HFONT makeFont(const std::string& face, int height, int width, int weight) {
    std::wstring wide = wideFromCp1252(face.substr(0, LF_FACESIZE - 1));
    return CreateFontW(height, width, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, wide.c_str());
}

}  // namespace

struct WindowFrontEnd::Impl {
    struct Cell {
        char c = ' ';
        Rgb fg{255, 255, 255}, bg{0, 0, 0};
    };

    HWND window = nullptr;
    HDC memory = nullptr;        // the bitmap everything is drawn into
    HBITMAP buffer = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    HFONT font = nullptr;        // owned unless it is the stock font
    bool ownFont = false;
    HGDIOBJ oldFont = nullptr;
    std::string face;
    int fontHeight = 0, fontWidth = 0, weight = 700;  // as asked for, for the echo's font
    int cellWidth = 8, cellHeight = 16, ascent = 12, overhang = 0;
    Cell cells[kRows][kColumns];
    bool caretVisible = false;
    int caretColumn = 0, caretRow = 0;
    std::vector<KeyEvent> pending;  // what the window procedure has translated so far
    std::vector<uint32_t> picture;  // top-down rows of 0x00RRGGBB, drawn over the text
    int pictureWidth = 0, pictureHeight = 0, pictureX = 0, pictureY = 0;
    std::optional<EnlargedEcho> echo;
    HFONT echoFont = nullptr;
    int echoFontScale = 0;

    ~Impl() {
        if (window) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
        }
        if (echoFont) DeleteObject(echoFont);
        if (memory) {
            if (oldFont) SelectObject(memory, oldFont);
            if (oldBitmap) SelectObject(memory, oldBitmap);
            DeleteDC(memory);
        }
        if (buffer) DeleteObject(buffer);
        if (font && ownFont) DeleteObject(font);
    }

    int width() const { return kColumns * cellWidth; }
    int height() const { return kRows * cellHeight; }

    // Characters of one colour pair at a cell, each in a cell of w pixels however wide the
    // font draws it, on an opaque background.
    void textAt(int x, int y, int w, int h, std::string_view chars, Rgb fg, Rgb bg) {
        std::wstring wide = wideFromCp1252(chars);
        std::vector<INT> advances(wide.size(), w);
        SetTextColor(memory, colour(fg));
        SetBkColor(memory, colour(bg));
        RECT r{x, y, x + w * static_cast<int>(wide.size()), y + h};
        ExtTextOutW(memory, x + overhang, y, ETO_OPAQUE | ETO_CLIPPED, &r, wide.c_str(), static_cast<UINT>(wide.size()),
                    advances.data());
    }

    // Cells [from, to) of a row, a run per colour pair.
    void drawCells(int row, int from, int to) {
        while (from < to) {
            int end = from + 1;
            const Cell& first = cells[row][from];
            while (end < to && cells[row][end].fg == first.fg && cells[row][end].bg == first.bg) ++end;
            std::string chars;
            for (int c = from; c < end; ++c) chars.push_back(cells[row][c].c);
            textAt(from * cellWidth, row * cellHeight, cellWidth, cellHeight, chars, first.fg, first.bg);
            from = end;
        }
    }

    void drawCaret() {
        if (!caretVisible || echoCoversRow(caretRow)) return;  // the echo marks the place instead
        int y = caretRow * cellHeight + ascent;
        if (y + 2 > (caretRow + 1) * cellHeight) y = (caretRow + 1) * cellHeight - 2;
        RECT r{caretColumn * cellWidth, y, (caretColumn + 1) * cellWidth, y + 2};
        fill(r, cells[caretRow][caretColumn].fg);
    }

    void fill(const RECT& r, Rgb c) {
        SetBkColor(memory, colour(c));
        ExtTextOutW(memory, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    }

    void drawPicture() {
        if (picture.empty()) return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = pictureWidth;
        info.bmiHeader.biHeight = -pictureHeight;  // rows from the top
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        StretchDIBits(memory, pictureX, pictureY, pictureWidth, pictureHeight, 0, 0, pictureWidth, pictureHeight,
                      picture.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }

    // The console font at m times its size; the plain font when a larger one cannot be had.
    HFONT fontAtScale(int m) {
        if (m <= 1) return font;
        if (echoFont && echoFontScale == m) return echoFont;
        if (echoFont) DeleteObject(echoFont);
        echoFont = makeFont(face, cellHeight * m, cellWidth * m, weight);
        echoFontScale = m;
        return echoFont ? echoFont : font;
    }

    // The strip of the enlarged echo: each character in a cell m times the console's, from the
    // left edge of the window, cut at its right edge.
    void drawEcho() {
        if (!echo) return;
        int m = std::max(1, echo->magnification);
        int w = cellWidth * m, h = cellHeight * m, y = echo->row * cellHeight;
        HGDIOBJ previous = SelectObject(memory, fontAtScale(m));
        HRGN clip = CreateRectRgn(0, 0, width(), height());
        SelectClipRgn(memory, clip);
        int x = 0;
        auto put = [&](const std::string& text, Rgb fg) {
            for (size_t i = 0; i < text.size() && x < width(); ++i, x += w) textAt(x, y, w, h, text.substr(i, 1), fg, echo->background);
        };
        put(echo->before, echo->text);
        put(echo->marked, echo->cursor);
        put(echo->after, echo->text);
        SelectClipRgn(memory, nullptr);
        DeleteObject(clip);
        SelectObject(memory, previous);
    }

    bool echoCoversRow(int row) const {
        int m = echo ? std::max(1, echo->magnification) : 0;
        return echo && row >= echo->row && row < echo->row + m;
    }

    void redrawAll() {
        for (int r = 0; r < kRows; ++r) drawCells(r, 0, kColumns);
        drawPicture();
        drawEcho();
        drawCaret();
        show();
    }

    // Has the window copy the bitmap now.
    void show() {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }

    void paint() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        BitBlt(dc, 0, 0, width(), height(), memory, 0, 0, SRCCOPY);
        // A maximised window is larger than the grid: the rest is black.
        RECT client;
        GetClientRect(window, &client);
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        RECT right{width(), 0, client.right, client.bottom}, below{0, height(), width(), client.bottom};
        if (right.left < right.right) FillRect(dc, &right, black);
        if (below.top < below.bottom) FillRect(dc, &below, black);
        EndPaint(window, &ps);
    }

    // The sizes the window may take: the grid at most, 16 x 4 cells at least.
    void sizeLimits(MINMAXINFO* info) {
        RECT full{0, 0, width(), height()}, least{0, 0, 16 * cellWidth, 4 * cellHeight};
        DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
        AdjustWindowRectEx(&full, style, FALSE, 0);
        AdjustWindowRectEx(&least, style, FALSE, 0);
        info->ptMaxSize = {full.right - full.left, full.bottom - full.top};
        info->ptMaxTrackSize = info->ptMaxSize;
        info->ptMinTrackSize = {least.right - least.left, least.bottom - least.top};
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_PAINT: paint(); return 0;
        case WM_ERASEBKGND: return 1;  // the bitmap covers the grid
        case WM_GETMINMAXINFO: sizeLimits(reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
        default: break;
        }
        WindowMessage m;
        m.message = message;
        m.wParam = wParam;
        m.lParam = lParam;
        m.ctrl = GetKeyState(VK_CONTROL) < 0;
        m.shift = GetKeyState(VK_SHIFT) < 0;
        m.alt = GetKeyState(VK_MENU) < 0;
        m.buttonHeld = GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0;
        if (translateWindowMessage(m, pending)) return 0;
        return DefWindowProcW(window, message, wParam, lParam);
    }

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) return self->handle(message, wParam, lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    // Dispatches every message waiting for this thread's windows; false once the thread was told
    // to quit.
    bool pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return false;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return true;
    }

    void take(std::vector<KeyEvent>& events) {
        events.insert(events.end(), pending.begin(), pending.end());
        pending.clear();
    }
};

bool graphicalDisplayAvailable() { return true; }  // Windows always has a desktop

WindowFrontEnd::WindowFrontEnd(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WindowFrontEnd::~WindowFrontEnd() = default;

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open(const WindowOptions& options, std::string& error) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = Impl::procedure;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    // Registered once per process: a second window (a test's) finds the class there.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        error = "não é possível registrar a janela do console: " + lastErrorText();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // Cell size: as set, else from the work area as the console has always sized it.
    RECT work{0, 0, 1024, 734};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int askedWidth = options.cellWidth > 0 ? options.cellWidth : (work.right - work.left) * 13 / 1024;
    int askedHeight = options.cellHeight > 0 ? options.cellHeight : (work.bottom - work.top) * 28 / 734;
    impl->face = options.fontFace;
    impl->weight = options.weight;
    impl->font = makeFont(options.fontFace, askedHeight, askedWidth, options.weight);
    impl->ownFont = impl->font != nullptr;
    if (!impl->font) impl->font = static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));  // the system's fixed-pitch font
    HDC screen = GetDC(nullptr);
    impl->memory = CreateCompatibleDC(screen);
    impl->oldFont = SelectObject(impl->memory, impl->font);
    TEXTMETRICW tm{};
    GetTextMetricsW(impl->memory, &tm);
    impl->cellWidth = std::max<int>(4, tm.tmAveCharWidth);
    impl->cellHeight = std::max<int>(8, tm.tmHeight + tm.tmExternalLeading);
    impl->ascent = tm.tmAscent;
    impl->overhang = tm.tmOverhang;
    impl->buffer = CreateCompatibleBitmap(screen, impl->width(), impl->height());
    ReleaseDC(nullptr, screen);
    if (!impl->buffer) {
        error = "não é possível criar a imagem da janela: " + lastErrorText();
        return nullptr;
    }
    impl->oldBitmap = SelectObject(impl->memory, impl->buffer);
    SetTextAlign(impl->memory, TA_LEFT | TA_TOP | TA_NOUPDATECP);

    DWORD style = WS_OVERLAPPEDWINDOW;
    RECT size{0, 0, impl->width(), impl->height()};
    AdjustWindowRectEx(&size, style, FALSE, 0);
    impl->window = CreateWindowExW(0, kClassName, L"", style, CW_USEDEFAULT, CW_USEDEFAULT, size.right - size.left,
                                   size.bottom - size.top, nullptr, nullptr, instance, nullptr);
    if (!impl->window) {
        error = "não é possível criar a janela: " + lastErrorText();
        return nullptr;
    }
    SetWindowLongPtrW(impl->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl.get()));
    for (int r = 0; r < kRows; ++r) impl->drawCells(r, 0, kColumns);
    ShowWindow(impl->window, options.maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    SetForegroundWindow(impl->window);
    impl->show();
    return std::unique_ptr<WindowFrontEnd>(new WindowFrontEnd(std::move(impl)));
}

void WindowFrontEnd::drawRun(int row, int column, std::string_view chars, Rgb fg, Rgb bg) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
    int end = column + static_cast<int>(std::min<size_t>(chars.size(), static_cast<size_t>(kColumns - column)));
    for (int c = column; c < end; ++c) impl_->cells[row][c] = {chars[static_cast<size_t>(c - column)], fg, bg};
    impl_->drawCells(row, column, end);
    // Text written under the enlarged echo stays hidden by it until the echo is removed.
    if (impl_->echoCoversRow(row)) impl_->drawEcho();
}

void WindowFrontEnd::present() {
    impl_->drawCaret();
    impl_->show();
}

void WindowFrontEnd::setCaret(bool visible, int column, int row) {
    if (impl_->caretVisible) {
        impl_->drawCells(impl_->caretRow, impl_->caretColumn, impl_->caretColumn + 1);  // the caret's cell again
        if (impl_->echoCoversRow(impl_->caretRow)) impl_->drawEcho();
    }
    impl_->caretVisible = visible;
    impl_->caretColumn = std::clamp(column, 0, kColumns - 1);
    impl_->caretRow = std::clamp(row, 0, kRows - 1);
    present();
}

void WindowFrontEnd::setTitle(std::string_view title) { SetWindowTextW(impl_->window, wideFromCp1252(title).c_str()); }

void WindowFrontEnd::setMinimised(bool minimised) {
    if (minimised) {
        ShowWindow(impl_->window, SW_MINIMIZE);
    } else {
        ShowWindow(impl_->window, SW_RESTORE);
        SetForegroundWindow(impl_->window);
    }
}

void WindowFrontEnd::poll(std::vector<KeyEvent>& events) {
    impl_->pump();
    impl_->take(events);
}

bool WindowFrontEnd::waitForKey(std::vector<KeyEvent>& events) {
    while (impl_->pending.empty()) {
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) return false;  // told to quit, or no queue
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    impl_->take(events);
    return true;
}

bool WindowFrontEnd::waitForKeyFor(std::vector<KeyEvent>& events, int timeoutMs) {
    if (impl_->pending.empty() && !impl_->pump()) return false;
    if (impl_->pending.empty()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::max(0, timeoutMs)), QS_ALLINPUT);
        if (!impl_->pump()) return false;
    }
    impl_->take(events);
    return true;
}

void WindowFrontEnd::showPicture(const std::vector<Rgb>& pixels, int width, int height, int x, int y) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
    impl_->picture.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < impl_->picture.size(); ++i)
        impl_->picture[i] = (uint32_t{pixels[i].r} << 16) | (uint32_t{pixels[i].g} << 8) | pixels[i].b;
    impl_->pictureWidth = width;
    impl_->pictureHeight = height;
    impl_->pictureX = x;
    impl_->pictureY = y;
    impl_->drawPicture();
    impl_->show();
}

void WindowFrontEnd::removePicture() {
    impl_->picture.clear();
    impl_->redrawAll();  // the text under it comes back
}

void WindowFrontEnd::showEnlargedEcho(const EnlargedEcho& echo) {
    impl_->echo = echo;
    impl_->drawEcho();
    impl_->drawCaret();
    impl_->show();
}

void WindowFrontEnd::hideEnlargedEcho() {
    if (!impl_->echo) return;
    impl_->echo.reset();
    impl_->redrawAll();  // the text under it comes back
}

bool WindowFrontEnd::putClipboardText(std::string_view text) { return putClipboardTextOf(impl_->window, text).empty(); }

std::optional<std::string> WindowFrontEnd::clipboardText() {
    std::string busy;
    std::optional<std::string> text = readClipboardText(busy);
    if (!busy.empty()) return std::nullopt;  // nothing is read
    return text.value_or(std::string());
}

HWND findConsoleWindow() {
    const DWORD self = GetCurrentProcessId();
    for (HWND w = FindWindowExW(nullptr, nullptr, kClassName, nullptr); w; w = FindWindowExW(nullptr, w, kClassName, nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        if (process == self) return w;
    }
    return nullptr;
}

}  // namespace oralix
