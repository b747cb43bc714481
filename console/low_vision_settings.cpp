// Reading the low-vision settings.
#include "console/low_vision_settings.h"

#include "base/text.h"

namespace oralix {

// AMPLIACAO is read through the settings reader, so its placeholders and legacy fallback apply
// here too.
LowVisionSettings loadLowVisionSettings(const SettingsReader& settings) {
    LowVisionSettings lv;
    std::string m = settings.read("BAIXAVISAO", "AMPLIACAO");
    if (m.empty()) {
        lv.magnification = 0;
    } else {
        auto v = toInteger(m);
        // A value that is not a whole number, or lies outside 0-10, gets 3; "0" gives 0, which is
        // off, as an empty value does.
        lv.magnification = !v || *v < 0 || *v > 10 ? 3 : *v;
    }
    auto colour = [&](const char* key, int fallback) {
        auto v = toInteger(settings.read("BAIXAVISAO", key));
        // Anything not read as a whole number from 0 to 15 takes the colour's fallback.
        return v && *v >= 0 && *v <= 15 ? *v : fallback;
    };
    lv.textColour = colour("CORLETRA", 14);
    lv.backgroundColour = colour("CORFUNDO", 6);
    lv.cursorColour = colour("CORCURSOR", 3);
    return lv;
}

}  // namespace oralix
