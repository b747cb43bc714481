// The braille display's tables, the row shown and the key translation.
#include "console/braille_mirror.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace oralix {

namespace {

// Text character -> braille character code, row by row of the high hexadecimal digit.
constexpr std::array<uint8_t, 256> kCellCode = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2E,  // 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 1
    0x20, 0x36, 0x38, 0x23, 0x3B, 0x25, 0x26, 0x27, 0x3C, 0x3E, 0x39, 0x36, 0x31, 0x2D, 0x27, 0x34,  // 2
    0x6A, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x33, 0x32, 0x7B, 0x37, 0x6F, 0x35,  // 3
    0x3A, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,  // 4
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x28, 0x2C, 0x29, 0x60, 0x5F,  // 5
    0x2C, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,  // 6
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x2E, 0x5F, 0x30, 0x22, 0x7F,  // 7
    0x40, 0x5C, 0x3D, 0x2A, 0x3E, 0x24, 0x86, 0x26, 0x3C, 0x89, 0x21, 0x7D, 0x8C, 0x25, 0x8E, 0x8F,  // 8
    0x90, 0x38, 0x38, 0x3F, 0x5B, 0x27, 0x96, 0x3A, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 9
    0x28, 0x36, 0x2B, 0x29, 0xA4, 0xA5, 0x5F, 0xA7, 0x20, 0xA9, 0x61, 0x38, 0x5E, 0xAD, 0xAE, 0xAF,  // A
    0x30, 0xB1, 0x62, 0x63, 0x39, 0xB5, 0xB6, 0xB7, 0xB8, 0x61, 0x4F, 0x38, 0xBC, 0xBD, 0xBE, 0x35,  // B
    0x24, 0x28, 0x2A, 0x33, 0x3E, 0x2A, 0x3E, 0x26, 0x21, 0x3D, 0x3C, 0x24, 0x2F, 0x27, 0x25, 0x5D,  // C
    0xD0, 0x7D, 0x2B, 0x3F, 0x5B, 0x5B, 0xD6, 0x38, 0xD8, 0x29, 0x29, 0x3A, 0x5C, 0xDD, 0xDE, 0xDF,  // D
    0x24, 0x28, 0x2A, 0x3E, 0x3E, 0x2A, 0x3E, 0x26, 0x21, 0x3D, 0x3C, 0x24, 0x2F, 0x2F, 0x25, 0x7D,  // E
    0xF0, 0x7D, 0x2B, 0x2B, 0x3F, 0x5B, 0x5B, 0x34, 0xF8, 0x29, 0x29, 0x3A, 0x5C, 0x2C, 0xFE, 0x34,  // F
};

// A dot list ("1246") as a pattern byte.
constexpr uint8_t dotsOf(std::string_view list) {
    uint8_t bits = 0;
    for (char d : list) bits = static_cast<uint8_t>(bits | (1u << (d - '1')));
    return bits;
}

// North American Braille ASCII, codes 0x20-0x5F.
constexpr std::array<std::string_view, 64> kBrailleAscii = {
    "",     "2346", "5",     "3456", "1246", "146",  "12346", "3",    "12356", "23456", "16",    "346",  "6",    "36",   "46",   "34",
    "356",  "2",    "23",    "25",   "256",  "26",   "235",   "2356", "236",   "35",    "156",   "56",   "126",  "123456", "345", "1456",
    "4",    "1",    "12",    "14",   "145",  "15",   "124",   "1245", "125",   "24",    "245",   "13",   "123",  "134",  "1345", "135",
    "1234", "12345", "1235", "234",  "2345", "136",  "1236",  "2456", "1346",  "13456", "1356",  "246",  "1256", "12456", "45",  "456",
};

