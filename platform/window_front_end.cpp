// Window front end on SDL2, SDL2_ttf and fontconfig.
#include "platform/window_front_end.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <strings.h>

#include "base/cp1252.h"

namespace oralix {

namespace {

constexpr int kRows = 25, kColumns = 80;

// The file of a monospaced font of that family; empty when fontconfig finds none by that name.
std::string fontFile(const std::string& family, bool exactFamily) {
    // Builds a fontconfig pattern for the family restricted to monospaced spacing and fills in the
    // configured and default properties. fontconfig then picks its nearest font, which may belong
    // to another family. The pattern is freed as soon as the match is made.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        FcChar8* found = nullptr;
        // With exactFamily set, a match counts only when its first family equals the asked name,
        // case ignored. This lets open fall back to the next family instead of taking an arbitrary
        // substitute.
        bool sameFamily = FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
                          strcasecmp(reinterpret_cast<const char*>(found), family.c_str()) == 0;
        if ((sameFamily || !exactFamily) && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    return file;
}

// The font of that file at the largest size whose line fits `height` pixels.
TTF_Font* openFitted(const std::string& file, int height) {
    // Opens at a point size equal to the pixel height, then makes one proportional correction if
    // the line is too tall. Example: height 28 with a font height of 33 reopens at 28*28/33 = 23.
    // The size never goes below 4, and the reopened font is not measured again.
    TTF_Font* font = TTF_OpenFont(file.c_str(), height);
    if (font && TTF_FontHeight(font) > height) {
        int size = height * height / TTF_FontHeight(font);
        TTF_CloseFont(font);
        font = TTF_OpenFont(file.c_str(), size > 4 ? size : 4);
    }
    return font;
}

VKey keyOf(SDL_Keycode k) {
    // SDL letter keycodes are lowercase ASCII, so the offset from SDLK_a gives the uppercase
    // letter that letterKey receives. Digits are handled the same way.
    if (k >= SDLK_a && k <= SDLK_z) return letterKey(static_cast<char>('A' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return letterKey(static_cast<char>('0' + (k - SDLK_0)));
    // Relies on F1 to F12 being consecutive in both SDL and VKey: SDLK_F5 gives F1 + 4.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<VKey>(static_cast<int>(VKey::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE: return VKey::Space;
    case SDLK_INSERT: return VKey::Insert;
    case SDLK_DELETE: return VKey::Delete;
    case SDLK_HOME: return VKey::Home;
    case SDLK_END: return VKey::End;
    case SDLK_PAGEUP: return VKey::PageUp;
    case SDLK_PAGEDOWN: return VKey::PageDown;
    case SDLK_UP: return VKey::Up;
    case SDLK_DOWN: return VKey::Down;
    case SDLK_LEFT: return VKey::Left;
    case SDLK_RIGHT: return VKey::Right;
    case SDLK_CANCEL: return VKey::Cancel;
    default: return VKey::Other;
    }
}

KeyEvent withModifiers(KeyEvent::Type type, Uint16 mod) {
    KeyEvent e;
    e.type = type;
    // KMOD_CTRL, KMOD_SHIFT and KMOD_ALT each cover the left and right keys, so either side sets
    // the flag.
    e.ctrl = mod & KMOD_CTRL;
    e.shift = mod & KMOD_SHIFT;
    e.alt = mod & KMOD_ALT;
    return e;
}

}  // namespace

// Holds all of the window's state. cells is the text model, and every repaint draws from it. The
// picture and the enlarged echo are drawn over the cells in that order, and the caret goes last.
struct WindowFrontEnd::Impl {
    struct Cell {
        char c = ' ';
        Rgb fg{255, 255, 255}, bg{0, 0, 0};
    };

    SDL_Window* window = nullptr;
    TTF_Font* font = nullptr;
    int cellWidth = 8, cellHeight = 16, ascent = 12;
    // Each cell keeps its Windows-1252 byte and its colours, so redrawAll can rebuild the whole
    // window after an expose, a resize or the removal of an overlay.
    Cell cells[kRows][kColumns];
    bool caretVisible = false;
    int caretColumn = 0, caretRow = 0;
    bool closed = false;
    SDL_Surface* picture = nullptr;  // drawn over the text at (pictureX, pictureY)
    int pictureX = 0, pictureY = 0;
    std::string fontPath;  // the console font's file, for the enlarged echo's font
    bool bold = false;
    std::optional<EnlargedEcho> echo;  // drawn over the text and the picture while set
    SDL_Surface* echoStrip = nullptr;  // the echo as drawn, rendered when it changes
    TTF_Font* echoFont = nullptr;      // the console font at echoFontScale times its size
    int echoFontScale = 0;

    // Surfaces and fonts are released before TTF_Quit, and the window before the video subsystem
    // is quit. If open fails partway, destroying the Impl undoes whatever part of the setup had
    // succeeded.
    ~Impl() {
        if (picture) SDL_FreeSurface(picture);
        if (echoStrip) SDL_FreeSurface(echoStrip);
        if (echoFont) TTF_CloseFont(echoFont);
        if (font) TTF_CloseFont(font);
        if (window) SDL_DestroyWindow(window);
        if (TTF_WasInit()) TTF_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);  // sound devices keep the audio subsystem running
    }

    SDL_Surface* surface() { return SDL_GetWindowSurface(window); }

    Uint32 mapped(SDL_Surface* s, Rgb c) { return SDL_MapRGB(s->format, c.r, c.g, c.b); }

    // Paints the background first; a space stops there. Any other byte is converted from
    // Windows-1252 to UTF-8 for SDL_ttf and rendered. If rendering fails, only the background
    // remains.
    void drawCell(SDL_Surface* s, int row, int column) {
        const Cell& cell = cells[row][column];
        SDL_Rect r{column * cellWidth, row * cellHeight, cellWidth, cellHeight};
        SDL_FillRect(s, &r, mapped(s, cell.bg));
        auto u = static_cast<unsigned char>(cell.c);
        if (u == ' ') return;
        std::string utf8 = cp1252ToUtf8(std::string_view(&cell.c, 1));
        SDL_Surface* glyph = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{cell.fg.r, cell.fg.g, cell.fg.b, 255});
        if (!glyph) return;
        // Each character is fitted to its cell, so the grid holds whatever the font's advance.
        SDL_BlitScaled(glyph, nullptr, s, &r);
        SDL_FreeSurface(glyph);
    }

