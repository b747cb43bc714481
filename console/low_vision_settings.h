// Colours and magnification of the line editor's enlarged echo (section BAIXAVISAO).
#pragma once

#include "console/settings_reader.h"

namespace oralix {

struct LowVisionSettings {
    int magnification = 0;  // 0 = off, else 1-10
    int textColour = 14;
    int backgroundColour = 6;
    int cursorColour = 3;
};

// AMPLIACAO empty: off; a number 0-10: that magnification; anything else: 3. CORLETRA,
// CORFUNDO and CORCURSOR: palette indexes 0-15, else their defaults.
LowVisionSettings loadLowVisionSettings(const SettingsReader& settings);

}  // namespace oralix
