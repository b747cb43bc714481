// Input synthesis on X11: XTEST sends the events, XKB tells which key of the current layout
// gives which symbol at which level.
#include "platform/x11_input_synth.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// The typographic keysyms (dashes, quotes, dagger) and the technical ones (the florin sign).
#define XK_PUBLISHING
#define XK_TECHNICAL
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/cp1252.h"
#include "platform/x11_errors.h"

namespace oralix {

namespace {

// A virtual key's key on X: the keysym it carries at its first level, or else the key's place on
// the keyboard (its XKB name). The punctuation keys go by place only: on every layout the key
// keeps its virtual key while its symbols change, as on the desktops the codes come from.
struct VirtualKey {
    int vk;
    KeySym keysym;
    const char* place;
};

constexpr VirtualKey kVirtualKeys[] = {
    {8, XK_BackSpace, "BKSP"}, {9, XK_Tab, "TAB"}, {13, XK_Return, "RTRN"}, {16, XK_Shift_L, "LFSH"},
    {17, XK_Control_L, "LCTL"}, {18, XK_Alt_L, "LALT"}, {19, XK_Pause, "PAUS"}, {20, XK_Caps_Lock, "CAPS"},
    {27, XK_Escape, "ESC"}, {32, XK_space, "SPCE"}, {33, XK_Prior, "PGUP"}, {34, XK_Next, "PGDN"},
    {35, XK_End, "END"}, {36, XK_Home, "HOME"}, {37, XK_Left, "LEFT"}, {38, XK_Up, "UP"},
    {39, XK_Right, "RGHT"}, {40, XK_Down, "DOWN"}, {44, XK_Print, "PRSC"}, {45, XK_Insert, "INS"},
    {46, XK_Delete, "DELE"}, {91, XK_Super_L, "LWIN"}, {92, XK_Super_R, "RWIN"}, {93, XK_Menu, "COMP"},
    {106, XK_KP_Multiply, "KPMU"}, {107, XK_KP_Add, "KPAD"}, {108, XK_KP_Separator, nullptr},
    {109, XK_KP_Subtract, "KPSU"}, {110, XK_KP_Decimal, "KPDL"}, {111, XK_KP_Divide, "KPDV"},
    {145, XK_Scroll_Lock, "SCLK"}, {160, XK_Shift_L, "LFSH"}, {161, XK_Shift_R, "RTSH"},
    {162, XK_Control_L, "LCTL"}, {163, XK_Control_R, "RCTL"}, {164, XK_Alt_L, "LALT"}, {165, XK_Alt_R, "RALT"},
    {186, NoSymbol, "AC10"}, {187, NoSymbol, "AE12"}, {188, NoSymbol, "AB08"}, {189, NoSymbol, "AE11"},
    {190, NoSymbol, "AB09"}, {191, NoSymbol, "AB10"}, {192, NoSymbol, "TLDE"}, {193, NoSymbol, "AB11"},
    {194, NoSymbol, "KPPT"}, {219, NoSymbol, "AD11"}, {220, NoSymbol, "BKSL"}, {221, NoSymbol, "AD12"},
    {222, NoSymbol, "AC11"}, {226, NoSymbol, "LSGT"},
};

// The virtual keys made by rule: letters, digits, keypad digits and function keys.
std::optional<VirtualKey> virtualKey(int vk) {
    static constexpr const char* kFunctionPlaces[24] = {"FK01", "FK02", "FK03", "FK04", "FK05", "FK06", "FK07", "FK08",
                                                          "FK09", "FK10", "FK11", "FK12", "FK13", "FK14", "FK15", "FK16",
                                                          "FK17", "FK18", "FK19", "FK20", "FK21", "FK22", "FK23", "FK24"};
    if (vk >= 'A' && vk <= 'Z') return VirtualKey{vk, static_cast<KeySym>(XK_a + (vk - 'A')), nullptr};
    if (vk >= '0' && vk <= '9') return VirtualKey{vk, static_cast<KeySym>(XK_0 + (vk - '0')), nullptr};
    if (vk >= 96 && vk <= 105) return VirtualKey{vk, static_cast<KeySym>(XK_KP_0 + (vk - 96)), nullptr};
    if (vk >= 112 && vk <= 135) return VirtualKey{vk, static_cast<KeySym>(XK_F1 + (vk - 112)), kFunctionPlaces[vk - 112]};
    for (const VirtualKey& k : kVirtualKeys)
        if (k.vk == vk) return k;
    return std::nullopt;
}

bool isShift(int vk) { return vk == 16 || vk == 160 || vk == 161; }
bool isControl(int vk) { return vk == 17 || vk == 162 || vk == 163; }
bool isAlt(int vk) { return vk == 18 || vk == 164 || vk == 165; }
bool isModifier(int vk) { return isShift(vk) || isControl(vk) || isAlt(vk); }

// Keysyms of the Windows-1252 characters outside Latin-1 that layouts name by their old keysyms.
struct NamedKeysym {
    uint32_t codePoint;
    KeySym keysym;
};
constexpr NamedKeysym kNamedKeysyms[] = {
    {0x20AC, XK_EuroSign}, {0x0152, XK_OE}, {0x0153, XK_oe}, {0x0178, XK_Ydiaeresis}, {0x0160, XK_Scaron},
    {0x0161, XK_scaron}, {0x017D, XK_Zcaron}, {0x017E, XK_zcaron}, {0x201A, XK_singlelowquotemark},
    {0x201E, XK_doublelowquotemark}, {0x2018, XK_leftsinglequotemark}, {0x2019, XK_rightsinglequotemark},
    {0x201C, XK_leftdoublequotemark}, {0x201D, XK_rightdoublequotemark}, {0x2013, XK_endash},
    {0x2014, XK_emdash}, {0x2026, XK_ellipsis}, {0x2020, XK_dagger}, {0x2021, XK_doubledagger},
    {0x2122, XK_trademark}, {0x2030, XK_permille}, {0x2022, XK_enfilledcircbullet}, {0x0192, XK_function},
};

// The keysyms that may stand for a Windows-1252 character on a layout, the usual one first.
std::vector<KeySym> keysymsOf(unsigned char character) {
    uint32_t cp = cp1252CodePoint(character);
    if ((cp >= 0x20 && cp < 0x7F) || (cp >= 0xA0 && cp <= 0xFF)) return {cp};
    if (cp < 0x100) return {};  // control characters
    std::vector<KeySym> out;
    for (const NamedKeysym& n : kNamedKeysyms)
        if (n.codePoint == cp) out.push_back(n.keysym);
    out.push_back(0x1000000 + cp);
    return out;
}

// The current layout, read from the server when asked (a layout changed by the user or another
// program is seen at the next call).
class Layout {
public:
    explicit Layout(::Display* d) : desc_(XkbGetMap(d, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd)) {
        if (desc_ && XkbGetNames(d, XkbKeyNamesMask, desc_) != Success) {
            XkbFreeKeyboard(desc_, 0, True);
            desc_ = nullptr;
        }
    }
    ~Layout() {
        if (desc_) XkbFreeKeyboard(desc_, 0, True);
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    bool valid() const { return desc_ && desc_->map && desc_->names && desc_->names->keys; }
    int first() const { return desc_->min_key_code; }
    int last() const { return desc_->max_key_code; }

    // The keysym of a key at a level of its first group.
    KeySym at(int kc, int level) const {
        if (XkbKeyNumGroups(desc_, kc) == 0 || level >= XkbKeyGroupWidth(desc_, kc, 0)) return NoSymbol;
        return XkbKeySymEntry(desc_, kc, level, 0);
    }
    int levels(int kc) const { return XkbKeyNumGroups(desc_, kc) == 0 ? 0 : XkbKeyGroupWidth(desc_, kc, 0); }

    // The first key carrying the keysym, at its first level if any does.
    unsigned keyOf(KeySym sym) const {
        for (int level = 0; level < 2; ++level)
            for (int kc = first(); kc <= last(); ++kc)
                if (at(kc, level) == sym) return static_cast<unsigned>(kc);
        return 0;
    }
    unsigned keyNamed(const char* place) const {
        for (int kc = first(); kc <= last(); ++kc)
            if (std::strncmp(desc_->names->keys[kc].name, place, XkbKeyNameLength) == 0) return static_cast<unsigned>(kc);
        return 0;
    }
    unsigned keyOf(const VirtualKey& k) const {
        unsigned kc = k.keysym != NoSymbol ? keyOf(k.keysym) : 0;
        if (kc == 0 && k.place) kc = keyNamed(k.place);
        return kc;
    }
    unsigned keyOfVirtual(int vk) const {
        std::optional<VirtualKey> k = virtualKey(vk);
        return k ? keyOf(*k) : 0;
    }
    // The virtual key of a key; 0 when none names it.
    int virtualOf(unsigned kc) const {
        for (int vk = 1; vk < 256; ++vk)
            if (keyOfVirtual(vk) == kc) return vk;
        return 0;
    }
    unsigned char modifiersOf(unsigned kc) const { return desc_->map->modmap[kc]; }
    unsigned levelThreeKey() const { return keyOf(XK_ISO_Level3_Shift); }

    // The modifier bits (kKeyShift, and kKeyCtrl|kKeyAlt for the third-level shift) that bring
    // the key to the level; nothing when the level needs another modifier (Num Lock, Caps Lock).
    std::optional<int> modifiersFor(int kc, int level) const {
        if (level == 0) return 0;
        unsigned char levelThree = 0;
        if (unsigned l3 = levelThreeKey()) levelThree = modifiersOf(l3);
        XkbKeyTypePtr type = XkbKeyKeyType(desc_, kc, 0);
        for (int i = 0; i < type->map_count; ++i) {
            const XkbKTMapEntryRec& e = type->map[i];
            if (!e.active || e.level != level) continue;
            unsigned mask = e.mods.mask;
            int bits = 0;
            if (mask & ShiftMask) bits |= kKeyShift;
            if (levelThree && (mask & levelThree) == levelThree) bits |= kKeyCtrl | kKeyAlt;
            unsigned known = ShiftMask | ((bits & kKeyCtrl) ? levelThree : 0u);
            if (bits && (mask & ~known) == 0) return bits;
        }
        return std::nullopt;
    }

private:
    XkbDescPtr desc_;
};

constexpr const char* kNoDisplay = "sem tela gr\xE1"
                                   "fica (DISPLAY)";
constexpr const char* kNoXTest = "o servidor X n\xE3o tem a extens\xE3o XTEST";
constexpr const char* kNoXkb = "o servidor X n\xE3o tem a extens\xE3o XKEYBOARD";

// How long a spare key keeps its symbol after being typed, so that the program receiving it reads
// the symbol before the key is freed again.
constexpr int kSpareKeySettleMs = 50;

}  // namespace

X11InputSynth::~X11InputSynth() {
    closeX11Display(static_cast<::Display*>(display_));
}

bool X11InputSynth::available() {
    if (tried_) return display_ != nullptr;
    tried_ = true;
    ::Display* d = openX11Display();
    if (!d) {
        missing_ = kNoDisplay;
        return false;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        missing_ = kNoXTest;
    } else {
        int opcode = 0;
        major = XkbMajorVersion;
        minor = XkbMinorVersion;
        if (!XkbQueryExtension(d, &opcode, &event, &error, &major, &minor)) missing_ = kNoXkb;
    }
    if (!missing_.empty()) {
        closeX11Display(d);
        return false;
    }
    display_ = d;
    return true;
}

void X11InputSynth::press(unsigned keycode, bool down) {
    ::Display* d = static_cast<::Display*>(display_);
    XTestFakeKeyEvent(d, keycode, down ? True : False, CurrentTime);
    XFlush(d);
}

void X11InputSynth::sendHeldModifiers() {
    for (const auto& m : held_) {
        press(m.second, true);
        sent_.push_back(m);
    }
    held_.clear();
}

void X11InputSynth::toggleNumLock() {
    ::Display* d = static_cast<::Display*>(display_);
    unsigned mask = XkbKeysymToModifiers(d, XK_Num_Lock);
    if (mask == 0) mask = Mod2Mask;
    XkbStateRec state{};
    if (XkbGetState(d, XkbUseCoreKbd, &state) != Success) return;
    XkbLockModifiers(d, XkbUseCoreKbd, mask, (state.locked_mods & mask) ? 0 : mask);
    XSync(d, False);  // the new state holds before anything else reads it
}

void X11InputSynth::keyDown(int virtualKey) {
    if (!available()) return;
    if (virtualKey == kVkNumLock) {
        toggleNumLock();
        return;
    }
    Layout layout(static_cast<::Display*>(display_));
    if (!layout.valid()) return;
    unsigned kc = layout.keyOfVirtual(virtualKey);
    if (kc == 0) return;
    if (isModifier(virtualKey)) {
        held_.emplace_back(virtualKey, kc);
        return;
    }
    held_.insert(held_.end(), afterLevelThree_.begin(), afterLevelThree_.end());
    afterLevelThree_.clear();
    if (levelThreeDown_ == 0) {
        auto control = std::find_if(held_.begin(), held_.end(), [](const auto& m) { return isControl(m.first); });
        auto alt = std::find_if(held_.begin(), held_.end(), [](const auto& m) { return isAlt(m.first); });
        unsigned levelThree = layout.levelThreeKey();
        if (control != held_.end() && alt != held_.end() && levelThree != 0 && layout.at(static_cast<int>(kc), 2) != NoSymbol) {
            levelThreeFor_ = {*control, *alt};
            std::erase_if(held_, [](const auto& m) { return isControl(m.first) || isAlt(m.first); });
            sendHeldModifiers();
            press(levelThree, true);
            levelThreeDown_ = levelThree;
        }
    }
    sendHeldModifiers();
    press(kc, true);
}

void X11InputSynth::keyUp(int virtualKey) {
    if (!available() || virtualKey == kVkNumLock) return;
    auto same = [virtualKey](const auto& m) { return m.first == virtualKey; };
    if (isModifier(virtualKey)) {
        if (std::find_if(levelThreeFor_.begin(), levelThreeFor_.end(), same) != levelThreeFor_.end()) {
            // The first of Ctrl and Alt let go ends the third level; the other is held again.
            std::erase_if(levelThreeFor_, same);
            press(levelThreeDown_, false);
            levelThreeDown_ = 0;
            afterLevelThree_ = std::move(levelThreeFor_);
            levelThreeFor_.clear();
            return;
        }
        if (std::erase_if(afterLevelThree_, same) > 0) return;
        if (std::find_if(held_.begin(), held_.end(), same) != held_.end()) sendHeldModifiers();
        auto sent = std::find_if(sent_.begin(), sent_.end(), same);
        if (sent != sent_.end()) {
            press(sent->second, false);
            sent_.erase(sent);
        }
        return;
    }
    Layout layout(static_cast<::Display*>(display_));
    if (!layout.valid()) return;
    if (unsigned kc = layout.keyOfVirtual(virtualKey)) press(kc, false);
}

std::optional<int> X11InputSynth::keyCodeForKeysym(unsigned long keysym) {
    Layout layout(static_cast<::Display*>(display_));
    if (!layout.valid()) return std::nullopt;
    for (int level = 0; level < 4; ++level)
        for (int kc = layout.first(); kc <= layout.last(); ++kc) {
            if (layout.at(kc, level) != keysym) continue;
            std::optional<int> modifiers = layout.modifiersFor(kc, level);
            int vk = modifiers ? layout.virtualOf(static_cast<unsigned>(kc)) : 0;
            if (vk != 0) return vk | *modifiers;
        }
    return std::nullopt;
}

std::optional<int> X11InputSynth::keyCodeFor(unsigned char character) {
    if (!available()) return std::nullopt;
    // The control characters that have keys of their own.
    if (character == '\b' || character == '\t' || character == '\r' || character == 27) return character;
    for (KeySym sym : keysymsOf(character))
        if (std::optional<int> code = keyCodeForKeysym(sym)) return code;
    return std::nullopt;
}

std::optional<int> X11InputSynth::deadKeyCodeFor(unsigned char accent) {
    if (!available()) return std::nullopt;
    KeySym dead = NoSymbol;
    switch (accent) {
        case '`': dead = XK_dead_grave; break;
        case 0xB4: dead = XK_dead_acute; break;
        case '^': dead = XK_dead_circumflex; break;
        case '~': dead = XK_dead_tilde; break;
        case 0xA8: dead = XK_dead_diaeresis; break;
        default: return std::nullopt;
    }
    return keyCodeForKeysym(dead);
}

bool X11InputSynth::typeUnmapped(unsigned char character) {
    if (!available()) return false;
    std::vector<KeySym> syms = keysymsOf(character);
    if (syms.empty()) return false;
    ::Display* d = static_cast<::Display*>(display_);
    unsigned spare = 0;
    {
        Layout layout(d);
        if (!layout.valid()) return false;
        for (int kc = layout.last(); kc >= layout.first() && spare == 0; --kc) {
            bool empty = true;
            for (int level = 0; level < layout.levels(kc) && empty; ++level) empty = layout.at(kc, level) == NoSymbol;
            if (empty && layout.modifiersOf(static_cast<unsigned>(kc)) == 0) spare = static_cast<unsigned>(kc);
        }
    }
    if (spare == 0) return false;
    X11ErrorWatch watch(d);
    KeySym bound[2] = {syms.front(), syms.front()};
    XChangeKeyboardMapping(d, static_cast<int>(spare), 2, bound, 1);
    bool ok = !watch.failed();
    if (ok) {
        press(spare, true);
        press(spare, false);
        XSync(d, False);
        sleepMs(kSpareKeySettleMs);
    }
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(d, static_cast<int>(spare), 2, none, 1);
    XSync(d, False);
    return ok;
}

void X11InputSynth::mouseMove(ScreenPoint to) {
    if (!available()) return;
    ::Display* d = static_cast<::Display*>(display_);
    XTestFakeMotionEvent(d, -1, to.x, to.y, CurrentTime);
    XFlush(d);
}

void X11InputSynth::mouseButton(bool down) {
    if (!available()) return;
    // Modifiers held for the click (Shift or Ctrl with a click) go out before it.
    held_.insert(held_.end(), afterLevelThree_.begin(), afterLevelThree_.end());
    afterLevelThree_.clear();
    sendHeldModifiers();
    ::Display* d = static_cast<::Display*>(display_);
    XTestFakeButtonEvent(d, 1, down ? True : False, CurrentTime);
    XFlush(d);
}

std::optional<ScreenPoint> X11InputSynth::pointer() {
    if (!available()) return std::nullopt;
    ::Display* d = static_cast<::Display*>(display_);
    Window root = None, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rootX, &rootY, &x, &y, &mask)) return std::nullopt;
    return ScreenPoint{rootX, rootY};
}

void X11InputSynth::sleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::unique_ptr<InputSynth> makeDesktopInput() { return std::make_unique<X11InputSynth>(); }

}  // namespace oralix