// The character typed with each six-dot pattern (index: dot 1 = bit 0 ... dot 6 = bit 5).
constexpr std::array<std::pair<std::string_view, unsigned char>, 64> kTyped = {{
    {"", ' '},      {"5", '~'},      {"6", 0xFD},     {"56", '$'},
    {"1", 'a'},     {"15", 'e'},     {"16", 0xE2},    {"156", '@'},
    {"2", ','},     {"25", ':'},     {"26", '?'},     {"256", 0xFF},
    {"12", 'b'},    {"125", 'h'},    {"126", 0xEA},   {"1256", 0xFC},
    {"3", '.'},     {"35", '*'},     {"36", '-'},     {"356", '}'},
    {"13", 'k'},    {"135", 'o'},    {"136", 'u'},    {"1356", 'z'},
    {"23", ';'},    {"235", '!'},    {"236", '"'},    {"2356", '='},
    {"123", 'l'},   {"1235", 'r'},   {"1236", 'v'},   {"12356", 0xE1},
    {"4", '^'},     {"45", 0xAC},    {"46", '{'},     {"456", '_'},
    {"14", 'c'},    {"145", 'd'},    {"146", 0xEE},   {"1456", 0xF4},
    {"24", 'i'},    {"245", 'j'},    {"246", 0xF5},   {"2456", 'w'},
    {"124", 'f'},   {"1245", 'g'},   {"1246", 0xE0},  {"12456", 0xEF},
    {"34", 0xED},   {"345", 0xE3},   {"346", 0xF3},   {"3456", '#'},
    {"134", 'm'},   {"1345", 'n'},   {"1346", 'x'},   {"13456", 'y'},
    {"234", 's'},   {"2345", 't'},   {"2346", 0xE8},  {"23456", 0xFA},
    {"1234", 'p'},  {"12345", 'q'},  {"12346", 0xE7}, {"123456", 0xE9},
}};

constexpr std::array<unsigned char, 64> typedTable() {
    std::array<unsigned char, 64> t{};
    for (const auto& [dots, c] : kTyped) t[dotsOf(dots)] = c;
    return t;
}
constexpr std::array<unsigned char, 64> kTypedByDots = typedTable();

}  // namespace

uint8_t brailleCellCode(unsigned char c) { return kCellCode[c]; }

uint8_t brailleCodeDots(uint8_t code) {
    if (code >= 0x20 && code <= 0x5F) return dotsOf(kBrailleAscii[code - 0x20]);
    if (code >= 0x60 && code <= 0x7E) return dotsOf(kBrailleAscii[code - 0x40]);
    if (code == 0x7F) return 0x3F;
    // Codes 0x00-0x1F have no dots, nor do the characters the output table leaves without a
    // braille code (0x80 and up): a blank cell.
    return 0;
}

unsigned char brailleKeyCharacter(unsigned dots) { return kTypedByDots[dots & 0x3F]; }

BrailleKeyBytes brailleReleaseBytes(uint32_t bits) {
    if (bits == 0) return {};
    if (bits == 0x40) return {8, 0};
    if (bits == 0x80) return {13, 0};
    if (bits == 0xC0) return {27, 0};
    if (bits == 0x8000) return {32, 0};
    if (bits & 0x100) return {0, 71};
    if (bits & 0x200) return {0, 79};
    // Dots 7 and 8 together with others add nothing: the six dots choose the character.
    if (bits & 0x8000) return {static_cast<unsigned char>(brailleKeyCharacter(bits) & 31), 0};
    return {brailleKeyCharacter(bits), 0};
}

BrailleKeyBytes brailleKeyBytes(const BrailleKey& key) {
    using K = BrailleKey::Kind;
    switch (key.kind) {
        case K::LineUp: case K::Up: return {0, 72};
        case K::LineDown: case K::Down: return {0, 80};
        case K::Top: case K::Home: return {0, 71};
        case K::Bottom: case K::End: return {0, 79};
        case K::Left: return {0, 75};
        case K::Right: return {0, 77};
        case K::Delete: return {0, 83};
        // The display shows the one row the cursor is on (the menu's chosen item, the line being
        // typed): a routing key over it presses Enter on it.
        case K::Route: case K::Enter: return {13, 0};
        case K::Dots: return brailleReleaseBytes(key.value);
        case K::Character: return {static_cast<unsigned char>(key.value), 0};
        case K::Backspace: return {8, 0};
        case K::Tab: return {9, 0};
        case K::Escape: return {27, 0};
        case K::Other: break;
    }
    return {};
}

