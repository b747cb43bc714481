// Which diphones the voice holds: every pair of phones a Brazilian Portuguese phoneme list can
// put side by side, within a word or across a word boundary, silence included.
#pragma once

#include <string>
#include <vector>

#include "voicecut/phone_set.h"

namespace oralix {

struct PhonePair {
    const VoicePhone* first;
    const VoicePhone* second;
    std::string name() const;  // "first-second"
};

// In recording order (the order of voicePhones(), first then second).
std::vector<PhonePair> diphoneInventory();

}  // namespace oralix
