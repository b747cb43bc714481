// The recorded twin of the input synthesiser and its US-like layout.
#include "platform/recorded_input.h"

#include <string_view>

namespace oralix {

namespace {

// Punctuation of a US keyboard: the unshifted character, the shifted one, and their key.
struct PunctuationKey {
    char plain, shifted;
    int virtualKey;
};
// Both characters of a row map to the same virtual key; the shifted one also carries kKeyShift.
constexpr PunctuationKey kPunctuation[] = {
    {';', ':', 0xBA}, {'=', '+', 0xBB}, {',', '<', 0xBC}, {'-', '_', 0xBD}, {'.', '>', 0xBE}, {'/', '?', 0xBF},
    {'`', '~', 0xC0}, {'[', '{', 0xDB}, {'\\', '|', 0xDC}, {']', '}', 0xDD}, {'\'', '"', 0xDE},
};
// The shifted characters of the digit keys 0-9.
constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";

}  // namespace

// Lower-case letters take the upper-case letter's code, so 'a' gives 65 and 'A' gives kKeyShift |
// 65. Digits take their own character code. kShiftedDigits is indexed by digit, so '!' at index 1
// gives kKeyShift | '1'. Any character not set here has no key until setKey adds one.
RecordedInput::RecordedInput() {
    for (int c = 'a'; c <= 'z'; ++c) {
        keys_[static_cast<unsigned char>(c)] = c - 'a' + 'A';
        keys_[static_cast<unsigned char>(c - 'a' + 'A')] = kKeyShift | (c - 'a' + 'A');
    }
    for (int d = 0; d <= 9; ++d) {
        keys_[static_cast<unsigned char>('0' + d)] = '0' + d;
        keys_[static_cast<unsigned char>(kShiftedDigits[d])] = kKeyShift | ('0' + d);
    }
    for (const auto& p : kPunctuation) {
        keys_[static_cast<unsigned char>(p.plain)] = p.virtualKey;
        keys_[static_cast<unsigned char>(p.shifted)] = kKeyShift | p.virtualKey;
    }
    keys_[' '] = kVkSpace;
}

void RecordedInput::keyDown(int virtualKey) {
    // NumLock flips the recorded state and is logged as "numlock" in place of "down N". keyUp has
    // no such case, so its release still records "up N".
    if (virtualKey == kVkNumLock) {
        numLock_ = !numLock_;
        events_.push_back("numlock");
        return;
    }
    events_.push_back("down " + std::to_string(virtualKey));
}

void RecordedInput::keyUp(int virtualKey) { events_.push_back("up " + std::to_string(virtualKey)); }

std::optional<int> RecordedInput::keyCodeFor(unsigned char character) {
    auto found = keys_.find(character);
    if (found == keys_.end()) return std::nullopt;
    return found->second;
}

std::optional<int> RecordedInput::deadKeyCodeFor(unsigned char accent) {
    auto found = deadKeys_.find(accent);
    if (found == deadKeys_.end()) return std::nullopt;
    return found->second;
}

// After setUnmappedTyping(false) this records nothing and returns false. Otherwise it logs the
// character code, so 231 becomes "unmapped 231".
bool RecordedInput::typeUnmapped(unsigned char character) {
    if (!unmappedTyping_) return false;
    events_.push_back("unmapped " + std::to_string(character));
    return true;
}

void RecordedInput::mouseMove(ScreenPoint to) {
    // The position is kept so that pointer() reports the last move.
    pointer_ = to;
    events_.push_back("move " + std::to_string(to.x) + "," + std::to_string(to.y));
}

void RecordedInput::mouseButton(bool down) { events_.push_back(down ? "button down" : "button up"); }

void RecordedInput::sleepMs(int ms) { events_.push_back("sleep " + std::to_string(ms)); }

void RecordedInput::setKey(unsigned char character, std::optional<int> keyCode) {
    // An empty keyCode removes the character, so keyCodeFor returns none for it afterwards.
    if (keyCode) keys_[character] = *keyCode;
    else keys_.erase(character);
}

// Drops lines by the "sleep " and "pause " prefixes that sleepMs and notePause write; the other
// events keep their order.
std::vector<std::string> RecordedInput::keyEvents() const {
    std::vector<std::string> out;
    for (const std::string& e : events_)
        if (!e.starts_with("sleep ") && !e.starts_with("pause ")) out.push_back(e);
    return out;
}

}  // namespace oralix
