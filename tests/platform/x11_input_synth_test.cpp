// The X11 input synthesiser on a private X server: a window of the test's own takes the focus and
// records the key presses (keysym and text) and button presses it receives.
#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/x11_input_synth.h"
#include "tests/support/x_server.h"

// After the test headers: Xlib's macros (None) clash with names in them.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace oralix::testing {
namespace {

struct X11InputRecord {
    KeySym keysym = 0;
    std::string text;  // Latin-1, as XLookupString gives it
    KeySym bound = 0;  // the key's first symbol on the server when the press was read
    int x = -1, y = -1;  // a button press's place on the screen
};

// A focused window, on a connection and thread of its own, that records what reaches it.
class X11InputRecorder {
public:
    explicit X11InputRecorder(const std::string& display) {
        d_ = XOpenDisplay(display.c_str());
        if (!d_) return;
        w_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 400, 300, 0, 0, 0);
        XSelectInput(d_, w_, KeyPressMask | ButtonPressMask | StructureNotifyMask);
        XMapWindow(d_, w_);
        XEvent e;
        do XNextEvent(d_, &e);
        while (e.type != MapNotify);
        XSetInputFocus(d_, w_, RevertToParent, CurrentTime);
        XSync(d_, False);
        thread_ = std::thread([this] { pump(); });
    }
    ~X11InputRecorder() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (d_) XCloseDisplay(d_);
    }
    bool ready() const { return d_ != nullptr; }

    // The records once `count` have arrived (fewer after twenty seconds without them); the
    // presses of modifier keys are left out unless asked for.
    std::vector<X11InputRecord> waitFor(size_t count, bool modifiersToo = false) {
        auto chosen = [&] {
            std::vector<X11InputRecord> out;
            for (const X11InputRecord& r : records_)
                if (modifiersToo || !IsModifierKey(r.keysym)) out.push_back(r);
            return out;
        };
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return chosen().size() >= count; });
        return chosen();
    }
    std::string typed(size_t count) {
        std::string out;
        for (const X11InputRecord& r : waitFor(count)) out += r.text;
        return out;
    }

private:
    void pump() {
        struct pollfd p{ConnectionNumber(d_), POLLIN, 0};
        while (!stop_) {
            while (XPending(d_)) {
                XEvent e;
                XNextEvent(d_, &e);
                X11InputRecord r;
                if (e.type == KeyPress) {
                    char text[16] = {};
                    int n = XLookupString(&e.xkey, text, sizeof text, &r.keysym, nullptr);
                    r.text.assign(text, static_cast<size_t>(std::max(n, 0)));
                    int width = 0;
                    if (KeySym* syms = XGetKeyboardMapping(d_, static_cast<KeyCode>(e.xkey.keycode), 1, &width)) {
                        r.bound = width > 0 ? syms[0] : 0;
                        XFree(syms);
                    }
                } else if (e.type == ButtonPress) {
                    r.x = e.xbutton.x_root;
                    r.y = e.xbutton.y_root;
                } else {
                    continue;
                }
                std::lock_guard lock(mutex_);
                records_.push_back(r);
                arrived_.notify_all();
            }
            ::poll(&p, 1, 20);
        }
    }

    ::Display* d_ = nullptr;
    Window w_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<X11InputRecord> records_;
};

// The synthesiser whose pause after a spare key waits for the window to have read the key, so
// the key is not freed before the window looked its symbol up.
class X11WaitingSynth : public X11InputSynth {
public:
    explicit X11WaitingSynth(X11InputRecorder& recorder) : recorder_(recorder) {}
    void sleepMs(int) override { recorder_.waitFor(++expected_); }
    size_t expected_ = 0;

private:
    X11InputRecorder& recorder_;
};