    void drawCaret(SDL_Surface* s) {
        if (!caretVisible || echoCoversRow(caretRow)) return;  // the echo marks the place instead
        int y = caretRow * cellHeight + ascent;
        // Keeps the 2-pixel caret inside its row. Example: cellHeight 16 and ascent 15 on row 0
        // give y = 15; since 17 > 16, y becomes 14.
        if (y + 2 > (caretRow + 1) * cellHeight) y = (caretRow + 1) * cellHeight - 2;
        SDL_Rect r{caretColumn * cellWidth, y, cellWidth, 2};
        SDL_FillRect(s, &r, mapped(s, cells[caretRow][caretColumn].fg));
    }

    void drawPicture(SDL_Surface* s) {
        if (!picture) return;
        // The picture keeps its own size and is not fitted to the grid; the blit clips it to the
        // window surface.
        SDL_Rect at{pictureX, pictureY, picture->w, picture->h};
        SDL_BlitSurface(picture, nullptr, s, &at);
    }

    // The console font at m times its size, fitted to cells m times as high; the plain font
    // when a larger one cannot be opened.
    TTF_Font* fontAtScale(int m) {
        // Scales of 0 or 1 use the console font. A cached echo font is reused while the scale is
        // unchanged. After a failed open no font is cached, so the next call tries again.
        if (m <= 1) return font;
        if (echoFont && echoFontScale == m) return echoFont;
        if (echoFont) TTF_CloseFont(echoFont);
        echoFont = openFitted(fontPath, cellHeight * m);
        echoFontScale = m;
        if (!echoFont) return font;
        if (bold) TTF_SetFontStyle(echoFont, TTF_STYLE_BOLD);
        return echoFont;
    }

