// The display settings of the [VIDEO] section that the screen uses: the colour map (TABCORES),
// fixed colours (CORESFIXAS) and the initial text attribute (CORFUNDO, CORLETRA).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/settings_reader.h"

namespace oralix {

class Screen;

struct DisplaySettings {
    std::array<uint8_t, 16> colourMap{};
    bool coloursFixed = false;
    uint8_t attribute = 0x0F;
    // The window's font and placement.
    std::string fontFace = "Lucida Console";
    int cellWidth = 0, cellHeight = 0;  // 0: from the work area
    int weight = 700;
    bool maximised = false;
    int brailleMode = 0;  // [BRAILLE] MODO: the six-key braille keyboard at start
};

// Parses a TABCORES value: comma-separated palette entries for colour indexes 0-15, read in
// order until one does not convert; later entries keep their identity values.
std::array<uint8_t, 16> parseColourMap(std::string_view value);

DisplaySettings loadDisplaySettings(const SettingsReader& settings);
void applyDisplaySettings(Screen& screen, const DisplaySettings& display);

}  // namespace oralix