class X11Input : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server_.display().c_str(), 1);
        ASSERT_TRUE(recorder_.ready());
        ASSERT_TRUE(synth_.available()) << synth_.missing();
    }
    void TearDown() override { unsetenv("DISPLAY"); }

    // Types a character the way the typing rules do: the modifiers of its key code, the key.
    void typeByCode(int code) {
        std::vector<int> modifiers;
        if (code & kKeyShift) modifiers.push_back(kVkShift);
        if (code & kKeyCtrl) modifiers.push_back(kVkControl);
        if (code & kKeyAlt) modifiers.push_back(kVkMenu);
        for (int m : modifiers) synth_.keyDown(m);
        synth_.keyDown(code & 0xFF);
        synth_.keyUp(code & 0xFF);
        for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) synth_.keyUp(*m);
    }
    // The layout's symbols at the key's levels, read on a connection of the test's own.
    std::vector<KeySym> symbolsOf(::Display* d, KeyCode kc) {
        int width = 0;
        KeySym* syms = XGetKeyboardMapping(d, kc, 1, &width);
        std::vector<KeySym> out(syms, syms + width);
        XFree(syms);
        return out;
    }

    // Gives the key four levels (the third and fourth reached with the third-level shift).
    bool setFourLevels(::Display* d, KeyCode kc, std::vector<KeySym> symbols) {
        XkbDescPtr k = XkbGetMap(d, XkbAllMapComponentsMask, XkbUseCoreKbd);
        if (!k) return false;
        XkbGetNames(d, XkbKeyTypeNamesMask, k);
        int type = -1;
        Atom fourLevel = XInternAtom(d, "FOUR_LEVEL", False);
        for (int i = 0; i < k->map->num_types; ++i)
            if (k->map->types[i].name == fourLevel) type = i;
        XkbMapChangesRec changes{};
        bool done = type >= 0 && XkbChangeTypesOfKey(k, kc, 1, XkbGroup1Mask, &type, &changes) == Success;
        if (done) {
            KeySym* syms = XkbResizeKeySyms(k, kc, 4);
            std::copy(symbols.begin(), symbols.end(), syms);
            changes.changed |= XkbKeySymsMask;
            changes.first_key_sym = kc;
            changes.num_key_syms = 1;
            done = XkbChangeMap(d, k, &changes);
            XSync(d, False);
        }
        XkbFreeKeyboard(k, 0, True);
        return done;
    }

    PrivateXServer server_;
    X11InputRecorder recorder_{server_.display()};
    X11WaitingSynth synth_{recorder_};
};

TEST_F(X11Input, KeyCodesOfTheLayoutTypeTheirCharacters) {
    struct Case {
        unsigned char character;
        int code;
    };
    const Case cases[] = {
        {'a', 'A'}, {'Z', 'Z' | kKeyShift}, {'5', '5'}, {'%', '5' | kKeyShift}, {'?', 191 | kKeyShift},
        {':', 186 | kKeyShift}, {'-', 189}, {' ', 32}, {'\t', 9},
    };
    std::string expected;
    for (const Case& c : cases) {
        std::optional<int> code = synth_.keyCodeFor(c.character);
        ASSERT_TRUE(code) << c.character;
        EXPECT_EQ(*code, c.code) << c.character;
        typeByCode(*code);
        expected += static_cast<char>(c.character);
    }
    EXPECT_EQ(recorder_.typed(std::size(cases)), expected);
    EXPECT_FALSE(synth_.keyCodeFor(0xE3)) << "ã has no key on the us layout";
}

TEST_F(X11Input, NamedKeysReachTheWindowAsTheirKeysyms) {
    const std::pair<int, KeySym> keys[] = {{13, XK_Return}, {27, XK_Escape}, {37, XK_Left}, {36, XK_Home},
                                           {46, XK_Delete}, {112, XK_F1}, {123, XK_F12}, {8, XK_BackSpace}};
    for (auto [vk, sym] : keys) {
        synth_.keyDown(vk);
        synth_.keyUp(vk);
    }
    std::vector<X11InputRecord> got = recorder_.waitFor(std::size(keys));
    ASSERT_EQ(got.size(), std::size(keys));
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].keysym, keys[i].second) << i;
}

TEST_F(X11Input, CharactersMissingFromTheLayoutComeThroughASpareKey) {
    ::Display* d = XOpenDisplay(server_.display().c_str());
    ASSERT_NE(d, nullptr);
    int first = 0, last = 0;
    XDisplayKeycodes(d, &first, &last);
    std::vector<std::vector<KeySym>> before;
    for (int kc = first; kc <= last; ++kc) before.push_back(symbolsOf(d, static_cast<KeyCode>(kc)));

    EXPECT_TRUE(synth_.typeUnmapped(0xE3));  // ã
    EXPECT_TRUE(synth_.typeUnmapped(0x80));  // €
    EXPECT_TRUE(synth_.typeUnmapped(0x97));  // em dash
    std::vector<X11InputRecord> got = recorder_.waitFor(3);
    ASSERT_EQ(got.size(), 3u);
    // Read from the server as each press arrived: Xlib's own copy of the layout may lag behind
    // a key bound again in quick succession.
    EXPECT_EQ(got[0].bound, static_cast<KeySym>(XK_atilde));
    EXPECT_EQ(got[1].bound, static_cast<KeySym>(XK_EuroSign));
    EXPECT_EQ(got[2].bound, static_cast<KeySym>(0xaa9)) << "emdash";

    for (int kc = first; kc <= last; ++kc)
        EXPECT_EQ(symbolsOf(d, static_cast<KeyCode>(kc)), before[static_cast<size_t>(kc - first)]) << "key " << kc;
    XCloseDisplay(d);
    EXPECT_FALSE(synth_.typeUnmapped(7)) << "a control character has no symbol to bind";
}