    // Renders the strip of the enlarged echo once: each character fitted to a cell m times the
    // console's, from the left edge of the window, cut at the window's right edge.
    void renderEcho() {
        // The old strip is freed first, so with no echo set the strip stays null and drawEcho
        // draws nothing.
        if (echoStrip) SDL_FreeSurface(echoStrip);
        echoStrip = nullptr;
        if (!echo) return;
        int m = echo->magnification;
        TTF_Font* f = fontAtScale(m);
        int w = cellWidth * m, h = cellHeight * m;
        size_t chars = echo->before.size() + echo->marked.size() + echo->after.size();
        // The strip is as wide as the characters in enlarged cells, but never wider than the 80
        // console columns. Example: cellWidth 13, m 3 and 30 characters give 1170, capped at 1040.
        // The 27th character starts at 1014 and is clipped at the strip's edge; later characters
        // are skipped.
        int width = static_cast<int>(std::min<size_t>(chars * static_cast<size_t>(w), kColumns * static_cast<size_t>(cellWidth)));
        // All three parts empty gives width 0, and no strip is made.
        if (width <= 0) return;
        echoStrip = SDL_CreateRGBSurfaceWithFormat(0, width, h, 32, SDL_PIXELFORMAT_RGB888);
        if (!echoStrip) return;
        SDL_FillRect(echoStrip, nullptr, mapped(echoStrip, echo->background));
        int x = 0;
        // x advances one enlarged cell for every character, spaces included, so the marked part
        // sits at its true position in the text.
        auto put = [&](std::string_view text, Rgb fg) {
            for (char c : text) {
                if (x >= echoStrip->w) return;
                SDL_Rect r{x, 0, w, h};
                x += w;
                if (c == ' ') continue;
                std::string utf8 = cp1252ToUtf8(std::string_view(&c, 1));
                if (SDL_Surface* g = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{fg.r, fg.g, fg.b, 255})) {
                    SDL_BlitScaled(g, nullptr, echoStrip, &r);
                    SDL_FreeSurface(g);
                }
            }
        };
        put(echo->before, echo->text);
        // Only the marked part takes the cursor colour; the text before and after it takes the
        // text colour.
        put(echo->marked, echo->cursor);
        put(echo->after, echo->text);
    }

    void drawEcho(SDL_Surface* s) {
        if (!echo || !echoStrip) return;
        // The strip is placed at the left edge of the echo's row and covers magnification rows of
        // the grid.
        SDL_Rect at{0, echo->row * cellHeight, echoStrip->w, echoStrip->h};
        SDL_BlitSurface(echoStrip, nullptr, s, &at);
    }

    bool echoCoversRow(int row) const {
        // Example: row 20 with magnification 3 covers rows 20, 21 and 22.
        return echo && row >= echo->row && row < echo->row + echo->magnification;
    }