std::vector<uint8_t> BrailleMirror::lineDots(std::string_view brailleText, int cells) {
    std::string padded(brailleText);
    while (padded.size() <= static_cast<size_t>(cells)) padded.append(10, ' ');
    std::vector<uint8_t> dots(static_cast<size_t>(cells));
    for (size_t i = 0; i < dots.size(); ++i) dots[i] = brailleCodeDots(brailleCellCode(static_cast<unsigned char>(padded[i])));
    return dots;
}

// What the opening thread and the mirror share. The thread keeps it alive; a mirror that goes
// before the opening ends leaves the display, if one comes, to close with it.
struct BrailleMirror::Opening {
    std::mutex lock;
    std::condition_variable ended;
    bool finished = false;
    std::unique_ptr<BrailleDisplay> display;
    std::string reason;
    bool quiet = false;
};

BrailleMirror::BrailleMirror(BrailleDisplay& display, Translate translate, SayOff sayOff)
    : display_(&display), translate_(std::move(translate)), sayOff_(std::move(sayOff)) {}

BrailleMirror::BrailleMirror(Opener open, Translate translate, SayOff sayOff)
    : opening_(std::make_shared<Opening>()), translate_(std::move(translate)), sayOff_(std::move(sayOff)) {
    std::thread([opening = opening_, open = std::move(open)] {
        std::string reason;
        bool quiet = false;
        std::unique_ptr<BrailleDisplay> display = open(reason, quiet);
        std::lock_guard<std::mutex> guard(opening->lock);
        opening->display = std::move(display);
        opening->reason = std::move(reason);
        opening->quiet = quiet;
        opening->finished = true;
        opening->ended.notify_all();
    }).detach();
}

BrailleMirror::~BrailleMirror() = default;

void BrailleMirror::off(const std::string& reason) {
    lost_ = true;
    display_ = nullptr;
    opening_.reset();
    if (!reason.empty()) sayOff_("braille desligado: " + reason);
}

void BrailleMirror::adopt(bool ending) {
    if (!opening_) return;
    std::unique_lock<std::mutex> guard(opening_->lock);
    // At the end a daemon that answers at all (or refuses at once) is given a moment, so that
    // the real reason is told rather than the lack of time.
    constexpr auto kEndingWait = std::chrono::milliseconds(500);
    if (ending) opening_->ended.wait_for(guard, kEndingWait, [this] { return opening_->finished; });
    if (!opening_->finished) {
        guard.unlock();
        if (ending) off("o brltty não respondeu antes do fim do programa");
        return;
    }
    if (opening_->display) {
        owned_ = std::move(opening_->display);
        display_ = owned_.get();
        guard.unlock();
        opening_.reset();
        return;
    }
    std::string reason = opening_->quiet ? std::string() : opening_->reason;
    guard.unlock();
    off(reason);
}

bool BrailleMirror::active() {
    adopt(false);
    return !lost_;
}

void BrailleMirror::finish() { adopt(true); }

void BrailleMirror::showRow(int row, std::string_view text) {
    adopt(false);
    if (!display_ || (row == shownRow_ && text == shownText_)) return;
    shownRow_ = row;
    shownText_.assign(text);
    brailleShowLine(text);
}

void BrailleMirror::brailleShowLine(std::string_view text) {
    if (display_) display_->write(lineDots(translate_(text), display_->cells()), text);
}

void BrailleMirror::takeKeys(std::vector<unsigned char>& bytes) {
    adopt(false);
    if (!display_) return;
    keys_.clear();
    std::string reason;
    if (!display_->takeKeys(keys_, reason)) off(reason);
    for (const BrailleKey& key : keys_) {
        BrailleKeyBytes b = brailleKeyBytes(key);
        if (b.character == 0 && b.extended == 0) continue;
        bytes.push_back(b.character);
        if (b.character == 0) bytes.push_back(b.extended);
    }
}

}  // namespace oralix