TEST_F(X11Input, DeadKeysAreFoundWhereTheLayoutPutsThem) {
    EXPECT_FALSE(synth_.deadKeyCodeFor(0xB4)) << "the us layout has no dead keys";
    // The key right of P (the virtual key 219 on every layout) made a dead acute and grave.
    ::Display* d = XOpenDisplay(server_.display().c_str());
    ASSERT_NE(d, nullptr);
    KeyCode kc = XKeysymToKeycode(d, XK_bracketleft);
    KeySym dead[2] = {XK_dead_acute, XK_dead_grave};
    XChangeKeyboardMapping(d, kc, 2, dead, 1);
    XSync(d, False);
    XCloseDisplay(d);

    EXPECT_EQ(synth_.deadKeyCodeFor(0xB4), 219);
    EXPECT_EQ(synth_.deadKeyCodeFor('`'), 219 | kKeyShift);
    EXPECT_FALSE(synth_.deadKeyCodeFor('~'));
    EXPECT_FALSE(synth_.deadKeyCodeFor('a')) << "not an accent";
    typeByCode(219);
    std::vector<X11InputRecord> got = recorder_.waitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].keysym, static_cast<KeySym>(XK_dead_acute));
}

TEST_F(X11Input, ThirdLevelCharactersAreTypedWithCtrlAltAsAltGr) {
    // The 1 key given ¹ and ¡ at its third and fourth levels, the key right of L ç and Ç.
    ::Display* d = XOpenDisplay(server_.display().c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(setFourLevels(d, XKeysymToKeycode(d, XK_1), {XK_1, XK_exclam, XK_onesuperior, XK_exclamdown}));
    KeySym cedilla[2] = {XK_ccedilla, XK_Ccedilla};
    XChangeKeyboardMapping(d, XKeysymToKeycode(d, XK_semicolon), 2, cedilla, 1);
    XSync(d, False);
    XCloseDisplay(d);

    EXPECT_EQ(synth_.keyCodeFor(0xE7), 186) << "ç on the key right of L";
    EXPECT_EQ(synth_.keyCodeFor(0xC7), 186 | kKeyShift);
    std::optional<int> superscript = synth_.keyCodeFor(0xB9);
    ASSERT_EQ(superscript, '1' | kKeyCtrl | kKeyAlt);
    EXPECT_EQ(synth_.keyCodeFor(0xA1), '1' | kKeyCtrl | kKeyAlt | kKeyShift);
    typeByCode(*superscript);
    typeByCode(*synth_.keyCodeFor(0xE7));
    // Ctrl+Alt over a key without a third level stays Ctrl+Alt.
    typeByCode('T' | kKeyCtrl | kKeyAlt);
    std::vector<X11InputRecord> got;
    for (const X11InputRecord& r : recorder_.waitFor(6, true))
        if (r.keysym != XK_ISO_Level3_Shift) got.push_back(r);
    ASSERT_EQ(got.size(), 5u) << "¹, ç, then Ctrl, Alt and T";
    EXPECT_EQ(got[0].keysym, static_cast<KeySym>(XK_onesuperior));
    EXPECT_EQ(got[1].keysym, static_cast<KeySym>(XK_ccedilla));
    EXPECT_EQ(got[2].keysym, static_cast<KeySym>(XK_Control_L));
    EXPECT_EQ(got[3].keysym, static_cast<KeySym>(XK_Alt_L));
    EXPECT_EQ(got[4].keysym, static_cast<KeySym>(XK_t));
    EXPECT_EQ(got[4].text, "\x14") << "Ctrl+T";
    d = XOpenDisplay(server_.display().c_str());
    XkbStateRec state{};
    XkbGetState(d, XkbUseCoreKbd, &state);
    EXPECT_EQ(state.mods, 0) << "no modifier left down";
    XCloseDisplay(d);
}

TEST_F(X11Input, AModifierPressedAloneIsSent) {
    synth_.keyDown(kVkMenu);
    synth_.keyUp(kVkMenu);
    std::vector<X11InputRecord> got = recorder_.waitFor(1, true);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].keysym, static_cast<KeySym>(XK_Alt_L));
}