    // Repaints every layer in order (black, cells, picture, echo, caret) and pushes the surface to
    // the screen once.
    void redrawAll() {
        SDL_Surface* s = surface();
        if (!s) return;
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) drawCell(s, r, c);
        drawPicture(s);
        drawEcho(s);
        drawCaret(s);
        SDL_UpdateWindowSurface(window);
    }

    // Appends zero or more KeyEvents for one SDL event. Expose, resize and restore events repaint
    // the window here, so events must keep being polled for the window to stay drawn.
    void translate(const SDL_Event& ev, std::vector<KeyEvent>& out) {
        switch (ev.type) {
        case SDL_QUIT: closeRequested(out); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Uint16 mod = ev.key.keysym.mod;
            SDL_Keycode sym = ev.key.keysym.sym;
            KeyEvent e = withModifiers(ev.type == SDL_KEYDOWN ? KeyEvent::Type::KeyDown : KeyEvent::Type::KeyUp, mod);
            // Ctrl+Pause becomes Cancel; Pause alone falls through to Other in keyOf.
            e.key = (sym == SDLK_PAUSE && (mod & KMOD_CTRL)) ? VKey::Cancel : keyOf(sym);
            out.push_back(e);
            // Key-ups never produce a Character.
            if (ev.type == SDL_KEYUP) break;
            // Keys whose characters do not come as text: Enter, Escape, Tab, Backspace, Ctrl+letter.
            int c = -1;
            if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) c = 13;
            else if (sym == SDLK_ESCAPE) c = 27;
            else if (sym == SDLK_TAB) c = 9;
            else if (sym == SDLK_BACKSPACE) c = 8;
            else if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && sym >= SDLK_a && sym <= SDLK_z) c = 1 + (sym - SDLK_a);
            if (c >= 0) {
                KeyEvent ch = withModifiers(KeyEvent::Type::Character, mod);
                ch.character = static_cast<unsigned char>(c);
                out.push_back(ch);
            }
            break;
        }
        case SDL_TEXTINPUT: {
            if (SDL_GetModState() & KMOD_ALT) break;  // Alt keys are taken from the key-down
            // Each byte of the converted text becomes one Character event with no modifiers set.
            for (char c : utf8ToCp1252(ev.text.text)) {
                KeyEvent ch;
                ch.type = KeyEvent::Type::Character;
                ch.character = static_cast<unsigned char>(c);
                out.push_back(ch);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            KeyEvent m;
            m.type = KeyEvent::Type::MouseButton;
            // Buttons other than left, right and middle leave through the else branch without
            // adding an event.
            if (ev.button.button == SDL_BUTTON_LEFT) m.button = KeyEvent::Left;
            else if (ev.button.button == SDL_BUTTON_RIGHT) m.button = KeyEvent::Right;
            else if (ev.button.button == SDL_BUTTON_MIDDLE) m.button = KeyEvent::Middle;
            else break;
            out.push_back(m);
            break;
        }
        case SDL_MOUSEWHEEL: {
            KeyEvent w;
            w.type = KeyEvent::Type::Wheel;
            // The sign is negated for flipped devices, so a given direction of turn always gives
            // the same sign. y already counts steps, so no division is needed.
            w.wheelDelta = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
            out.push_back(w);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: {
                KeyEvent f;
                f.type = KeyEvent::Type::FocusGained;
                // The mouse-state mask is nonzero when any button is down as the focus arrives.
                f.buttonHeld = SDL_GetMouseState(nullptr, nullptr) != 0;
                out.push_back(f);
                break;
            }
            case SDL_WINDOWEVENT_FOCUS_LOST: {
                KeyEvent f;
                f.type = KeyEvent::Type::FocusLost;
                out.push_back(f);
                break;
            }
            // Both a quit request and closing the window go through closeRequested, so each ends
            // the program the same way.
            case SDL_WINDOWEVENT_CLOSE: closeRequested(out); break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The surface can be lost or resized, so everything is repainted from cells. redrawAll
            // fetches the surface anew each time.
            case SDL_WINDOWEVENT_RESTORED: redrawAll(); break;
            default: break;
            }
            break;
        default: break;
        }
    }

    // Closing the window is Ctrl+Break to the console: the program ends.
    void closeRequested(std::vector<KeyEvent>& out) {
        closed = true;
        KeyEvent e;
        // The event carries no modifier flags, only the Cancel key.
        e.type = KeyEvent::Type::KeyDown;
        e.key = VKey::Cancel;
        out.push_back(e);
    }
};

bool graphicalDisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // Only checks that one of the variables is set and non-empty; a server that cannot be reached
    // still counts as available.
    return (x && *x) || (w && *w);
}

