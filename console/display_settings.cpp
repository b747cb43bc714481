// Reading the display settings.
#include "console/display_settings.h"

#include <string>

#include "base/text.h"
#include "console/screen.h"

namespace oralix {

std::array<uint8_t, 16> parseColourMap(std::string_view value) {
    std::array<uint8_t, 16> map{};
    for (int i = 0; i < 16; ++i) map[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    std::string text(value);
    text += ',';
    for (size_t entry = 0; entry < 16; ++entry) {
        size_t comma = text.find(',');
        if (comma == std::string::npos) break;
        // The entry is as many characters of the trimmed text as stood before the comma.
        std::string_view trimmed = trim(text);
        auto v = toInteger(trimmed.substr(0, comma));
        if (!v) break;
        map[entry] = static_cast<uint8_t>(*v & 0xFF);
        text.erase(0, comma + 1);
    }
    return map;
}

namespace {

bool firstIsS(const std::optional<std::string>& v) { return v && !v->empty() && ((*v)[0] == 'S' || (*v)[0] == 's'); }

// A colour index 0-15, or the fallback when the value is absent or not such a number.
int colourIndex(const std::optional<std::string>& v, int absent, int empty) {
    if (!v) return absent;
    if (trim(*v).empty()) return empty;
    auto n = toInteger(trim(*v));
    return (n && *n >= 0 && *n <= 15) ? *n : absent;
}

// A whole number above 0, or the fallback.
int positive(const std::optional<std::string>& v, int fallback) {
    if (!v) return fallback;
    auto n = toInteger(trim(*v));
    return (n && *n > 0) ? *n : fallback;
}

}  // namespace

DisplaySettings loadDisplaySettings(const SettingsReader& settings) {
    DisplaySettings d;
    d.colourMap = parseColourMap(settings.find("VIDEO", "TABCORES").value_or("0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"));
    d.coloursFixed = firstIsS(settings.find("VIDEO", "CORESFIXAS"));
    int background = colourIndex(settings.find("VIDEO", "CORFUNDO"), 0, 0);
    int foreground = colourIndex(settings.find("VIDEO", "CORLETRA"), 15, 7);
    d.attribute = static_cast<uint8_t>(background * 16 | foreground);
    if (auto face = settings.find("VIDEO", "FONTE"); face && !trim(*face).empty()) d.fontFace = std::string(trim(*face));
    d.cellWidth = positive(settings.find("VIDEO", "LARGURALETRA"), 0);
    d.cellHeight = positive(settings.find("VIDEO", "ALTURALETRA"), 0);
    d.weight = positive(settings.find("VIDEO", "PESOLETRA"), 700);
    // CANTOTELA "S…" opens the window at its computed size; anything else opens it maximised.
    auto corner = settings.find("VIDEO", "CANTOTELA");
    d.maximised = corner && !firstIsS(corner);
    // MODO: the first character's code AND 3, where 3 counts as 1 ("0" off, "1", "2").
    if (auto mode = settings.find("BRAILLE", "MODO"); mode && !mode->empty()) {
        d.brailleMode = static_cast<unsigned char>((*mode)[0]) & 3;
        if (d.brailleMode == 3) d.brailleMode = 1;
    }
    return d;
}

void applyDisplaySettings(Screen& screen, const DisplaySettings& d) {
    screen.setColourMap(d.colourMap);
    screen.setColoursChangeable(!d.coloursFixed);
    screen.setAttribute(d.attribute);
    screen.clear();
}

}  // namespace oralix