TEST_F(X11Input, AModifierHeldForAClickGoesOutBeforeIt) {
    synth_.mouseMove({50, 50});
    synth_.keyDown(kVkShift);
    synth_.mouseButton(true);
    synth_.mouseButton(false);
    synth_.keyUp(kVkShift);
    std::vector<X11InputRecord> got = recorder_.waitFor(2, true);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].keysym, static_cast<KeySym>(XK_Shift_L));
    EXPECT_EQ(got[1].x, 50) << "then the click";
}

TEST_F(X11Input, TheMouseGoesAndClicksWhereAsked) {
    synth_.mouseMove({123, 77});
    EXPECT_EQ(synth_.pointer(), (ScreenPoint{123, 77}));
    synth_.mouseButton(true);
    synth_.mouseButton(false);
    synth_.mouseMove({300, 250});
    synth_.mouseButton(true);
    synth_.mouseButton(false);
    std::vector<X11InputRecord> got = recorder_.waitFor(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].x, 123);
    EXPECT_EQ(got[0].y, 77);
    EXPECT_EQ(got[1].x, 300);
    EXPECT_EQ(got[1].y, 250);
    EXPECT_EQ(synth_.pointer(), (ScreenPoint{300, 250}));
}

TEST_F(X11Input, NumLockTogglesWithoutAKeyEvent) {
    ::Display* d = XOpenDisplay(server_.display().c_str());
    ASSERT_NE(d, nullptr);
    unsigned mask = XkbKeysymToModifiers(d, XK_Num_Lock);
    ASSERT_NE(mask, 0u);
    auto locked = [&] {
        XkbStateRec state{};
        XkbGetState(d, XkbUseCoreKbd, &state);
        return (state.locked_mods & mask) != 0;
    };
    bool before = locked();
    synth_.keyDown(kVkNumLock);
    synth_.keyUp(kVkNumLock);
    XSync(d, False);
    EXPECT_NE(locked(), before);
    synth_.keyDown(kVkNumLock);
    XSync(d, False);
    EXPECT_EQ(locked(), before);
    XCloseDisplay(d);
    // A key afterwards is the first event the window sees.
    synth_.keyDown('Q');
    synth_.keyUp('Q');
    EXPECT_EQ(recorder_.typed(1), "q");
}

TEST(X11InputWithoutDisplay, SaysTheDisplayIsMissingAndDoesNothing) {
    const char* saved = std::getenv("DISPLAY");
    std::string kept = saved ? saved : "";
    unsetenv("DISPLAY");
    std::unique_ptr<InputSynth> synth = makeDesktopInput();
    EXPECT_FALSE(synth->available());
    EXPECT_EQ(synth->missing(), "sem tela gr\xE1"
                                "fica (DISPLAY)");
    EXPECT_FALSE(synth->keyCodeFor('a'));
    EXPECT_FALSE(synth->deadKeyCodeFor('~'));
    EXPECT_FALSE(synth->typeUnmapped(0xE3));
    EXPECT_FALSE(synth->pointer());
    synth->keyDown('A');
    synth->mouseMove({1, 1});
    if (saved) setenv("DISPLAY", kept.c_str(), 1);
}

TEST(X11InputWithoutXTest, SaysTheExtensionIsMissing) {
    PrivateXServer server({"-extension", "XTEST"});
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    const char* saved = std::getenv("DISPLAY");
    std::string kept = saved ? saved : "";
    setenv("DISPLAY", server.display().c_str(), 1);
    X11InputSynth synth;
    EXPECT_FALSE(synth.available());
    EXPECT_EQ(synth.missing(), "o servidor X n\xE3o tem a extens\xE3o XTEST");
    EXPECT_FALSE(synth.keyCodeFor('a'));
    EXPECT_FALSE(synth.pointer());
    if (saved) setenv("DISPLAY", kept.c_str(), 1);
    else unsetenv("DISPLAY");
}

}  // namespace
}  // namespace oralix::testing