WindowFrontEnd::WindowFrontEnd(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WindowFrontEnd::~WindowFrontEnd() = default;

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open(const WindowOptions& options, std::string& error) {
    // Without a display SDL may fall back to a driver that shows nothing: nobody would see it.
    if (!graphicalDisplayAvailable() && !std::getenv("SDL_VIDEODRIVER")) {
        // Reached only when neither display variable is set and SDL_VIDEODRIVER does not choose a
        // driver.
        error = "não é possível abrir uma janela: não há tela gráfica (DISPLAY não está definida)";
        return nullptr;
    }
    // Only the video subsystem: sound devices start and stop the audio subsystem themselves,
    // and may outlive the window.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("não é possível abrir uma janela: ") + SDL_GetError();
        return nullptr;
    }
    // The Impl is created right after the video subsystem starts. Every later failure then returns
    // through its destructor, which quits TTF and the video subsystem.
    auto impl = std::make_unique<Impl>();
    if (TTF_Init() != 0) {
        error = std::string("não é possível iniciar o desenho das fontes: ") + TTF_GetError();
        return nullptr;
    }
    // Tries the requested face first and accepts it only as an exact family match. Next comes the
    // fallback family, accepting any monospaced match, so the second try fails only when
    // fontconfig offers no font at all.
    std::string file = fontFile(options.fontFace, true);
    if (file.empty()) file = fontFile("DejaVu Sans Mono", false);
    if (file.empty()) {
        error = "nenhuma fonte monoespaçada está instalada (o pacote fonts-dejavu-core tem uma)";
        return nullptr;
    }
    // Cell size: as set, else from the work area as the console has always sized it.
    SDL_Rect work{0, 0, 1024, 734};
    SDL_GetDisplayUsableBounds(0, &work);
    // The preset 1024 by 734 area sets the ratios. Example: a usable area of 1920 by 1050 gives
    // cells of 1920*13/1024 = 24 by 1050*28/734 = 40.
    impl->cellWidth = options.cellWidth > 0 ? options.cellWidth : work.w * 13 / 1024;
    impl->cellHeight = options.cellHeight > 0 ? options.cellHeight : work.h * 28 / 734;
    // Minimum cell size is 4 by 8 pixels, whatever the options or the screen.
    if (impl->cellWidth < 4) impl->cellWidth = 4;
    if (impl->cellHeight < 8) impl->cellHeight = 8;
    // The font is fitted to the cell height only. Width is handled by the scaled blit in drawCell.
    impl->font = openFitted(file, impl->cellHeight);
    impl->fontPath = file;
    if (!impl->font) {
        error = "não é possível abrir a fonte " + file + ": " + TTF_GetError();
        return nullptr;
    }
    impl->bold = options.weight >= 600;
    if (impl->bold) TTF_SetFontStyle(impl->font, TTF_STYLE_BOLD);
    // The caret's underline is placed at this ascent below the top of its row.
    impl->ascent = TTF_FontAscent(impl->font);
    Uint32 flags = SDL_WINDOW_SHOWN | (options.maximised ? SDL_WINDOW_MAXIMIZED : 0);
    // The window starts exactly the size of the grid, with an empty title until setTitle is
    // called.
    impl->window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kColumns * impl->cellWidth,
                                    kRows * impl->cellHeight, flags);
    if (!impl->window) {
        error = std::string("não é possível criar a janela: ") + SDL_GetError();
        return nullptr;
    }
    // Without this, typed characters would never arrive as SDL_TEXTINPUT events.
    SDL_StartTextInput();
    impl->redrawAll();
    return std::unique_ptr<WindowFrontEnd>(new WindowFrontEnd(std::move(impl)));
}

// Rows outside the grid are ignored, and characters past column 79 are cut. Example: "abc" at
// column 78 writes only 'a' and 'b'. The model is updated even with no surface, so a later redraw
// shows the text. Nothing reaches the screen until present.
void WindowFrontEnd::drawRun(int row, int column, std::string_view chars, Rgb fg, Rgb bg) {
    if (row < 0 || row >= kRows) return;
    SDL_Surface* s = impl_->surface();
    for (size_t i = 0; i < chars.size() && column + static_cast<int>(i) < kColumns; ++i) {
        int c = column + static_cast<int>(i);
        impl_->cells[row][c] = {chars[i], fg, bg};
        if (s) impl_->drawCell(s, row, c);
    }
    // Text written under the enlarged echo stays hidden by it until the echo is removed.
    if (s && impl_->echoCoversRow(row)) impl_->drawEcho(s);
}

void WindowFrontEnd::present() {
    if (SDL_Surface* s = impl_->surface()) {
        // Draws the caret over the freshly drawn cells and pushes the surface to the screen; this
        // is when the output of drawRun becomes visible.
        impl_->drawCaret(s);
        SDL_UpdateWindowSurface(impl_->window);
    }
}

void WindowFrontEnd::setCaret(bool visible, int column, int row) {
    SDL_Surface* s = impl_->surface();
    // Erases the old caret by redrawing its cell, and the echo if the echo covers that row, before
    // the caret moves.
    if (s && impl_->caretVisible) {
        impl_->drawCell(s, impl_->caretRow, impl_->caretColumn);  // the caret's cell again
        if (impl_->echoCoversRow(impl_->caretRow)) impl_->drawEcho(s);
    }
    impl_->caretVisible = visible;
    // Values are clamped only from above: column 80 becomes 79.
    impl_->caretColumn = column < kColumns ? column : kColumns - 1;
    impl_->caretRow = row < kRows ? row : kRows - 1;
    present();
}

// SDL expects UTF-8, while the program's text is Windows-1252.
void WindowFrontEnd::setTitle(std::string_view title) { SDL_SetWindowTitle(impl_->window, cp1252ToUtf8(title).c_str()); }

void WindowFrontEnd::setMinimised(bool minimised) {
    if (minimised) {
        SDL_MinimizeWindow(impl_->window);
    } else {
        SDL_RestoreWindow(impl_->window);
        // Restoring alone may leave the window behind others; raising it brings it to the front.
        SDL_RaiseWindow(impl_->window);
    }
}

void WindowFrontEnd::poll(std::vector<KeyEvent>& events) {
    // Drains every queued SDL event without blocking; many events add no KeyEvent.
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) impl_->translate(ev, events);
}

bool WindowFrontEnd::waitForKey(std::vector<KeyEvent>& events) {
    size_t before = events.size();
    // Loops until at least one KeyEvent is appended, since events such as expose add none. Returns
    // false only when SDL_WaitEvent fails.
    while (events.size() == before) {
        SDL_Event ev;
        if (!SDL_WaitEvent(&ev)) return false;
        impl_->translate(ev, events);
    }
    return true;
}

bool WindowFrontEnd::waitForKeyFor(std::vector<KeyEvent>& events, int timeoutMs) {
    SDL_Event ev;
    // Handles at most one SDL event and returns true even on a timeout or when that event added
    // nothing.
    if (SDL_WaitEventTimeout(&ev, timeoutMs)) impl_->translate(ev, events);
    return true;
}

void WindowFrontEnd::showPicture(const std::vector<Rgb>& pixels, int width, int height, int x, int y) {
    if (impl_->picture) SDL_FreeSurface(impl_->picture);
    // pixels must hold width*height entries, row by row. Any earlier picture is replaced.
    impl_->picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    if (!impl_->picture) return;
    for (int row = 0; row < height; ++row) {
        // Rows are addressed through pitch because the surface may pad each row beyond 3*width
        // bytes.
        auto* line = static_cast<uint8_t*>(impl_->picture->pixels) + row * impl_->picture->pitch;
        for (int col = 0; col < width; ++col) {
            const Rgb& p = pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)];
            line[3 * col] = p.r;
            line[3 * col + 1] = p.g;
            line[3 * col + 2] = p.b;
        }
    }
    impl_->pictureX = x;
    impl_->pictureY = y;
    if (SDL_Surface* s = impl_->surface()) {
        // The picture is drawn over what is on screen without repainting underneath, so the old
        // picture's pixels stay visible until the next full redraw.
        impl_->drawPicture(s);
        SDL_UpdateWindowSurface(impl_->window);
    }
}

void WindowFrontEnd::removePicture() {
    if (impl_->picture) SDL_FreeSurface(impl_->picture);
    impl_->picture = nullptr;
    impl_->redrawAll();  // the text under it comes back
}

void WindowFrontEnd::showEnlargedEcho(const EnlargedEcho& echo) {
    impl_->echo = echo;
    // The strip is rendered once here, and later repaints reuse it. The caret is drawn afterwards;
    // it skips itself when the echo covers its row.
    impl_->renderEcho();
    if (SDL_Surface* s = impl_->surface()) {
        impl_->drawEcho(s);
        impl_->drawCaret(s);
        SDL_UpdateWindowSurface(impl_->window);
    }
}

void WindowFrontEnd::hideEnlargedEcho() {
    // Does nothing when no echo is shown. Otherwise renderEcho frees the strip, because echo is
    // now empty.
    if (!impl_->echo) return;
    impl_->echo.reset();
    impl_->renderEcho();
    impl_->redrawAll();  // the text under it comes back
}

bool WindowFrontEnd::putClipboardText(std::string_view text) {
    // SDL returns 0 on success.
    return SDL_SetClipboardText(cp1252ToUtf8(text).c_str()) == 0;
}

std::optional<std::string> WindowFrontEnd::clipboardText() {
    char* t = SDL_GetClipboardText();
    // The SDL result must be released with SDL_free. The optional is always filled: no clipboard
    // text gives an empty string.
    std::string out = t ? utf8ToCp1252(t) : std::string();
    SDL_free(t);
    return out;
}

}  // namespace oralix
